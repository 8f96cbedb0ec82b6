/*
 * Constant texts for the shopping cart and for separate windows, in three groups. The first group
 * holds the ebook property names that configure the cart, its fallback row colours, its prompts
 * and the prefixes its functions match and build with. The second holds the cart window's and
 * receipt's captions, and the windowtext group the captions of separate windows, their toolbars
 * and menus. None of them is changed at run time.
 */
#pragma once
// The shopping cart's own texts and the ebook properties that configure it.

namespace morvell::carttext {

// Names of the ebook properties: the colour texts go to RowColour, the custom captions to
// CustomCaptions and the email text to SendTarget.
inline constexpr const char* kPropEmail = "cartemail";
inline constexpr const char* kPropFax = "cartfax";
inline constexpr const char* kPropEvenColour = "cartcolp";
inline constexpr const char* kPropOddColour = "cartcold";
inline constexpr const char* kPropRemark = "cartRemark";
inline constexpr const char* kPropCustom = "cartCustom";
// Returned by RowColour when the property text is not a decimal number.
inline constexpr unsigned kDefaultEvenColour = 0xFFF0F0;
inline constexpr unsigned kDefaultOddColour = 0xFFE0E0;

inline constexpr const char* kHintWithFax =
    "Premi Invia per spedire i dati via Internet (o stampa il modulo e invialo al numero fax: ";
inline constexpr const char* kHint = "Premi Invia per spedire i dati via Internet ";
// SendTarget compares these with a lowered copy of the property, so they must stay lowercase or
// never match.
inline constexpr const char* kMailPrefix = "mailto:";
inline constexpr const char* kHttpPrefix = "http://";
// SendTarget appends the ebook file name and ")", which closes the parenthesis left open here.
inline constexpr const char* kSubject = "ORDINE: contenuto del Carrello della spesa (";
inline constexpr const char* kSent = "Dati del carrello inviati.";
inline constexpr const char* kCloseQuestion = "Questo significa vuotare il carrello. Sei sicuro?";
// CustomFieldKey starts every extra field's key with this prefix.
inline constexpr const char* kCustomKeyPrefix = "idcustom_";

} // namespace morvell::carttext

namespace morvell::carttext {

// The cart window (Italian captions are the built-in language table).
inline constexpr const char* kCaption = "Carrello";
inline constexpr const char* kName = "Nome:";
inline constexpr const char* kAddress = "Indirizzo:";
inline constexpr const char* kEmail = "Email:";
inline constexpr const char* kPhone = "Telefono:";
inline constexpr const char* kRemarks = "Commenti:";
inline constexpr const char* kSend = "Invia";
inline constexpr const char* kPrint = "Stampa";
inline constexpr const char* kReset = "Azzera";
inline constexpr const char* kRefresh = "Aggiorna";
// Non-ASCII characters are written as byte escapes, so the string's bytes do not depend on the
// encoding the source file is saved in.
inline constexpr const char* kNotSent =
    "L'ordine non \xC3\xA8 stato inviato: il carrello resta com'\xC3\xA8, si pu\xC3\xB2 riprovare o stamparlo.";
// The receipt.
inline constexpr const char* kReceipt = "Scontrino";
inline constexpr const char* kJobTitle = "Tamskel - cart.";
inline constexpr const char* kColumnNumber = "N.";
inline constexpr const char* kColumnQuantity = "Quantit\xC3\xA0";
inline constexpr const char* kColumnUnit = "Unit.";
inline constexpr const char* kColumnCode = "Codice";
inline constexpr const char* kColumnDescription = "Descrizione";
inline constexpr const char* kColumnTotal = "Totale";
inline constexpr const char* kPrinterError = "Printer error!";

} // namespace morvell::carttext

namespace morvell::windowtext {

// Separate windows.
inline constexpr const char* kNewWindow = "<<<new";
inline constexpr const char* kPopupWindow = "<<<pop";
inline constexpr const char* kNamePrefix = "popup";
inline constexpr const char* kToolbarMain = "Principale";
inline constexpr const char* kToolbarHistory = "Pagine visitate";
inline constexpr const char* kBack = "Precedente";
inline constexpr const char* kForward = "Seguente";
inline constexpr const char* kPrint = "Stampa";
inline constexpr const char* kCover = "Copertina";
inline constexpr const char* kSummary = "Sommario";
inline constexpr const char* kKeywordSearch = "Cerca per parola chiave";
inline constexpr const char* kUrl = "URL";
// In Qt menu texts the "&" marks the following letter as the item's keyboard mnemonic; it is not
// shown.
inline constexpr const char* kMenuFile = "&File";
inline constexpr const char* kPrinterSetup = "I&mposta stampante...";
inline constexpr const char* kMargins = "Imposta mar&gini...";
inline constexpr const char* kPrintMenu = "Stam&pa...";
inline constexpr const char* kExit = "&Esci";
inline constexpr const char* kMenuText = "&Vosktesto";
inline constexpr const char* kMenuCover = "&Copertina";
inline constexpr const char* kMenuSummary = "&Sommario";
inline constexpr const char* kMenuBack = "P&agina precedente";
inline constexpr const char* kMenuForward = "Pagi&na seguente";
inline constexpr const char* kMenuHelp = "&?";
inline constexpr const char* kMenuAbout = "&Informazioni...";
inline constexpr const char* kMenuKeywordSearch = "Cerca per parola c&hiave...";
inline constexpr const char* kCloseOthers = "Chiudere le altre finestre attive e riprovare!";

} // namespace morvell::windowtext
