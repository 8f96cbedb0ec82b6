#pragma once
// Makes the controls of embedded objects: tables and placed pictures here, every other kind
// through the factory that was in force before (the page view's markers and placeholders).

namespace morvell {

// Installs the factory once; later calls do nothing. Programs call it at start-up, before
// InstallQtServices, whose page controls then serve what this factory does not make.
void InstallVisualControls();

} // namespace morvell
