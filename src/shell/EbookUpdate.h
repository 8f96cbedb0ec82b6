#pragma once
// The parts of the ebook update that need no window: where the update is fetched from, and
// moving the ebook aside while the new one arrives.

#include <optional>
#include <string>

namespace morvell {

class TOVKset;

namespace update_texts {
inline constexpr const char* kUpgradeLink = "upgradelink";
inline constexpr const char* kEmptyUpgradeLink = "http://";
inline constexpr const char* kBackupPrefix = "old-";
inline constexpr const char* kCannotUpdate =
    "Non riesco ad aggiornare automaticamente; proviamo il modo semi-automatico.";
inline constexpr const char* kReinstall = "Errore You may need to reinstall.";
inline constexpr const char* kDownloadCaption = "Scaricamento update per ";
inline constexpr const char* kSemiAutomaticQuestion =
    "Ora il tuo browser cercher\xC3\xA0 di scaricare il file %s che \xC3\xA8 l'upgrade per il documento "
    "corrente. "
    "Dovrai quindi usare File >Apri per caricarlo e vederlo. Probabilmente sar\xC3\xA0 nella cartella "
    "\"Documenti\".";
} // namespace update_texts

// The ebook's update address (property "upgradelink", in UTF-8); "" when it has none, which
// includes the bare "http://" an authoring tool leaves in the field.
std::string UpdateLink(TOVKset& document);

// The address of the update: the update address followed by the ebook's file name, the name
// percent-encoded where a URL needs it.
std::string UpdateAddress(const std::string& link, const std::string& fileName);

// The question of the semi-automatic update for the ebook file `fileName`.
std::string SemiAutomaticQuestion(const std::string& fileName);

// Renames `path` to its folder + "old-" + n + "-" + its name with the smallest n >= 1 for which
// no such file exists; the backup's path, or nullopt when the rename failed. An existing file is
// never replaced, even one that appears while we look.
std::optional<std::string> RenameToBackup(const std::string& path);

} // namespace morvell
