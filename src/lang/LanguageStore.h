#pragma once
// The language tables the program carries: one table per window and language. A window asks
// for its own table (by its name) in the language the user chose with the options value
// "Language": "it" (the default) or "en". Italian is the language the reader is written in;
// the English tables are there so that a reader who does not speak Italian can find the menus.
// Message boxes are not windows with tables: they keep their own texts in every language.

#include <map>
#include <string>
#include <vector>

namespace morvell::lang {

// Language codes of the store.
inline constexpr const char* kItalian = "ita";
inline constexpr const char* kEnglish = "eng";
// Options value naming the language, and its two values.
inline constexpr const char* kOptLanguage = "Language";
inline constexpr const char* kOptionItalian = "it";
inline constexpr const char* kOptionEnglish = "en";

class LanguageStore {
public:
    // The reader's own tables.
    static const LanguageStore& Builtin();

    // Window names match without regard to case; a later table for the same pair replaces one.
    void Add(const std::string& window, const std::string& language, std::string table);
    // The table of `window` in `language`; when that language has none, the Italian one; empty
    // text when the window has no table at all.
    const std::string& Table(const std::string& window, const std::string& language) const;
    bool Has(const std::string& window, const std::string& language) const;
    // Windows with a table in `language`, in lower case.
    std::vector<std::string> Windows(const std::string& language) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> m_tables; // (window lower, language)
};

// Store code of an options value: "en" (any case, blanks around it allowed) is English,
// everything else Italian.
std::string LanguageOfOption(const std::string& optionValue);
// The language the user chose, read from the options store on every call.
std::string CurrentLanguage();

// Fills `store` with the tables of the reader's windows (ReaderTables.cpp).
void AddReaderTables(LanguageStore& store);

} // namespace morvell::lang
