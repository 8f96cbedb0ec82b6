#pragma once
// The converters installed for programs with a screen: pixel measures are turned into twips at
// the screen's resolution, and the font database tells the pitch of faces the built-in table
// does not know.

namespace morvell {

// Needs the QGuiApplication.
void InstallQtExporters();

} // namespace morvell
