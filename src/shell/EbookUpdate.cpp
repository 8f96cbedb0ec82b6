/*
 * Helpers for updating an ebook from the web. They read the update link from the document's
 * properties as UTF-8 and build the download address from that link plus a percent-encoded file
 * name. They also fill the file name into the question text and move a file aside to the first
 * free numbered backup name in its folder.
 */
#include "shell/EbookUpdate.h"

#include "document/TOVKset.h"
#include "platform/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace morvell {

namespace {

// More backups than this beside one ebook means something else is wrong.
constexpr int kMaxBackups = 100000;

bool Unreserved(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string UpdateLink(TOVKset& document) {
    const std::string link =
        CodePage::ToUtf8(document.Property(update_texts::kUpgradeLink), document.CharSet());
    // A link equal to kEmptyUpgradeLink counts as none, and the caller gets an empty string.
    return link == update_texts::kEmptyUpgradeLink ? std::string() : link;
}

std::string UpdateAddress(const std::string& link, const std::string& fileName) {
    static const char* hex = "0123456789ABCDEF";
    std::string address = link;
    for (unsigned char c : fileName) {
        if (Unreserved(c)) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += hex[c >> 4];
            address += hex[c & 15];
        }
    }
    return address;
}

std::string SemiAutomaticQuestion(const std::string& fileName) {
    std::string text = update_texts::kSemiAutomaticQuestion;
    const std::size_t at = text.find("%s");
    // Only the first "%s" is replaced; the question text must contain one, since replace at npos
    // throws std::out_of_range.
    return text.replace(at, 2, fileName);
}

std::optional<std::string> RenameToBackup(const std::string& path) {
    const fs::path original(path);
    const fs::path folder = original.parent_path();
    const std::string name = original.filename().string();
    struct stat st {};
    for (int n = 1; n <= kMaxBackups; ++n) {
        const std::string backup =
            (folder / (update_texts::kBackupPrefix + std::to_string(n) + "-" + name)).string();
        // lstat, so a dangling symlink also counts as taken; numbers run 1, 2, 3 and so on until a
        // name is free, e.g. prefix + "3-" + name.
        if (::lstat(backup.c_str(), &st) == 0) continue;
        // Never over a file that appeared since we looked.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0)
            return backup;
        if (errno == EEXIST) continue;
        // Any error other than an unsupported flag (EINVAL, ENOSYS) gives up without a backup.
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without the no-replace rename: the check above has to do.
        if (::rename(path.c_str(), backup.c_str()) == 0) return backup;
        return std::nullopt;
    }
    // All kMaxBackups names are taken: no backup is made and the file stays where it was.
    return std::nullopt;
}

} // namespace morvell
