#pragma once
// Makes the controls of multimedia objects, prototypes and data objects (TMyyMultimedia);
// every other kind goes to the factory that was in force before.

class QWidget;

namespace morvell {

// Whether the frame set that shows `control` jumps on by itself (media then stay silent). The
// frame sets lie above the controls, so whoever knows them installs the answer; without one
// no frame set jumps.
using AutoJumpQuery = bool (*)(const QWidget* control);
void SetAutoJumpQuery(AutoJumpQuery query);
bool AutoJumpFor(const QWidget* control);

// Installs the factory once per process, on top of the one in force (call it after
// InstallVisualControls); later calls do nothing.
void InstallMediaControls();

} // namespace morvell
