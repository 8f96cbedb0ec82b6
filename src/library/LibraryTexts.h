/*
 * Holds the library window's fixed texts as UTF-8 constants, which the window turns into QStrings;
 * texts with %1 or %2 are filled in through QString::arg.
 */
#pragma once
// The library window's own texts, UTF-8.

namespace morvell::library_texts {

inline constexpr const char* kCaption = "Libreria";
inline constexpr const char* kSearchPlaceholder = "Cerca in tutti gli ebook";
inline constexpr const char* kAddFolder = "Aggiungi cartella...";
inline constexpr const char* kCancel = "Annulla";
inline constexpr const char* kChooseFolder = "Cartella con gli ebook da aggiungere";
inline constexpr const char* kBadQuery = "Ricerca non valida: parole, \"frasi tra virgolette\", prefisso*";
inline constexpr const char* kNoResults = "Nessuna pagina trovata";
// ShowProgress fills %1 with the ebooks handled so far and %2 with the folder's total, in that
// order.
inline constexpr const char* kIndexing = "Indicizzazione: %1 di %2";
inline constexpr const char* kPages = "%1 pagine";
inline constexpr const char* kPageTitle = "pagina %1";

} // namespace morvell::library_texts
