#include "shell/Remarks.h"

#include "document/TOVKset.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Options.h"

// Values are bytes; we decide their encoding ourselves (see the header).
#include "shell/IniLibrary.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace morvell {

namespace {

constexpr std::string_view kSection = "\xC2\xA7"; // "§" in UTF-8
constexpr const char* kLegacyCodePage = "windows-1252";

bool AsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string KeyPart(const std::string& text) {
    std::string key = text;
    for (char& c : key)
        if (!AsciiAlnum(static_cast<unsigned char>(c))) c = '_';
    return key;
}

} // namespace

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t min = 0, cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

namespace {

// What lstat says about the file, without following a link at its end.
enum class FileState { Missing, Regular, Link, Other, Error };

FileState StateOf(const std::string& path, struct stat& st) {
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? FileState::Missing : FileState::Error;
    if (S_ISLNK(st.st_mode)) return FileState::Link;
    if (S_ISREG(st.st_mode)) return FileState::Regular;
    return FileState::Other;
}

// The bytes of a regular file that is ours to parse: nullopt for anything else. O_NOFOLLOW and
// the second check on the open descriptor close the gap between lstat and open; O_NONBLOCK
// keeps a FIFO put in the file's place from stopping the reader.
std::optional<std::string> ReadRemarksBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uintmax_t>(st.st_size) <= kMaxRemarksFileBytes) {
        std::string data;
        data.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        bool ok = true;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0; // a file that shrank while read is read as far as it goes
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        data.resize(done);
        // INI text never holds NUL: such a file is something else that merely has the name.
        if (ok && data.find('\0') == std::string::npos) bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

bool Load(CSimpleIniA& ini, const std::string& bytes) {
    return ini.LoadData(bytes.data(), bytes.size()) >= 0;
}

std::string SectionOf(std::int32_t page) { return std::to_string(page); }

// Writes `bytes` next to `path` and renames the new file over it.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && WriteAllToFd(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // rename replaces a symbolic link itself, never the file it points at.
    if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
    if (!ok) ::unlink(name.data());
    return ok;
}

} // namespace

std::string RemarksKey(const std::string& title, const std::string& author) {
    std::string key = KeyPart(title);
    if (key.empty()) key = KeyPart(author);
    if (key.empty()) key = kRemarksKeyUnnamed;
    return key;
}

std::string RemarksFile(const std::string& ebookPath, const std::string& key) {
    const std::string stored = options::ReadSection(kRemarksSection, key);
    if (!stored.empty()) return stored;
    fs::path folder = fs::path(ebookPath).parent_path();
    if (folder.empty()) folder = ".";
    return (folder / (key + kRemarksExtension)).string();
}

std::string RemarksKeyOf(const TOVKset& document) {
    return RemarksKey(document.Header().Title(), document.Header().Author());
}

std::string RemarksFileOf(const TOVKset& document) {
    if (document.OVKFileName().empty()) return {};
    return RemarksFile(document.OVKFileName(), RemarksKeyOf(document));
}

std::string EscapeRemark(std::string_view given) {
    // NUL characters go first: dropped in passing, they could join the bytes around them into
    // a "§" that was never escaped.
    std::string text(given);
    std::erase(text, '\0');
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += kSection;
            out += '!';
        } else if (c == '\n') {
            out += kSection;
            out += '!';
        } else if (c == '\'') {
            out += "''";
        } else if (text.substr(i, kSection.size()) == kSection) {
            out += kSection;
            out += kSection;
            i += kSection.size() - 1;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeRemark(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        if (line.substr(i, kSection.size()) == kSection) {
            const std::string_view next = line.substr(i + kSection.size());
            if (!next.empty() && next.front() == '!') {
                out += "\r\n";
                i += kSection.size() + 1;
            } else if (next.substr(0, kSection.size()) == kSection) {
                out += kSection;
                i += 2 * kSection.size();
            } else {
                i += kSection.size(); // an escape we do not know: the "§" goes, what follows stays
            }
        } else if (line[i] == '\'' && i + 1 < line.size() && line[i + 1] == '\'') {
            out += '\'';
            i += 2;
        } else {
            out += line[i++];
        }
    }
    return out;
}

std::string NormalizeRemark(std::string_view text) { return UnescapeRemark(EscapeRemark(text)); }

std::optional<std::string> ReadRemark(const std::string& file, std::int32_t page) {
    if (file.empty() || page < 0) return std::string();
    struct stat st {};
    switch (StateOf(file, st)) {
    case FileState::Missing:
        return std::string();
    case FileState::Regular:
        break;
    default:
        return std::nullopt;
    }
    const std::optional<std::string> bytes = ReadRemarksBytes(file);
    if (!bytes) return std::nullopt;
    CSimpleIniA ini(false, false, false);
    if (!Load(ini, *bytes)) return std::nullopt;
    const char* value = ini.GetValue(SectionOf(page).c_str(), kRemarkKey, nullptr);
    if (!value) return std::string();
    std::string_view v(value);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (IsValidUtf8(v)) return UnescapeRemark(v);
    return UnescapeRemark(CodePage::ToUtf8(v, kLegacyCodePage));
}

bool WriteRemark(const std::string& file, std::int32_t page, const std::string& text) {
    if (file.empty() || page < 0) return false;
    struct stat st {};
    std::string old;
    mode_t mode = S_IRUSR | S_IWUSR; // a new file holds private notes
    switch (StateOf(file, st)) {
    case FileState::Missing:
    case FileState::Link: // replaced, never followed: its target is not read either
        break;
    case FileState::Regular: {
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
        std::optional<std::string> bytes = ReadRemarksBytes(file);
        if (!bytes) return false;
        old = std::move(*bytes);
        mode = st.st_mode & 07777;
        break;
    }
    default:
        return false;
    }
    CSimpleIniA ini(false, false, false);
    ini.SetSpaces(false);
    if (!old.empty() && !Load(ini, old)) return false;
    const std::string value = '"' + EscapeRemark(text) + '"';
    if (ini.SetValue(SectionOf(page).c_str(), kRemarkKey, value.c_str()) < 0) return false;
    std::string out;
    if (ini.Save(out) < 0) return false;
    return ReplaceFile(file, out, mode);
}

} // namespace morvell
