#pragma once
// The user's remarks on an ebook's pages, kept in a ".rem" file beside the ebook (or where the
// user chose to keep it). The file is sections and keys: the section is the page index, the
// key "remark", the value the remark on one line with its line breaks and a few characters
// escaped.
//
// Encoding: remarks are the user's own text, not ebook text, so the file holds them in UTF-8
// whatever the ebook's code page is; any character the user types survives. A value that is
// not valid UTF-8 was written by an older reader in the Windows ANSI code page and is read as
// windows-1252. The escapes are characters ("§" is U+00A7), so both spellings of the file
// unescape the same way.
//
// Values are written between double quotes, so spaces at either end of a remark survive the
// INI reader's trimming; a value read with quotes at both ends loses one pair, as INI readers
// on Windows do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvell {

class TOVKset;

inline constexpr const char* kRemarksSection = "remarkfiles";
inline constexpr const char* kRemarksKeyUnnamed = "Senza nome";
inline constexpr const char* kRemarksExtension = ".rem";
inline constexpr const char* kRemarkKey = "remark";
// A remarks file larger than this is not read (nor replaced): no remarks of a reader come near
// it, and a stray huge file must not fill the memory.
inline constexpr std::uintmax_t kMaxRemarksFileBytes = 256u * 1024 * 1024;

// The name the ebook's remarks file is known by: the title with every byte that is not an
// ASCII letter or digit replaced by "_"; the author the same way when the title is empty;
// "Senza nome" when both are.
std::string RemarksKey(const std::string& title, const std::string& author);

// The remarks file of the ebook at `ebookPath` known by `key`: the path stored under the
// options section "remarkfiles", or else the ebook's folder + key + ".rem".
std::string RemarksFile(const std::string& ebookPath, const std::string& key);
// The same for the ebook open in `document`; "" when none is open.
std::string RemarksFileOf(const TOVKset& document);
std::string RemarksKeyOf(const TOVKset& document);

// One line from a remark: CR LF, a lone LF and a lone CR become "§!", "'" becomes "''" and
// "§" becomes "§§".
std::string EscapeRemark(std::string_view text);
// The reverse: "§!" gives CR LF, "§§" gives "§", "''" gives "'"; a "§" before any other
// character (or at the end) is dropped.
std::string UnescapeRemark(std::string_view line);
// What a remark reads back as after it was written: NUL characters, which are not text, are
// gone, and line breaks have become CR LF.
std::string NormalizeRemark(std::string_view text);
// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The remark of `page` in `file` (UTF-8, CR LF line breaks): "" when the file or the remark
// does not exist; nullopt when the file is there but cannot be read as a remarks file (not a
// regular file, a symbolic link, unreadable, binary or too large).
std::optional<std::string> ReadRemark(const std::string& file, std::int32_t page);

// Writes the remark of `page` into `file`, keeping every other remark in it. The new file is
// written beside the old one and renamed over it, so a crash leaves either the old file or the
// new one, never half of one. False, with the old file untouched, when:
// - the file is read-only (no write permission bit): the user keeps it as it is;
// - it exists but is not a remarks file we can read back (binary, too large, a folder...);
// - the folder cannot take the new file.
// A symbolic link at `file` is never written through: it is replaced by a regular file, so a
// link planted beside an ebook cannot make the reader overwrite what it points at.
bool WriteRemark(const std::string& file, std::int32_t page, const std::string& text);

} // namespace morvell
