#pragma once
// The services the widgets put behind the core's seams: the makers of a page's text box and of
// the controls of its embedded objects, the converters behind copying and, where the program
// wants them, message boxes and the message pump. Every program that shows widgets installs them once at
// start-up, after its QApplication exists and before its first window; nothing installs them as a side effect
// of making a widget, so what a call does never depends on which windows were made before it.

namespace morvell {

// `messageBoxes` false keeps the messages the program has installed (stderr, a test's
// recorder) instead of showing boxes.
void InstallQtServices(bool messageBoxes);

} // namespace morvell
