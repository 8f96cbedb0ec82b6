#include "platform/AnsiCase.h"

#include <gtest/gtest.h>

namespace morvell::test {
namespace {

TEST(AnsiCase, FoldsTheCapitalsOfEachCodePage) {
    struct Case {
        const char* charSet;
        std::string upper, lower;
    };
    const Case cases[] = {
        {"iso-8859-1", "CITT\xC0 \xC9T\xC9", "citt\xE0 \xE9t\xE9"},
        // The Windows letters in 0x80-0x9F: Š Œ Ž and Ÿ, whose small form is 0xFF.
        {"windows-1252", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
        {"windows-1250", "\xA3\xD3\x8A", "\xB3\xF3\x9A"},                           // Ł Ó Š
        {"windows-1251", "\xC3\xCE\xD0\xCE\xC4 \xA8", "\xE3\xEE\xF0\xEE\xE4 \xB8"}, // ГОРОД Ё
        {"windows-1253", "\xD9\xA2", "\xF9\xDC"},                                   // Ω Ά
        {"windows-1254", "\xDD\xD0", "i\xF0"},                                      // İ Ğ
        {"something-else", "\xC0", "\xE0"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiCase::For(c.charSet).Lower(c.upper), c.lower) << c.charSet;
}

TEST(AnsiCase, LeavesCharactersWithoutASmallFormAndIsStable) {
    const AnsiCase& latin = AnsiCase::For("windows-1252");
    EXPECT_EQ(latin.Lower("\xD7\xDF\xF7 1-2"), "\xD7\xDF\xF7 1-2");         // × ß ÷
    EXPECT_EQ(AnsiCase::For("windows-1255").Lower("\xE0\xE1"), "\xE0\xE1"); // Hebrew has no case
    // Every byte of every code page folds to a byte that folds to itself.
    for (const char* cs : {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                           "windows-1255", "windows-1256", "windows-1257", "windows-1258"}) {
        const AnsiCase& fold = AnsiCase::For(cs);
        for (int b = 0; b < 256; ++b) {
            const char once = fold.Lower(static_cast<char>(b));
            EXPECT_EQ(fold.Lower(once), once) << cs << " byte " << b;
        }
    }
}

} // namespace
} // namespace morvell::test
