#pragma once
// The print subsystem's own texts: message boxes, the job title, option keys and the printer
// profile's place in the options store.

namespace morvell::printtext {

inline constexpr const char* kNoPageSetup = "pagesetupdialog=NIL";
inline constexpr const char* kNotThisOne = "Non si deve usare questo!";
inline constexpr const char* kOldText = "baco; testo ver 1 ancora pres in ovkBox P!";
inline constexpr const char* kInvalidUse = "Invalid use of TOVKpageP.Riempi";
inline constexpr const char* kNoPrinter =
    "Nessuna stampante raggiungibile in MSWindows.\rUscire dal programma ed usare il Pannello di Controllo per "
    "installare una stampante (anche inesistente e/o non collegata).";
inline constexpr const char* kUsePrinterSetup = "Usare \"Imposta stampante\"";
inline constexpr const char* kJobTitle = "Tamskel, ";
inline constexpr const char* kJobFromPage = " from pag: ";

// Options store, section "options".
inline constexpr const char* kOptionsSection = "options";
inline constexpr const char* kPrintAsBlack = "printasblack";
inline constexpr const char* kAllInOne = "allinone";
inline constexpr const char* kPrintBackground = "printsf";
inline constexpr const char* kPrintTableBackground = "printsft";
inline constexpr const char* kPrintScale = "printscale";
inline constexpr const char* kClickPreview = "clicprintprev";
inline constexpr const char* kPreviewOrder = "anteprintprev";

// Printer profiles.
inline constexpr const char* kProfilesKey = "\\Software\\BQ\\printerProfiles";
inline constexpr const char* kProfilePrefix = "PrnSettings_";
inline constexpr const char* kProfileName = "PrinterSettings1";

} // namespace morvell::printtext
