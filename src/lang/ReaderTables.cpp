// The language tables of the reader's windows, Italian and English. Each table is UTF-8 text in
// the table format of LanguageTable.h: a key line, then the value after one blank. The source
// file is UTF-8, so a "§" escape here is written as the character itself.
//
// Component names are the windows' object names, lower case: the main window's menus are
// MenuFile, MenuCopy, MenuSearch, MenuEbook and MenuHelp, its commands Action… (ActionOpen,
// ActionPrint, …), its toolbar buttons BPrecedente, Bseguente, BFileOpen, PrintButton,
// CoverButton, SummaryButton, CercaKeyButton and NestedButton.
#include "lang/LanguageStore.h"

namespace morvell::lang {

namespace {

// The main window: menus, the two toolbars with their buttons, the history combo.
constexpr const char* kMainWindowItalian = R"(
*_*menufile_caption
 &File
*_*actionopen_caption
 &Apri...
*_*actionlibrary_caption
 &Libreria
*_*actionautomaticupdate_caption
 Automatic &Update...
*_*actionsemiautomaticupdate_caption
 &Semi-Automatic Update...
*_*actionprintersetup_caption
 I&mposta stampante...
*_*actionpagemargins_caption
 Imposta mar&gini...
*_*actionprint_caption
 Stam&pa...
*_*actionprintcurrent_caption
 Stampa &corrente
*_*actionprintall_caption
 Stampa tutte
*_*actionprintoptions_caption
 Opzioni di stampa...
*_*actionexit_caption
 &Esci
*_*menucopy_caption
 C&opia
*_*actioncopy_caption
 &Copia
*_*actionselectall_caption
 &Seleziona tutto
*_*menusearch_caption
 &Cerca
*_*actionsearch_caption
 &Cerca...
*_*actionsearchagainpage_caption
 &Ripeti ultima ricerca nella pagina
*_*actionsearchkeyword_caption
 Cerca per parola c&hiave...
*_*actionsearchoperators_caption
 Cerca con &operatori...
*_*menuebook_caption
 &Ebook
*_*actioncover_caption
 &Copertina
*_*actionsummary_caption
 &Sommario
*_*actiontoc_caption
 Vedi &TOC
*_*actionremarks_caption
 Aggiungi/Mostra c&ommenti
*_*actionzoomin_caption
 Zoom &+
*_*actionzoomout_caption
 Zoom &-
*_*actionback_caption
 P&agina precedente
*_*actionforward_caption
 Pagi&na seguente
*_*actionnested_caption
 &Mostra cornici
*_*actionresize_caption
 &Ridimensiona
*_*actionsearchagainebook_caption
 Search again in the ebook...
*_*menuhelp_caption
 &?
*_*actionabout_caption
 &Informazioni...
*_*actionemailoptions_caption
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
*_*menufile_caption
 &File
*_*actionopen_caption
 &Open...
*_*actionlibrary_caption
 &Library
*_*actionautomaticupdate_caption
 Automatic &Update...
*_*actionsemiautomaticupdate_caption
 &Semi-Automatic Update...
*_*actionprintersetup_caption
 Printer set&up...
*_*actionpagemargins_caption
 Page mar&gins...
*_*actionprint_caption
 &Print...
*_*actionprintcurrent_caption
 Print &current page
*_*actionprintall_caption
 Print all
*_*actionprintoptions_caption
 Print options...
*_*actionexit_caption
 E&xit
*_*menucopy_caption
 C&opy
*_*actioncopy_caption
 &Copy
*_*actionselectall_caption
 Select &all
*_*menusearch_caption
 &Search
*_*actionsearch_caption
 &Find...
*_*actionsearchagainpage_caption
 &Repeat last search in the page
*_*actionsearchkeyword_caption
 Search by &keyword...
*_*actionsearchoperators_caption
 Search with &operators...
*_*menuebook_caption
 &Ebook
*_*actioncover_caption
 &Cover
*_*actionsummary_caption
 &Summary
*_*actiontoc_caption
 Show &contents
*_*actionremarks_caption
 Add/Show &remarks
*_*actionzoomin_caption
 Zoom &+
*_*actionzoomout_caption
 Zoom &-
*_*actionback_caption
 &Previous page
*_*actionforward_caption
 &Next page
*_*actionnested_caption
 Show &frames
*_*actionresize_caption
 &Resize
*_*actionsearchagainebook_caption
 Search again in the ebook...
*_*menuhelp_caption
 &?
*_*actionabout_caption
 &About...
*_*actionemailoptions_caption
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

// The library window: its caption and buttons.
constexpr const char* kLibraryItalian = R"(
*_*tflibreria_caption
 Libreria
*_*addfolder_caption
 Aggiungi cartella...
*_*cancelindexing_caption
 Annulla
)";

constexpr const char* kLibraryEnglish = R"(
*_*tflibreria_caption
 Library
*_*addfolder_caption
 Add folder...
*_*cancelindexing_caption
 Cancel
)";

} // namespace

void AddReaderTables(LanguageStore& store) {
    store.Add("TMainForm", kItalian, kMainWindowItalian);
    store.Add("TMainForm", kEnglish, kMainWindowEnglish);
    store.Add("FErr", kItalian, kReportItalian);
    store.Add("FErr", kEnglish, kReportEnglish);
    store.Add("TFabout", kItalian, kAboutItalian);
    store.Add("TFabout", kEnglish, kAboutEnglish);
    store.Add("TFlibreria", kItalian, kLibraryItalian);
    store.Add("TFlibreria", kEnglish, kLibraryEnglish);
}

} // namespace morvell::lang
