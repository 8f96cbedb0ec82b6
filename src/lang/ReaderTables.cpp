// The language tables of the reader's windows, Italian and English. Each table is UTF-8 text in
// the table format of LanguageTable.h: a key line, then the value after one blank. The source
// file is UTF-8, so a "§" escape here is written as the character itself.
//
// Component names are the windows' object names. The main window's menu items are named here
// first, for the window that builds the menus to take over:
//   menus     MFile, MCopyMenu, MSearchMenu, MEbook, MHelpMenu
//   MFile     MFileOpen, MAutoUpdate, MSemiAutoUpdate, MPrinterSetup, MPageSetup, MPrint,
//             MPrintCurrent, MPrintAll, MPrintOptions, MExit
//   MCopyMenu MCopy, MSelectAll
//   MSearchMenu MSearch, MSearchAgainPage, MSearchKeyword, MSearchOperators
//   MEbook    MCover, MSummary, MToc, MRemarks, MZoomIn, MZoomOut, MBack, MForward, MShowFrames,
//             MGoToPage
//   MHelpMenu MAbout, MEmailOptions
#include "lang/LanguageStore.h"

namespace morvell::lang {

namespace {

// The main window: menus, the two toolbars with their buttons, the history combo.
constexpr const char* kMainWindowItalian = R"(
*_*mfile_caption
 &File
*_*mfileopen_caption
 &Apri...
*_*mautoupdate_caption
 Automatic &Update...
*_*msemiautoupdate_caption
 &Semi-Automatic Update...
*_*mprintersetup_caption
 I&mposta stampante...
*_*mpagesetup_caption
 Imposta mar&gini...
*_*mprint_caption
 Stam&pa...
*_*mprintcurrent_caption
 Stampa &corrente
*_*mprintall_caption
 Stampa tutte
*_*mprintoptions_caption
 Opzioni di stampa...
*_*mexit_caption
 &Esci
*_*mcopymenu_caption
 C&opia
*_*mcopy_caption
 &Copia
*_*mselectall_caption
 &Seleziona tutto
*_*msearchmenu_caption
 &Cerca
*_*msearch_caption
 &Cerca...
*_*msearchagainpage_caption
 &Ripeti ultima ricerca nella pagina
*_*msearchkeyword_caption
 Cerca per parola c&hiave...
*_*msearchoperators_caption
 Cerca con &operatori...
*_*mebook_caption
 &Ebook
*_*mcover_caption
 &Copertina
*_*msummary_caption
 &Sommario
*_*mtoc_caption
 Vedi &TOC
*_*mremarks_caption
 Aggiungi/Mostra c&ommenti
*_*mzoomin_caption
 Zoom &+
*_*mzoomout_caption
 Zoom &-
*_*mback_caption
 P&agina precedente
*_*mforward_caption
 Pagi&na seguente
*_*mshowframes_caption
 &Mostra cornici
*_*mgotopage_caption
 &Vai a pagina...
*_*mhelpmenu_caption
 &?
*_*mabout_caption
 &Informazioni...
*_*memailoptions_caption
 Opzioni &email...
*_*toolbarfile_caption
 Principale
*_*bprecedente_hint
 Precedente
*_*bseguente_hint
 Seguente
*_*bfileopen_hint
 Apri
*_*printbutton_hint
 Stampa
*_*coverbutton_hint
 Copertina
*_*summarybutton_hint
 Sommario
*_*cercakeybutton_hint
 Cerca
*_*nestedbutton_hint
 Mostra cornici
*_*toolbarhistory_caption
 Pagine visitate
*_*historycombo_hint
 URL
)";

constexpr const char* kMainWindowEnglish = R"(
*_*mfile_caption
 &File
*_*mfileopen_caption
 &Open...
*_*mautoupdate_caption
 Automatic &Update...
*_*msemiautoupdate_caption
 &Semi-Automatic Update...
*_*mprintersetup_caption
 Printer set&up...
*_*mpagesetup_caption
 Page mar&gins...
*_*mprint_caption
 &Print...
*_*mprintcurrent_caption
 Print &current page
*_*mprintall_caption
 Print all
*_*mprintoptions_caption
 Print options...
*_*mexit_caption
 E&xit
*_*mcopymenu_caption
 C&opy
*_*mcopy_caption
 &Copy
*_*mselectall_caption
 Select &all
*_*msearchmenu_caption
 &Search
*_*msearch_caption
 &Find...
*_*msearchagainpage_caption
 &Repeat last search in the page
*_*msearchkeyword_caption
 Search by &keyword...
*_*msearchoperators_caption
 Search with &operators...
*_*mebook_caption
 &Ebook
*_*mcover_caption
 &Cover
*_*msummary_caption
 &Summary
*_*mtoc_caption
 Show &contents
*_*mremarks_caption
 Add/Show &remarks
*_*mzoomin_caption
 Zoom &+
*_*mzoomout_caption
 Zoom &-
*_*mback_caption
 &Previous page
*_*mforward_caption
 &Next page
*_*mshowframes_caption
 Show &frames
*_*mgotopage_caption
 &Go to page...
*_*mhelpmenu_caption
 &?
*_*mabout_caption
 &About...
*_*memailoptions_caption
 &E-mail options...
*_*toolbarfile_caption
 Main
*_*bprecedente_hint
 Previous
*_*bseguente_hint
 Next
*_*bfileopen_hint
 Open
*_*printbutton_hint
 Print
*_*coverbutton_hint
 Cover
*_*summarybutton_hint
 Summary
*_*cercakeybutton_hint
 Search
*_*nestedbutton_hint
 Show frames
*_*toolbarhistory_caption
 Visited pages
*_*historycombo_hint
 URL
)";

// The report window: its caption and heading come from the caller.
constexpr const char* kReportItalian = R"(
*_*bok_caption
 OK
*_*bcopy_caption
 Copia
*_*bload_caption
 Carica...
*_*bsave_caption
 Salva...
)";

constexpr const char* kReportEnglish = R"(
*_*bok_caption
 OK
*_*bcopy_caption
 Copy
*_*bload_caption
 Load...
*_*bsave_caption
 Save...
)";

// The splash and about window paints its own texts; only its caption and button are
// properties.
constexpr const char* kAboutItalian = R"(
*_*tfabout_caption
 Morvell
*_*ok_caption
 OK
)";

constexpr const char* kAboutEnglish = kAboutItalian;

} // namespace

void AddReaderTables(LanguageStore& store) {
    store.Add("TMainForm", kItalian, kMainWindowItalian);
    store.Add("TMainForm", kEnglish, kMainWindowEnglish);
    store.Add("FErr", kItalian, kReportItalian);
    store.Add("FErr", kEnglish, kReportEnglish);
    store.Add("TFabout", kItalian, kAboutItalian);
    store.Add("TFabout", kEnglish, kAboutEnglish);
}

} // namespace morvell::lang
