/*
 * Keeps one table per lower-cased window name and language code in an ordered map, and answers
 * lookups with a fallback to the Italian table, then to a shared empty string. The built-in store
 * is filled once, on first use, by AddReaderTables. The user's language comes from the options
 * value, trimmed and lower-cased before it is compared.
 */
#include "lang/LanguageStore.h"

#include "lang/LanguageTable.h"
#include "platform/Options.h"

namespace morvell::lang {

namespace {

// Cuts blanks, tabs, CR and LF from both ends; text made only of these gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

const LanguageStore& LanguageStore::Builtin() {
    // A function-local static: the tables are built on the first call only, and later calls share
    // the same store.
    static const LanguageStore store = [] {
        LanguageStore s;
        AddReaderTables(s);
        return s;
    }();
    return store;
}

void LanguageStore::Add(const std::string& window, const std::string& language, std::string table) {
    m_tables[{AsciiLower(window), language}] = std::move(table);
}

bool LanguageStore::Has(const std::string& window, const std::string& language) const {
    return m_tables.count({AsciiLower(window), language}) != 0;
}

const std::string& LanguageStore::Table(const std::string& window, const std::string& language) const {
    static const std::string none;
    if (auto it = m_tables.find({AsciiLower(window), language}); it != m_tables.end()) return it->second;
    // Fallback to the Italian table; when `language` is already Italian this repeats the first
    // lookup.
    if (auto it = m_tables.find({AsciiLower(window), kItalian}); it != m_tables.end()) return it->second;
    // `none` is static so the returned reference stays valid after the call.
    return none;
}

std::vector<std::string> LanguageStore::Windows(const std::string& language) const {
    std::vector<std::string> windows;
    for (const auto& [key, table] : m_tables)
        if (key.second == language) windows.push_back(key.first);
    return windows;
}

std::string LanguageOfOption(const std::string& optionValue) {
    // For example " EN " becomes "en" and gives English, while "fr" or an empty value gives
    // Italian.
    return AsciiLower(Trim(optionValue)) == kOptionEnglish ? kEnglish : kItalian;
}

std::string CurrentLanguage() { return LanguageOfOption(options::ReadOption(kOptLanguage)); }

} // namespace morvell::lang
