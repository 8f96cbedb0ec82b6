#pragma once
// The file-link window's texts and the option names behind the file-link actions.

namespace morvell::filelinktext {

inline constexpr const char* kCaption = "Collegamento a file";
inline constexpr const char* kLabel1 = "Il collegamento su cui hai cliccato punta al file:";
inline constexpr const char* kLabelFile = "...";
inline constexpr const char* kLabel2 = "Scegli l'azione da compiere:";
inline constexpr const char* kSave = "&Salva...";
inline constexpr const char* kRun = "&Esegui";
inline constexpr const char* kAdvanced = "A&vanzate...";
inline constexpr const char* kCancel = "&Annulla";
inline constexpr const char* kSaveFilter = "Tutti i files (*.*)|*.*";

// Options: section "ext\" + extension (lower case, with its dot); values "comp" and "appPath".
inline constexpr const char* kExtSection = "ext";
inline constexpr const char* kComp = "comp";
inline constexpr const char* kAppPath = "appPath";

// Lines of a plug-in link's data block that end its address.
inline constexpr const char* kPluginFuture = "$$qelb-future$$";
inline constexpr const char* kPluginHeads = "$$qelb-heads$$";

} // namespace morvell::filelinktext
