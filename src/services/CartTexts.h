#pragma once
// The shopping cart's own texts and the ebook properties that configure it.

namespace morvell::carttext {

inline constexpr const char* kPropEmail = "cartemail";
inline constexpr const char* kPropFax = "cartfax";
inline constexpr const char* kPropEvenColour = "cartcolp";
inline constexpr const char* kPropOddColour = "cartcold";
inline constexpr const char* kPropRemark = "cartRemark";
inline constexpr const char* kPropCustom = "cartCustom";
inline constexpr unsigned kDefaultEvenColour = 0xFFF0F0;
inline constexpr unsigned kDefaultOddColour = 0xFFE0E0;

inline constexpr const char* kHintWithFax =
    "Premi Invia per spedire i dati via Internet (o stampa il modulo e invialo al numero fax: ";
inline constexpr const char* kHint = "Premi Invia per spedire i dati via Internet ";
inline constexpr const char* kMailPrefix = "mailto:";
inline constexpr const char* kHttpPrefix = "http://";
inline constexpr const char* kSubject = "ORDINE: contenuto del Carrello della spesa (";
inline constexpr const char* kSent = "Dati del carrello inviati.";
inline constexpr const char* kCloseQuestion = "Questo significa vuotare il carrello. Sei sicuro?";
inline constexpr const char* kCustomKeyPrefix = "idcustom_";

} // namespace morvell::carttext
