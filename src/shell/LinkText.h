#pragma once
// Link texts: what a link object's text asks for ("vosk:" pages of ebooks, "run:" and the other
// program links, addresses for the desktop), and where an ebook link leads. Parsing never
// fails and never touches the disk; resolving a path looks at the disk only to match letter
// case, because ebooks written on Windows name their files in any case.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvell {

enum class LinkKind { Ebook, Run, RunM, Save, Prog, Dump, Shell, None };

// The name ovktool prints for a kind: "ebook", "run", "runm", "save", "prog", "dump", "shell",
// "none".
const char* LinkKindName(LinkKind kind);

struct LinkText {
    LinkKind kind = LinkKind::None;
    std::string rest;                 // the text after the prefix (the whole text for Shell)
    std::string path;                 // Ebook: the text between the prefix and the first "|"
    std::optional<std::int32_t> page; // Ebook: the page after "|", when one is named
    bool barWithoutPage = false;      // Ebook: a "|" with nothing after it
};

// Most characters after "|" that are read as the page number.
inline constexpr std::size_t kMaxPageDigits = 12;

// Prefixes are compared case-sensitively at the start of the text. An ebook link with an empty
// path, and an empty text, lead nowhere (None).
LinkText ParseLinkText(std::string_view text);

// The page after "|": at most kMaxPageDigits characters read as a decimal integer; text that
// is not one reads as 0, and so does a negative value or one past 32 bits.
std::int32_t PageOfLink(std::string_view afterBar);

// Whether `path` begins with a drive letter ("C:" …): a path written on Windows that no
// folder of this machine completes.
bool HasDriveLetter(std::string_view path);
// Drive paths keep their "\" (they are shown as written); other paths written on Windows get
// "/" for "\".
std::string LinuxSeparators(std::string path);
// Removes the first "\..\" (or "/../") of `path` together with the folder name before it.
// Only the first: further ones stay as written.
std::string CollapseFirstParent(std::string path);

// Where an ebook link leads, seen from the open ebook.
struct EbookTarget {
    std::optional<std::string> path; // nullopt: a "cddrive:" path without a stored CD folder
    std::optional<std::int32_t> page;
    bool sameEbook = false;
};

// Resolves `link` (an Ebook link): a "cddrive:" path through `resolveCd` (it returns the path
// with the CD folder put in, or nullopt when none is known); the same-ebook test against
// `openEbook` ignoring letter case, before a relative path is completed; then a relative path
// completed with `baseFolder` (the open ebook's folder), the first "\..\" collapsed and letter
// case matched to the disk.
EbookTarget ResolveEbookLink(const LinkText& link, const std::string& openEbook, const std::string& baseFolder,
                             const std::function<std::optional<std::string>(const std::string&)>& resolveCd);

// The file a "run:", "runm:" or "save:" link names: a "cddrive:" path through `resolveCd`
// (nullopt without a CD folder), any other path relative to `baseFolder` (an absolute one
// stays), with letter case matched to the disk.
std::optional<std::string> ResolveRunPath(const std::string& rest, const std::string& baseFolder,
                                          const std::function<std::optional<std::string>(const std::string&)>& resolveCd);

// Whether `path` contains "cddrive:" in any letter case.
bool HasCdDriveMarker(std::string_view path);

} // namespace morvell
