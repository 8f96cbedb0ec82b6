#pragma once
// The texts the multimedia control shows in its information label and boxes.

namespace morvell::mediatext {

inline constexpr const char* kPressF11 = "F11 per vedere Multimedia.\r\nTasto destro mouse per l'edit.";
inline constexpr const char* kPressF11Flash = "F11 per vedere Macromedia Flash™.\r\nTasto destro mouse per l'edit.";
inline constexpr const char* kAutoJump = "Multimedia";
inline constexpr const char* kFileNotFound = "File non trovato: ";
inline constexpr const char* kFlashProblem = "Problemi con il file Flash: ";
inline constexpr const char* kFlashUnavailable = "Macromedia Flash™ non disponibile.\r\n";
// Linux has no Flash player to embed; a click on the label offers the movie to the desktop's
// own handler instead of an installer.
inline constexpr const char* kFlashNoPlayer = "Nessun lettore Flash integrato in questo programma.";
inline constexpr const char* kFlashClickToOpen = "\r\n(clic qui per aprire il file con il programma del sistema)";
inline constexpr const char* kFlashOpenQuestion = "Aprire il file Flash con il programma del sistema?\r\n";
inline constexpr const char* kNoRegisteredPlayer =
    "Il lettore per questo tipo di oggetto multimediale non è correttamente registrato in Windows.\n"
    "Potrebbe essere utile controllare come si comporta Netscape o Internet Explorer.";
inline constexpr const char* kFileInUse =
    "Il file multimediale selezionato è già in uso nella corrente pagina.\nScegliere un altro file.";
inline constexpr const char* kAfterPlay = "AFTPLAY: ";
inline constexpr const char* kTimeZero = "0:00:00";
inline constexpr const char* kMmodeProperty = "mmode";

} // namespace morvell::mediatext
