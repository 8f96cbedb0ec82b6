#pragma once
// The frame set's own texts, byte for byte (UTF-8).

namespace morvell::framesettexts {

inline constexpr const char* kChangeFailed =
    "Errore sconociuto. E' meglio salvare e uscire. Eventualmente riavviare.";
inline constexpr const char* kNoMasterFrame = "Nessuna cornice \xC3\xA8 stata registrata come master per la mappa cornici!";
inline constexpr const char* kHintMoveToCreate = "Muovi per creare cornici";
// The page a named frame shows for a link that is not a page: one line the reader clicks.
inline constexpr const char* kObjectPageStart = "<Z S0 >QUI APPARE UN OGGETTO. PER VEDERLO CLICCA SOTTO.<Z S0 ><$";
inline constexpr const char* kObjectPageEnd = "<%>";

} // namespace morvell::framesettexts
