// Language tables: value escapes, key lookup, code-page tables, and the reader's own tables.
#include "lang/LanguageTable.h"
#include "lang/LanguageStore.h"

#include "platform/Options.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace morvell::lang {
namespace {

TEST(LanguageTable, UnescapesValues) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain text", "plain text"},
        {"due\xC2\xA7!righe", "due\r\nrighe"},
        {"\xC2\xA7\xC2\xA7", "\xC2\xA7"},
        {"\xC2\xA7x", "x"},
        {"\xC2\xA7\xC3\xA8", "\xC3\xA8"}, // a sign before a two-byte letter keeps the whole letter
        {"E''", "E'"},
        {"'''", "''"},
        {"l'ultimo", "l'ultimo"},
        {"\xC2\xA7\xC2\xA7!", "\xC2\xA7!"},
        {"fine\xC2\xA7", "fine"},
        {"\xA7!", "\xA7!"}, // a lone code-page byte is not the sign in a UTF-8 table
    };
    // The two-byte sign followed by "!" becomes CRLF, and a doubled sign becomes one sign. Before
    // any other character the sign is dropped and the character kept; a trailing sign is dropped.
    // A doubled apostrophe becomes one, so "'''" keeps two, while a single apostrophe stays.
    // Escapes are read left to right: in the sign, sign, "!" case the pair collapses first, so the
    // "!" is left as it is.
    for (const auto& c : cases) EXPECT_EQ(UnescapeValue(c.in), c.out) << c.in;

    EXPECT_EQ(
        UnescapeValue("E' possibile definire l'ordine in cui le pagine verranno stampate, anche tramite "
                      "capitoli.\xC2\xA7!Questo ordine viene salvato, e serve anche come tabella contenuti "
                      "per WinHelp e HtmlHelp."),
        "E' possibile definire l'ordine in cui le pagine verranno stampate, anche tramite capitoli.\r\n"
        "Questo ordine viene salvato, e serve anche come tabella contenuti per WinHelp e HtmlHelp.");
}

TEST(LanguageTable, FindsValuesByKeyLine) {
    // Matching works with CRLF and bare LF line ends alike.
    const LanguageTable t("*_*Label2_Caption\r\n"
                          " Testo\r\n"
                          "*_*label2_caption\r\n"
                          " second copy\r\n"
                          "*_*empty_caption\r\n"
                          "\r\n"
                          "*_*nolead_caption\n"
                          "Xvalue\n"
                          "*_.rgparti_items*count\r\n"
                          " 2\r\n"
                          "*_*last_caption");
    EXPECT_EQ(t.Value("_", "label2_caption"), "Testo") << "first key line wins, any case";
    // Text("LABEL2", "caption") finds the same key line as Value("_", "label2_caption"): section
    // "_", with name and property joined by an underscore.
    EXPECT_EQ(t.Text("LABEL2", "caption"), "Testo");
    EXPECT_EQ(t.Text("empty", "caption"), "") << "an empty value line is an empty text";
    // The value line's first character is removed whether it is a blank or not.
    EXPECT_EQ(t.Text("nolead", "caption"), "value") << "the leading character goes whatever it is";
    // ListSection("RGParti", "Items") matches the key line "*_.rgparti_items*count".
    EXPECT_EQ(t.Value(LanguageTable::ListSection("RGParti", "Items"), "count"), "2");
    EXPECT_EQ(t.Text("last", "caption"), std::nullopt) << "a key on the last line has no value";
    EXPECT_EQ(t.Text("missing", "caption"), std::nullopt);
    // Lines are not read in pairs: the first line equal to the key is its key line, and the
    // line after it is the value, whatever it looks like.
    const LanguageTable shifted("*_*a_caption\r\n*_*b_caption\r\n x\r\n");
    EXPECT_EQ(shifted.Text("a", "caption"), "_*b_caption");
    EXPECT_EQ(shifted.Text("b", "caption"), "x");
}

TEST(LanguageTable, NumbersReadAsZeroWhenTheyDoNotParse) {
    const struct {
        const char* in;
        std::int32_t out;
    } cases[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"+4", 4},
                 {"", 0},    {"x1", 0},  {"3x", 0},  {"99999999999", 0}};
    // Blanks around the number and a leading sign are accepted. Trailing junk, an empty string,
    // and a value past the 32-bit range all give 0.
    for (const auto& c : cases) EXPECT_EQ(TableNumber(c.in), c.out) << c.in;
}

TEST(LanguageTable, CodePageTablesAreConvertedFirst) {
    // windows-1252: "§" is A7, "è" is E8.
    const LanguageTable t =
        LanguageTable::FromCodePage("*_*l_caption\r\n Pi\xE8\xA7!gi\xA7\xA7\r\n", "windows-1252");
    // The bytes are converted to UTF-8 before unescaping. E8 becomes the two-byte letter, A7 then
    // "!" becomes CRLF, and A7 A7 becomes one sign.
    EXPECT_EQ(t.Text("l", "caption"), "Pi\xC3\xA8\r\ngi\xC2\xA7");
}

TEST(LanguageStore, ChoosesTheLanguageFromTheOptions) {
    const struct {
        const char* option;
        const char* language;
    } cases[] = {{"", kItalian},     {"it", kItalian}, {"en", kEnglish},
                 {" EN ", kEnglish}, {"fr", kItalian}, {"english", kItalian}};
    // Options are trimmed and compared ignoring case. Only "it" and "en" are recognised, and
    // anything else, even "english", gives Italian.
    for (const auto& c : cases) EXPECT_EQ(LanguageOfOption(c.option), c.language) << c.option;

    // TempHome gives the test its own option store. Italian holds until the option is written.
    test::TempHome home;
    EXPECT_EQ(CurrentLanguage(), kItalian);
    options::WriteOption(kOptLanguage, "en");
    EXPECT_EQ(CurrentLanguage(), kEnglish);
}

TEST(LanguageStore, FallsBackToItalian) {
    LanguageStore s;
    s.Add("FOnly", kItalian, "*_*a_caption\r\n Solo\r\n");
    s.Add("FBoth", kItalian, "it");
    s.Add("FBoth", kEnglish, "en");
    // Window names ignore case. A window without an English table falls back to the Italian one,
    // and an unknown window gives an empty table.
    EXPECT_EQ(s.Table("fonly", kEnglish), "*_*a_caption\r\n Solo\r\n");
    EXPECT_EQ(s.Table("FBOTH", kEnglish), "en");
    EXPECT_EQ(s.Table("nowhere", kEnglish), "");
}

// The tables are hand-written text: every key line must be followed by a value line with its
// leading blank, no key may be given twice, and both languages must cover the same keys.
TEST(ReaderTables, AreWellFormedAndCoverTheSameKeysInBothLanguages) {
    const LanguageStore& store = LanguageStore::Builtin();
    const auto windows = store.Windows(kItalian);
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows, store.Windows(kEnglish));
    for (const std::string& window : windows) {
        std::set<std::string> keysOf[2];
        // slot 0 collects the Italian keys and slot 1 the English ones, following the order of the
        // language list.
        int slot = 0;
        for (const char* language : {kItalian, kEnglish}) {
            const LanguageTable t(store.Table(window, language));
            const auto& lines = t.Lines();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Blank lines between entries are allowed.
                if (lines[i].empty()) continue;
                ASSERT_EQ(lines[i].front(), '*')
                    << window << "/" << language << " line " << i << ": " << lines[i];
                ASSERT_LT(i + 1, lines.size()) << window << "/" << language << ": " << lines[i];
                // Advancing i here consumes the value line, so lines[i - 1] below is its key line.
                const std::string& value = lines[++i];
                ASSERT_TRUE(!value.empty() && value.front() == ' ')
                    << window << "/" << language << ": " << value;
                EXPECT_TRUE(keysOf[slot].insert(lines[i - 1]).second) << window << ": twice " << lines[i - 1];
                // The check is for upper-case letters in the key line.
                EXPECT_EQ(lines[i - 1].find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
                    << "keys are written in lower case: " << lines[i - 1];
            }
            ++slot;
        }
        // Each window must define the same key set in both languages.
        EXPECT_EQ(keysOf[0], keysOf[1]) << window;
    }
}

} // namespace
} // namespace morvell::lang
