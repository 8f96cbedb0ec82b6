/*
 * Holds the print code's texts as inline constexpr pointers, so each one is a single object shared
 * by every file that includes the header. PrintJob.cpp joins kJobTitle and kJobFromPage around the
 * ebook's file name and the page's display name. It shows kInvalidUse when it is asked to print no
 * page.
 */
#pragma once
// The print subsystem's own texts: message boxes, the job title, option keys and the printer
// profile's place in the options store.

namespace morvell::printtext {

inline constexpr const char* kNoPageSetup = "pagesetupdialog=NIL";
inline constexpr const char* kNotThisOne = "Non si deve usare questo!";
inline constexpr const char* kOldText = "baco; testo ver 1 ancora pres in ovkBox P!";
// PrintJob::PrintPage shows this in an information box when the page it is given is null.
inline constexpr const char* kInvalidUse = "Invalid use of TOVKpageP.Riempi";
// The \r is a bare carriage return that breaks the message into two lines.
inline constexpr const char* kNoPrinter =
    "Nessuna stampante raggiungibile in MSWindows.\rUscire dal programma ed usare il Pannello di Controllo per "
    "installare una stampante (anche inesistente e/o non collegata).";
inline constexpr const char* kUsePrinterSetup = "Usare \"Imposta stampante\"";
// JobTitle puts the ebook's file name after this text, followed by kJobFromPage and the page's
// display name.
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

namespace morvell::printtext {

// The print dialog.
inline constexpr const char* kDialogCaption = "Stampa";
// This second block reopens morvell::printtext, so the dialog captions share one namespace with
// the texts above.
inline constexpr const char* kTabPages = "Stampa pagine";
inline constexpr const char* kTabOptions = "Opzioni";
inline constexpr const char* kColumnName = "Nome";
inline constexpr const char* kAddPage = "Aggiungi pagina a destra";
inline constexpr const char* kCurrent = "Corrente";
inline constexpr const char* kAll = "Tutte, in ordine predefinito";
inline constexpr const char* kUp = "Sposta prima";
inline constexpr const char* kDown = "Sposta dopo";
inline constexpr const char* kDelete = "Cestina selezionata";
inline constexpr const char* kBack = "Indietro";
inline constexpr const char* kSummary = "Sommario";
inline constexpr const char* kCover = "Copertina";
inline constexpr const char* kTrackPages = "Aggiungi in lista tutte le pagine toccate navigando";
inline constexpr const char* kClickPreviewCaption = "preview al clic sulla lista";
inline constexpr const char* kPreviewCaption = "Anteprima";
inline constexpr const char* kBlackCaption = "for texts, print color as black";
inline constexpr const char* kAllInOneCaption = "all pages at once (one print job)";
inline constexpr const char* kBackgroundCaption = "sfondo";
inline constexpr const char* kTableBackgroundCaption = "sfondo tabelle";
inline constexpr const char* kScaleCaption = "Scala immagini:";
// An & marks the next letter as the keyboard mnemonic and is not shown as a character.
inline constexpr const char* kPrintButton = "&Stampa";
inline constexpr const char* kOkButton = "&Ok";
inline constexpr const char* kCancelButton = "A&nnulla";
inline constexpr const char* kNextSlide = "Prossima slide...";

} // namespace morvell::printtext
