/*
 * Holds the fixed strings of start-up, installation, uninstallation and the first main window as
 * UTF-8 constants. The start-up code compares some of them with arguments and options. It joins
 * others with names to build messages, menu items and keys.
 */
#pragma once
// Texts of the start-up, the installer and the first main window, byte for byte (UTF-8).

namespace morvell::startup_texts {

inline constexpr const char* kApplicationName = "Morvell";
inline constexpr const char* kTitleInstall = "Tamskel INST";
inline constexpr const char* kTitleUninstall = "Tamskel DEINST";

// EvaluateSwitches compares this with the lower-cased first argument, so it must stay all lower
// case.
inline constexpr const char* kBrochureFile = "brochure.ovk";
// PageRequests puts this before the path, a "|" and the upper-cased target.
inline constexpr const char* kVoskPrefix = "vosk://";

// Installer.
inline constexpr const char* kProgramGroup = "Ebooks";
// Ends in a blank, so text joined after it stays a separate word; kDisplayNamePrefix does the
// same.
inline constexpr const char* kUninstallItemPrefix = "Uninstall ";
inline constexpr const char* kAskDesktopIcon = "Posso aggiungere un'icona sul Desktop?";
inline constexpr const char* kFileTypeName = "vOsk hypertext/ebook";
inline constexpr const char* kMimeType = "application/x-ovk";
inline constexpr const char* kLicenseLeftover = "!!licenseE.txt";
inline constexpr const char* kDisplayNamePrefix = "Brasquon ";
// Both key roots begin and end with a backslash, so a key name appended to them needs no
// separator.
inline constexpr const char* kUninstallKeyRoot =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* kAppPathsKeyRoot = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
inline constexpr const char* kValueDisplayName = "DisplayName";
inline constexpr const char* kValueUninstallString = "UninstallString";
inline constexpr const char* kValuePath = "Path";

// Uninstaller and folder removal.
inline constexpr const char* kAskUninstall = "Sei sicuro di voler deinstallare?";
inline constexpr const char* kRemoveManually = "Something to remove manually!";
inline constexpr const char* kUninstallError = "Error in deinstall. You may have to reinstall.";
// Ends in a blank with no closing mark; kAskDeleteFolderEnd holds that mark.
inline constexpr const char* kAskDeleteFolder = "Posso cancellare la directory ";
inline constexpr const char* kAskDeleteFolderEnd = "?";

// Options of the start-up and the main window.
inline constexpr const char* kOptInst = "inst";
// FallbackEbook returns the value stored under this name. It returns "" instead when that value is
// empty or when kOptAtStartBlank reads "1".
inline constexpr const char* kOptLastFile = "LastFile";
inline constexpr const char* kOptAtStartBlank = "AtStartBlank";
inline constexpr const char* kOptSkin = "skin";
inline constexpr const char* kOptMainLeft = "Main_left";
inline constexpr const char* kOptMainTop = "Main_top";
inline constexpr const char* kOptMainWidth = "Main_width";
inline constexpr const char* kOptMainHeight = "Main_height";

// Opening an ebook.
inline constexpr const char* kUntitled = "Senza titolo";
inline constexpr const char* kFileNotFound = "File non trovato: ";

// Splash and about window.
inline constexpr const char* kCredits = "The Morvell developers";
inline constexpr const char* kWebAddress = "https://morvell.example.org";
inline constexpr const char* kAboutOk = "OK";

// Command-line help of the reader.
inline constexpr const char* kUsage =
    "Usage: morvell [EBOOK] [--page=TARGET]\n"
    "       morvell --init EBOOK     add EBOOK to the menu \"Ebooks\" and register the .ovk type\n"
    "       morvell --initv EBOOK    the same without the menu entries\n"
    "       morvell --deinst EBOOK   take that installation back\n"
    "       morvell --delete FOLDER  remove the program folder (the last uninstall runs this)\n"
    "       morvell --dde \"SHOW PATH|PAGE\"  ask the running reader to show PATH at PAGE\n"
    "       morvell --new-window EBOOK  a reader of its own, even when one is running\n"
    "       morvell --snapshot OUT.png EBOOK  draw the main window into OUT.png and quit\n"
    "       morvell --help | --version\n"
    "EBOOK may be several words (an unquoted path with blanks). The forms /INIT, /INITV,\n"
    "/DEINST, /DELETE and /PAGE=TARGET are accepted as well.\n";

} // namespace morvell::startup_texts
