/*
 * Holds the fixed strings of the main window as UTF-8 constants: file-dialog filters, messages,
 * the remarks warning, option and section names, menu captions and toolbar hints. Menu captions
 * use Qt's "&" before the shortcut letter. Filters use the Qt file-dialog form "description
 * (patterns)", with several filters joined by ";;".
 */
#pragma once
// Texts of the main window: menus, toolbars, hints, boxes and option names, byte for byte (UTF-8).

namespace morvell::mainform_texts {

// Its pattern carries the same extension as kDefaultExtension, which keeps its leading dot.
inline constexpr const char* kOpenFilter = "ebook Tamskel (*.ovk)";
inline constexpr const char* kDefaultExtension = ".ovk";
inline constexpr const char* kCaptionSuffix = " - Tamskel";
// The two hex escapes form one two-byte UTF-8 character; keep them as bytes when editing the text.
inline constexpr const char* kResizeDisabled = "Questa funzione \xC3\xA8 stata disabilitata dall'autore.";
inline constexpr const char* kNotSupported = "Non definito o non supportato.";
inline constexpr const char* kRdWindow = "rdwindow";
inline constexpr const char* kUpgradeLink = "upgradelink";
inline constexpr const char* kEmptyUpgradeLink = "http://";
inline constexpr const char* kAutorunFile = "autorun.inf";
inline constexpr const char* kWebAddress = "www.morvell.example.org";

// Links that hand files to other programs.
inline constexpr const char* kLoading = "Caricamento in corso...";
// A filter with a pattern but no description text before the parenthesis.
inline constexpr const char* kSaveFilter = "(*.*)";
inline constexpr const char* kCannotDelete = "Non riesco a cancellare: ";
inline constexpr const char* kSaveWriteError = "Errore nella scrittura file ";
inline constexpr const char* kSaveWriteErrorEnd = "; (MSWin CopyFile Fails)";
inline constexpr const char* kSaveReadError = "Errore nella lettura file:";
inline constexpr const char* kRegistryEmpty = "La chiave di registro indicata risulta vuota! (";
inline constexpr const char* kParamsFile = "params.txt";
inline constexpr const char* kParamsStem = "params";
inline constexpr const char* kInsertCd = "Per favore inserisci CD/DVD con etichetta: ";

// Remarks.
inline constexpr const char* kRemarksNotSaved =
    "Non riesco a salvare i commenti nel modo predefinito. Nella finestra seguente potrete scegliere dove "
    "salvare i commenti per il documento corrente.";
// AskForRemarksFile gives this to its save dialog together with the default suffix "rem", the same
// extension as kRemarksExtension. SaveRemark shows kRemarksNotSaved just before that dialog opens.
inline constexpr const char* kRemarksFilter = "File Commenti (*.rem)";

// Menus of pictures and zones.
inline constexpr const char* kFollowLink = "&Segui collegamento";
inline constexpr const char* kSavePictureAs = "&Salva come...";
// Each picture type lists both upper- and lower-case patterns, so files match whichever case their
// extension uses.
inline constexpr const char* kPictureFilters =
    "Immagini GIF (*.GIF *.gif);;Immagini JPEG (*.JPG *.JPEG *.jpg *.jpeg);;Immagini BMP (*.BMP *.bmp);;"
    "Immagini PCX (*.PCX *.pcx);;Immagini TIF (*.TIF *.tif);;Immagini WMF (*.WMF *.wmf);;"
    "Immagini EMF (*.EMF *.emf);;Tutti i files (*.*)";

// Options.
inline constexpr const char* kOptMaxCacheImg = "maxCacheImg";
// These names key the stored options; a renamed one leaves the values saved under the old name
// unread.
inline constexpr const char* kOptWRemark = "WRemark";
inline constexpr const char* kOptWTree = "WTree";
// The name of a whole section, not of a single option.
inline constexpr const char* kRecentSection = "RecentFile";
// The one number among these constants; the other entries are strings.
inline constexpr int kDefaultSideWidth = 200;

// Menus.
inline constexpr const char* kMenuFile = "&File";
inline constexpr const char* kOpen = "&Apri...";
inline constexpr const char* kLibrary = "&Libreria";
inline constexpr const char* kAutomaticUpdate = "Automatic &Update...";
inline constexpr const char* kSemiAutomaticUpdate = "&Semi-Automatic Update...";
inline constexpr const char* kPrinterSetup = "I&mposta stampante...";
inline constexpr const char* kPageMargins = "Imposta mar&gini...";
inline constexpr const char* kPrint = "Stam&pa...";
inline constexpr const char* kPrintCurrent = "Stampa &corrente";
inline constexpr const char* kPrintAll = "Stampa tutte";
inline constexpr const char* kPrintOptions = "Opzioni di stampa...";
inline constexpr const char* kExit = "&Esci";
inline constexpr const char* kMenuCopy = "C&opia";
inline constexpr const char* kCopy = "&Copia";
inline constexpr const char* kSelectAll = "&Seleziona tutto";
inline constexpr const char* kSelectInBox = "&Seleziona brano in casella";
inline constexpr const char* kCopyBackground = "Copia s&fondo in cartella appunti";
inline constexpr const char* kMenuSearch = "&Cerca";
inline constexpr const char* kSearch = "&Cerca...";
inline constexpr const char* kSearchAgainPage = "&Ripeti ultima ricerca nella pagina";
inline constexpr const char* kSearchAgainEbook = "Search again in the ebook...";
inline constexpr const char* kSearchKeyword = "Cerca per parola c&hiave...";
inline constexpr const char* kSearchOperators = "Cerca con &operatori...";
inline constexpr const char* kMenuEbook = "&Ebook";
inline constexpr const char* kCover = "&Copertina";
inline constexpr const char* kSummary = "&Sommario";
inline constexpr const char* kToc = "Vedi &TOC";
inline constexpr const char* kRemarks = "Aggiungi/Mostra c&ommenti";
inline constexpr const char* kZoomIn = "Zoom &+";
inline constexpr const char* kZoomOut = "Zoom &-";
inline constexpr const char* kPreviousPage = "P&agina precedente";
inline constexpr const char* kNextPage = "Pagi&na seguente";
inline constexpr const char* kShowFrames = "&Mostra cornici";
inline constexpr const char* kResize = "&Ridimensiona";
// Here the shortcut is the "?" itself.
inline constexpr const char* kMenuHelp = "&?";
inline constexpr const char* kAbout = "&Informazioni...";
inline constexpr const char* kEmailOptions = "Opzioni &email...";
inline constexpr const char* kMakerMenu = "Morvell";
inline constexpr const char* kMakerSite = "?";

// Toolbars and their hints.
inline constexpr const char* kToolbarFile = "Principale";
inline constexpr const char* kToolbarHistory = "Pagine visitate";
inline constexpr const char* kHintPrevious = "Precedente";
inline constexpr const char* kHintNext = "Seguente";
inline constexpr const char* kHintOpen = "Apri";
inline constexpr const char* kHintPrint = "Stampa";
inline constexpr const char* kHintCover = "Copertina";
inline constexpr const char* kHintSummary = "Sommario";
inline constexpr const char* kHintSearch = "Cerca";
inline constexpr const char* kHintNested = "Mostra cornici";
inline constexpr const char* kHintHistory = "URL";

} // namespace morvell::mainform_texts
