#include "platform/Trash.h"

#include "platform/Files.h"
#include "platform/Shell.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace morvell {

namespace {

std::string DataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

bool MakePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    struct stat st {};
    return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid();
}

// The Path key holds a URL-escaped absolute path; "/" and the unreserved characters stay.
std::string EscapePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "name", then "name 2.ext", "name 3.ext" ...
std::string Candidate(const std::string& name, int attempt) {
    if (attempt == 1) return name;
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    return stem + " " + std::to_string(attempt) + extension;
}

} // namespace

std::string HomeTrashFolder() { return DataHome() + "/Trash"; }

bool MoveToTrash(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return false;
    const std::string absolute = resolved;
    const std::string name = absolute.substr(absolute.rfind('/') + 1);

    const std::string trash = HomeTrashFolder();
    std::error_code ignored;
    std::filesystem::create_directories(DataHome(), ignored);
    // The trash and its two folders are the user's own and private to them.
    if (!MakePrivateFolder(trash) || !MakePrivateFolder(trash + "/files") ||
        !MakePrivateFolder(trash + "/info"))
        return false;

    const std::string info =
        "[Trash Info]\nPath=" + EscapePath(absolute) + "\nDeletionDate=" + LocalTimeNow() + "\n";
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string candidate = Candidate(name, attempt);
        const std::string infoPath = trash + "/info/" + candidate + ".trashinfo";
        const std::string target = trash + "/files/" + candidate;
        // The info file is created first and exclusively: it reserves the name, so two
        // programs trashing files of the same name never take each other's place.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = WriteAllToFd(fd, info);
        if (::close(fd) != 0 || !written) {
            ::unlink(infoPath.c_str());
            return false;
        }
        struct stat existing {};
        if (::lstat(target.c_str(), &existing) == 0) {
            // A file without its info file holds the name: the next name is tried.
            ::unlink(infoPath.c_str());
            continue;
        }
        if (::rename(absolute.c_str(), target.c_str()) == 0) return true;
        // Another file system (EXDEV) or no permission: the file stays where it is.
        ::unlink(infoPath.c_str());
        return false;
    }
    return false;
}

} // namespace morvell
