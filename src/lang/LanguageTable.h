#pragma once
// A language table: the texts a window's components get when the window is created. Lines come
// in pairs, a key line and a value line:
//
//   *_*label2_caption              a text property: "*_*" + component + "_" + property
//    Testo della etichetta         the value, after one leading character (a blank)
//   *_.rgparti_items*count         a list: its number of lines, then "item0", "item1", ...
//   *_.pagscelte_columns*item0_caption   an item property of a collection
//
// Keys match without regard to case; the first line equal to a key is its key line. Values are
// unescaped: "§!" is a line break (CR LF), "§§" is "§", "§" before any other character is
// dropped, two apostrophes are one.
//
// Encoding: the tables this program carries are UTF-8 text, so "§" is the two bytes C2 A7 and
// every value comes out as UTF-8 for the widgets. Tables written in an ebook's single-byte code
// page (where "§" is the byte A7) go through FromCodePage, which converts them to UTF-8 first;
// nothing here ever looks for a lone A7 byte, so the two encodings never mix.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvell::lang {

// The escape sign "§" in UTF-8.
inline constexpr std::string_view kEscapeSign = "\xC2\xA7";

// A value line's text (its leading character already dropped) with its escapes resolved.
std::string UnescapeValue(std::string_view value);

// Decimal integer of a table value; 0 when it does not parse (blanks around it are allowed).
std::int32_t TableNumber(std::string_view value);

// Names in tables are ASCII: A-Z become a-z, every other byte stays.
std::string AsciiLower(std::string_view text);

// "*" + section + "*" + identifier, in lower case.
std::string KeyLine(std::string_view section, std::string_view identifier);

class LanguageTable {
public:
    LanguageTable() = default;
    // UTF-8 text; lines end with CR LF (a lone LF is accepted too).
    explicit LanguageTable(std::string_view text);
    // A table in a single-byte code page ("windows-1252", "iso-8859-1", ...), converted to UTF-8.
    static LanguageTable FromCodePage(std::string_view bytes, const std::string& charSet);

    // The unescaped value of the key, or nullopt when the table has no key line for it or the
    // key line is the table's last line.
    std::optional<std::string> Value(std::string_view section, std::string_view identifier) const;

    // Text property "*_*" + component + "_" + property.
    std::optional<std::string> Text(std::string_view component, std::string_view property) const;
    // Section of the list or collection property of a component: "_." + component + "_" + property.
    static std::string ListSection(std::string_view component, std::string_view property);

    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Empty() const { return m_lines.empty(); }

private:
    std::vector<std::string> m_lines;
    // Lower-case key line -> index of its first occurrence. Only lines starting with "*" can
    // be key lines, so only they are indexed.
    std::unordered_map<std::string, std::size_t> m_keys;
};

} // namespace morvell::lang
