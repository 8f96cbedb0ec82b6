#pragma once
// The search window's own texts and the names it keeps its options under.

namespace morvell::searchtext {

inline constexpr const char* kCaption = "Cerca:";
inline constexpr const char* kEbookDone = "Ricerca nell'vosktesto terminata";
inline constexpr const char* kPageDone = "Ricerca nella pagina terminata";
inline constexpr const char* kNoKeywords = "Nessuna parola chiave definita.";

// Captions of the find-in-page button: ready, after a hit.
inline constexpr const char* kFindInPage = "&Cerca nella pagina  F3";
inline constexpr const char* kContinueInPage = "&Continua nella pagina  F3";
inline constexpr const char* kFindInPageInitial = "Cerca nella &pagina...";
inline constexpr const char* kContinueInEbook = "Nell'ebook  F4";

inline constexpr const char* kTabKeywords = "Pagina per parola chiave";
inline constexpr const char* kTabWords = "Parola";
inline constexpr const char* kKeywordLabel = "Cerca parola chiave:";
inline constexpr const char* kKeywordListLabel = "Scegli una delle parole chiave disponibili:";
inline constexpr const char* kKeywordPagesLabel = "Pagine che contengono parola selezionata:";
// Followed by the keyword between double quotes.
inline constexpr const char* kKeywordPagesPrefix = "Pagine che contengono ";
inline constexpr const char* kWordLabel = "Cerca la parola (da posizione cursore):";
inline constexpr const char* kAndLabel = "e:";
inline constexpr const char* kOrLabel = "Oppure:";
inline constexpr const char* kClearWords = "<";
inline constexpr const char* kClearWordsHint = "Azzera";
inline constexpr const char* kIgnoreCase = "ignora maiuscole/minuscole";
inline constexpr const char* kWholeWord = "solo parole intere";
inline constexpr const char* kListAll = "Tutte le pagine che rispondono al criterio";
inline constexpr const char* kListAllHint = "Cerca";

// Options store: the section and its values.
inline constexpr const char* kSection = "finds";
inline constexpr const char* kWholeWordValue = "wholeword";
inline constexpr const char* kIgnoreCapsValue = "ignorecaps";
inline constexpr const char* kStartFromValue = "startFrom";
inline constexpr const char* kConf1Value = "conf1";
inline constexpr const char* kConfAllValue = "confAll";

// Where the window was last, kept with the other windows' placements.
inline constexpr const char* kPlacementSection = "forms";
inline constexpr const char* kPlacementValue = "TFcerca";

} // namespace morvell::searchtext
