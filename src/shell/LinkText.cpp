/*
 * Parses link texts by trying the prefix table in order and keeping the first match; text with no
 * prefix becomes a Shell link holding the whole text. Only ebook links are split further, at the
 * first "|", into path and page. Resolving first puts a CD folder in through the caller's
 * callback, then turns "\" into "/" unless a drive letter leads. The same-ebook test runs before a
 * relative path is joined to the base folder, and then the first parent step is collapsed and
 * letter case matched on disk.
 */
#include "shell/LinkText.h"

#include "platform/AsciiText.h"
#include "platform/Files.h"

#include <charconv>
#include <vector>

namespace morvell {

namespace {

struct Prefix {
    std::string_view text;
    LinkKind kind;
};

// Longer prefixes first where one begins another ("vosk://" before "vosk:", "runm:" before
// "run:" cannot clash, but the order keeps that obvious).
constexpr Prefix kPrefixes[] = {
    {"vosk://", LinkKind::Ebook}, {"vosk:", LinkKind::Ebook}, {"runm:", LinkKind::RunM}, {"run:", LinkKind::Run},
    {"save:", LinkKind::Save},    {"prog:", LinkKind::Prog},  {"dump:", LinkKind::Dump},
};

// An empty folder leaves `path` alone; a "/" is added only when the folder lacks one, so "books"
// and "books/" both give "books/a.ovk".
std::string JoinFolder(const std::string& folder, const std::string& path) {
    if (folder.empty()) return path;
    return folder.back() == '/' ? folder + path : folder + "/" + path;
}

} // namespace

// None, and any value outside the enum, fall out of the switch to "none".
const char* LinkKindName(LinkKind kind) {
    switch (kind) {
    case LinkKind::Ebook:
        return "ebook";
    case LinkKind::Run:
        return "run";
    case LinkKind::RunM:
        return "runm";
    case LinkKind::Save:
        return "save";
    case LinkKind::Prog:
        return "prog";
    case LinkKind::Dump:
        return "dump";
    case LinkKind::Shell:
        return "shell";
    case LinkKind::None:
        break;
    }
    return "none";
}

// The 12-character cut comes before blanks are skipped, so leading blanks use up digits. " 42"
// gives 42; "42x", "-3" and "" give 0, since from_chars must consume every remaining character.
std::int32_t PageOfLink(std::string_view afterBar) {
    std::string_view digits = afterBar.substr(0, kMaxPageDigits);
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, 10);
    if (digits.empty() || ec != std::errc() || ptr != end || value < 0) return 0;
    return value;
}

LinkText ParseLinkText(std::string_view text) {
    LinkText link;
    if (text.empty()) return link;
    for (const Prefix& prefix : kPrefixes) {
        if (text.substr(0, prefix.text.size()) != prefix.text) continue;
        link.kind = prefix.kind;
        link.rest = std::string(text.substr(prefix.text.size()));
        break;
    }
    if (link.kind == LinkKind::None) {
        link.kind = LinkKind::Shell;
        link.rest = std::string(text);
        return link;
    }
    if (link.kind != LinkKind::Ebook) return link;
    const std::size_t bar = link.rest.find('|');
    link.path = link.rest.substr(0, bar);
    if (bar != std::string::npos) {
        const std::string_view after = std::string_view(link.rest).substr(bar + 1);
        // A trailing "|" leaves `page` unset and sets only the flag.
        if (after.empty()) link.barWithoutPage = true;
        else link.page = PageOfLink(after);
    }
    // `rest` keeps its text even when the kind falls back to None, as for "vosk:|3".
    if (link.path.empty()) link.kind = LinkKind::None;
    return link;
}

// Only an ASCII letter followed by ":" counts, so "C:" alone qualifies and "1:" does not.
bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

std::string LinuxSeparators(std::string path) {
    if (HasDriveLetter(path)) return path;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// "a/b/../c" finds the parent step at index 3 and the folder name "b" at index 2, so erasing
// "b/../" gives "a/c". A leading "../" is not matched, because a separator must come before the
// dots.
std::string CollapseFirstParent(std::string path) {
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i + 4 <= path.size(); ++i) {
        const char a = path[i], d = path[i + 3];
        if ((a == '\\' || a == '/') && path[i + 1] == '.' && path[i + 2] == '.' && (d == '\\' || d == '/')) {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) return path;
    // The folder name before it starts after the separator before that, or at the start.
    std::size_t start = at;
    while (start > 0 && path[start - 1] != '\\' && path[start - 1] != '/') --start;
    // "\..\" at the root ("\..\x", "C:\..\x") has no folder before it: only the "..\" goes.
    if (start == at || (at - start == 2 && HasDriveLetter(std::string_view(path).substr(start, 2))))
        return path.erase(at + 1, 3);
    return path.erase(start, at + 4 - start);
}

bool HasCdDriveMarker(std::string_view path) { return LowerAscii(path).find("cddrive:") != std::string::npos; }

// An unresolved CD path returns with `path` unset, but the page is already copied.
EbookTarget ResolveEbookLink(const LinkText& link, const std::string& openEbook, const std::string& baseFolder,
                             const std::function<std::optional<std::string>(const std::string&)>& resolveCd) {
    EbookTarget target;
    target.page = link.page;
    std::string path = link.path;
    if (HasCdDriveMarker(path)) {
        const std::optional<std::string> resolved = resolveCd ? resolveCd(path) : std::nullopt;
        if (!resolved) return target;
        path = *resolved;
    }
    path = LinuxSeparators(std::move(path));
    // Only the path as written counts as the open ebook: a relative name of the same file is
    // another ebook, opened again.
    target.sameEbook = !openEbook.empty() && LowerAscii(path) == LowerAscii(openEbook);
    // Absolute and drive paths stay as written, and so does a link to the same ebook.
    if (!target.sameEbook && !HasDriveLetter(path) && path.front() != '/') path = JoinFolder(baseFolder, path);
    path = CollapseFirstParent(std::move(path));
    // No folder on this machine completes a drive path, so its letter case is not matched.
    target.path = HasDriveLetter(path) ? path : MatchLetterCase(path);
    return target;
}

std::optional<std::string> ResolveRunPath(const std::string& rest, const std::string& baseFolder,
                                          const std::function<std::optional<std::string>(const std::string&)>& resolveCd) {
    std::string path = rest;
    if (HasCdDriveMarker(path)) {
        const std::optional<std::string> resolved = resolveCd ? resolveCd(path) : std::nullopt;
        if (!resolved) return std::nullopt;
        path = *resolved;
    }
    path = LinuxSeparators(std::move(path));
    // An empty path, even one left by the CD callback, names the base folder itself.
    if (path.empty()) return baseFolder;
    if (!HasDriveLetter(path) && path.front() != '/') path = JoinFolder(baseFolder, path);
    return HasDriveLetter(path) ? path : MatchLetterCase(path);
}

} // namespace morvell
