/*
 * Splits table text into lines, indexes the lines that start with "*" by their lower-cased text,
 * and answers a lookup by building the lower-cased key line, finding it and unescaping the line
 * after it. The key helpers and the number parser work on the raw value text.
 */
#include "lang/LanguageTable.h"

#include "platform/CodePage.h"

#include <charconv>

namespace morvell::lang {

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string UnescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        // For example "a§!b" gives "a", CR LF, "b"; "§§" gives "§"; "§x" gives "x"; a sign at the
        // very end is dropped.
        if (value.compare(i, kEscapeSign.size(), kEscapeSign) == 0) {
            i += kEscapeSign.size();
            if (i < value.size() && value[i] == '!') {
                out += "\r\n";
                ++i;
            } else if (value.compare(i, kEscapeSign.size(), kEscapeSign) == 0) {
                out += kEscapeSign;
                i += kEscapeSign.size();
            }
            // Any other character after the sign stays; the sign itself is dropped.
            continue;
        }
        // A lone apostrophe is copied as it is.
        if (value[i] == '\'' && i + 1 < value.size() && value[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
        }
        out += value[i++];
    }
    return out;
}

std::int32_t TableNumber(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // The plus sign is cut here because from_chars does not accept it: " +42 " gives 42.
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    std::int32_t number = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, number, 10);
    // Trailing text ("42x") or an out-of-range value makes from_chars fail or stop early, so the
    // result is 0.
    if (value.empty() || ec != std::errc() || ptr != end) return 0;
    return number;
}

std::string KeyLine(std::string_view section, std::string_view identifier) {
    std::string key = "*";
    key += section;
    key += '*';
    key += identifier;
    return AsciiLower(key);
}

LanguageTable::LanguageTable(std::string_view text) {
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        // A text that ends with a line break adds no empty last line, because the loop stops once
        // the text is empty.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        // try_emplace keeps the first index of a key that appears twice.
        if (!m_lines[i].empty() && m_lines[i].front() == '*') m_keys.try_emplace(AsciiLower(m_lines[i]), i);
    }
}

LanguageTable LanguageTable::FromCodePage(std::string_view bytes, const std::string& charSet) {
    return LanguageTable(CodePage::ToUtf8(bytes, charSet));
}

std::optional<std::string> LanguageTable::Value(std::string_view section, std::string_view identifier) const {
    const auto found = m_keys.find(KeyLine(section, identifier));
    // A key on the table's last line has no value line.
    if (found == m_keys.end() || found->second + 1 >= m_lines.size()) return std::nullopt;
    std::string_view value = m_lines[found->second + 1];
    // The value line's first character is a separator, whatever it is (a whole UTF-8
    // character); an empty line is an empty value.
    if (!value.empty()) value.remove_prefix(1);
    // Drops the continuation bytes of a multibyte separator, so the whole character goes.
    while (!value.empty() && (static_cast<unsigned char>(value.front()) & 0xC0) == 0x80)
        value.remove_prefix(1);
    return UnescapeValue(value);
}

std::optional<std::string> LanguageTable::Text(std::string_view component, std::string_view property) const {
    std::string identifier(component);
    identifier += '_';
    identifier += property;
    // For example Text("label2", "caption") looks up "*_*label2_caption".
    return Value("_", identifier);
}

// For example ListSection("rgparti", "items") gives "_.rgparti_items", and KeyLine(section,
// "count") then gives "*_.rgparti_items*count".
std::string LanguageTable::ListSection(std::string_view component, std::string_view property) {
    std::string section = "_.";
    section += component;
    section += '_';
    section += property;
    return section;
}

} // namespace morvell::lang
