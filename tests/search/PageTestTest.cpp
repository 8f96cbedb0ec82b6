/*
 * Checks how a page's stored text stream becomes the folded plain text that searches run on, how
 * PageTest weighs its four words against that text, and how the ebook-wide helpers walk pages and
 * keywords. AppendSearchText comes first: its output is what PageTest::MatchesText reads, and
 * MatchesText returns the word it found or an empty string. The fixture tests build a TOVKset in
 * memory through SearchTest, then drive ForEachMatchingPage, ContinueInEbook and the keyword
 * functions over it. Case tables carry a label or the inputs into each failure message, so a
 * failing row names itself.
 */
#include "SearchFixture.h"

#include "platform/AnsiCase.h"
#include "search/EbookSearch.h"
#include "search/PageTest.h"

#include <gmock/gmock.h>

namespace morvell::test {
namespace {

using ::testing::ElementsAre;

// The windows-1252 folding table, shared by most tests here; a different table is passed only
// where a test is about another code page.
const AnsiCase& Latin() { return AnsiCase::For("windows-1252"); }
// The two option sets differ only in the second check. Nearly every test uses the case-folding
// one.
const TQzSearchTypes kIgnoreCase = TQzSearchTypes::FromChecks(false, true);
const TQzSearchTypes kMatchCase = TQzSearchTypes::FromChecks(false, false);

// Wraps AppendSearchText in a fresh string so each call returns just its own text, since the
// function appends to what it is given. The defaults are folding, current markup and windows-1252.
std::string Plain(std::string_view stream, TQzSearchTypes options = kIgnoreCase, bool oldMarkup = false) {
    std::string out;
    AppendSearchText(out, stream, oldMarkup, options, Latin());
    return out;
}

// Each paragraph start adds "\r\n", tags are dropped, and the text is folded. For example, "<Z S0
// >Hello <Y ...>World<Z S1 >Two" gives "\r\nhello world\r\ntwo".
TEST(SearchText, IsTheTextBetweenTagsWithParagraphBreaks) {
    struct Case {
        const char* what;
        std::string stream;
        std::string plain;
    };
    // The 0-byte case is built with an explicit length of 23 (11 + 1 + 11 bytes) so the bytes
    // after the 0 stay in the stream. "Hello world" yields nothing, while the two-byte "Ab" is
    // still folded to "ab".
    const Case cases[] = {
        {"runs and paragraphs", "<Z S0 >Hello <Y c000000 F\"Arial\" s10 >World<Z S1 >Two",
         "\r\nhello world\r\ntwo"},
        {"links leave their text", "<Z S0 >see <$00000003>there<%>.", "\r\nsee there."},
        {"blocks are left out", "<Z S0 >a<D x>hidden<d>b<F y>gone<f>c<R z>no<r>d", "\r\nabcd"},
        {"a block without its end takes the rest", "<Z S0 >a<R z>never closed", "\r\na"},
        {"a tag without its end takes the rest", "<Z S0 >a<Y c0", "\r\na"},
        {"references decode, then fold", "<Z S0 >CAF&Eacute; &amp; &#201;T&#201;", "\r\ncaf\xE9 & \xE9t\xE9"},
        {"the text ends at its 0 byte", std::string("<Z S0 >kept\0<Z S0 >lost", 23), "\r\nkept"},
        {"not a paragraph stream", "Hello world", ""},
        {"a stream too short to tell", "Ab", "ab"},
    };
    // Each case is checked with the default folding options, so every expected text is lower case.
    for (const Case& c : cases) EXPECT_EQ(Plain(c.stream), c.plain) << c.what;
    // With case kept, the letters stay as written, and the decoded reference stays a capital byte
    // instead of being folded.
    EXPECT_EQ(Plain("<Z S0 >CaF&Eacute;", kMatchCase), "\r\nCaF\xC9");
    // Old markup: every tag is skipped alone, blocks and paragraph starts included.
    EXPECT_EQ(Plain("<Z S0 >a<D>b<d>c<Z S0 >d", kIgnoreCase, true), "abcd");
}

// The word combinations, as the four fields of the window are filled.
TEST(PageTest, CombinesTheFourFields) {
    // Each row gives the four words, the text to test, and the word MatchesText should report,
    // which is empty when the page does not match.
    struct Case {
        SearchWords words;
        std::string text;
        std::string result;
    };
    // Taken together, the rows have the first field matching on its own and the second field
    // required alongside it. The third and fourth fields count only together, or as a lone
    // or-word. The word reported is the first field's word when it is present: with "a" and "b"
    // against "b then a", the result is "a" even though "b" comes first in the text.
    const Case cases[] = {
        {{"", "", "", ""}, "anything", ""},
        {{"x", "", "", ""}, "a x b", "x"},
        {{"", "x", "", ""}, "a x b", "x"},    // word 2 alone moves up
        {{"", "", "a", "b"}, "a and b", "a"}, // or-pair alone becomes the and-pair
        {{"", "", "a", "b"}, "only a", ""},
        {{"a", "", "", "b"}, "only b", "b"}, // the lone fourth word becomes the or-word
        {{"a", "", "", "b"}, "a first", "a"},
        {{"a", "b", "", ""}, "a without", ""},
        {{"a", "b", "", ""}, "b then a", "a"},
        {{"x", "", "y", ""}, "just y", "y"},
        {{"x", "", "y", "z"}, "y without", ""},
        {{"x", "", "y", "z"}, "z and y", "y"},
        {{"", "", "", "b"}, "b", ""},          // the fourth field alone finds nothing
        {{"car", "", "", ""}, "scars", "car"}, // a plain substring test, never whole words
    };
    for (const Case& c : cases) {
        // Every row gets a fresh PageTest built with both checks set. Even with the first check
        // on, the "car" in "scars" row still matches.
        PageTest test(c.words, TQzSearchTypes::FromChecks(true, true), Latin());
        // The four fields are printed joined by bars, so a failure shows which combination broke.
        EXPECT_EQ(test.MatchesText(c.text), c.result)
            << c.words.w1 << "|" << c.words.a1 << "|" << c.words.o << "|" << c.words.a2 << " in " << c.text;
    }
}

// The word is given in capitals and folded once at construction. The word reported back is the
// folded form, whether the page wrote the letter as a reference or as a raw byte.
TEST(PageTest, FoldsCaseInTheEbooksCodePageUnlessAskedToMatch) {
    PageTest folded({"CITT\xC0", "", "", ""}, kIgnoreCase, Latin());
    EXPECT_EQ(folded.MatchesText(Plain("<Z S0 >la citt&agrave;")), "citt\xE0");
    EXPECT_EQ(folded.MatchesText(Plain("<Z S0 >LA CITT\xC0")), "citt\xE0");
    PageTest exact({"CITT\xC0", "", "", ""}, kMatchCase, Latin());
    // The text must be built with the same options as the PageTest. Here it keeps its lower-case
    // bytes, so the capital word does not match.
    EXPECT_EQ(exact.MatchesText(Plain("<Z S0 >la citt\xE0", kMatchCase)), "");
    EXPECT_EQ(exact.MatchesText(Plain("<Z S0 >LA CITT\xC0", kMatchCase)), "CITT\xC0");
    // Cyrillic folds in its own code page.
    const AnsiCase& cyrillic = AnsiCase::For("windows-1251");
    // The same code page table is passed to both AppendSearchText and PageTest. Text and word are
    // then folded by the same rules.
    std::string text;
    AppendSearchText(text, "<Z S0 >\xC3\xCE\xD0\xCE\xC4", false, kIgnoreCase, cyrillic);
    EXPECT_EQ(PageTest({"\xE3\xEE\xF0\xEE\xE4", "", "", ""}, kIgnoreCase, cyrillic).MatchesText(text),
              "\xE3\xEE\xF0\xEE\xE4");
}

// Runs very long words, all-space words and every high byte through all nine windows code pages.
// The aim is to check that each call returns and gives the expected word.
TEST(PageTest, SurvivesHostileWords) {
    const std::string huge(10000, 'w');
    const std::string separators(500, ' ');
    std::string high;
    // Every byte from 0x80 to 0xFF once, in order.
    for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
    for (const char* cs : {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                           "windows-1255", "windows-1256", "windows-1257", "windows-1258"}) {
        const AnsiCase& fold = AnsiCase::For(cs);
        std::string text;
        // The text is the folded high bytes, one space, then a run of 10000 letters.
        AppendSearchText(text, "<Z S0 >" + high + " " + huge, false, kIgnoreCase, fold);
        // The 10000-letter word is found and returned whole.
        EXPECT_EQ(PageTest({huge, "", "", ""}, kIgnoreCase, fold).MatchesText(text), huge) << cs;
        // The second field, 500 spaces, is never in the text (the text has a single space), so the
        // pair fails even though the first word is there.
        EXPECT_EQ(PageTest({high, separators, "", ""}, kIgnoreCase, fold).MatchesText(text), "") << cs;
        // A word that is already in lower case, passed through the table's own Lower, is found and
        // returned unchanged.
        EXPECT_EQ(PageTest({fold.Lower(high), "", "", ""}, kIgnoreCase, fold).MatchesText(text),
                  fold.Lower(high));
    }
}

// Empty subclass so TEST_F can use the in-memory ebook of SearchTest.
class EbookSearchTest : public SearchTest {};

TEST_F(EbookSearchTest, PagesTestTheirOwnTextOnly) {
    // Page 0 is the header page. Its index is then given as both header and footer of page 1.
    const std::int32_t header = AddPage("Header", "<Z S0 >banner").Index();
    AddPage("With header", "<Z S0 >body text", header, header);
    // Setting byte 195 to 1, instead of the 2 that AddPage writes, makes this an old-markup page.
    // The "banner" inside its <D> block is therefore kept and found.
    AddPage("Old markup", "<Z S0 >x<D>banner<d>").Record().SetU8(195, 1);
    // Page 3 has no text and page 4 is not a paragraph stream. Neither matches, although page 4's
    // raw bytes contain "banner".
    AddPage("No text", "");
    AddPage("Not a stream", "banner in plain text");
    PageTest test({"banner", "", "", ""}, kIgnoreCase, Latin());
    std::vector<std::int32_t> pages;
    // The callback records the index of each page that matches, in the order visited.
    ForEachMatchingPage(doc, test, [&](const EbookHit& hit) { pages.push_back(hit.page); });
    // The header page matches on its own; the page that shows it as its header does not.
    EXPECT_THAT(pages, ElementsAre(0, 2));
}

// Page 3 is an empty slot added directly with status 3. Pages 0, 2 and 4 contain the word in mixed
// case.
TEST_F(EbookSearchTest, ContinueNeverTestsTheCurrentPageAndStopsAtTheEnd) {
    AddPage("0", "<Z S0 >Word");
    AddPage("1", "<Z S0 >nothing");
    AddPage("2", "<Z S0 >a WORD");
    Add(K::testoHtml, 3); // an empty slot
    AddPage("4", "<Z S0 >other word");
    PageTest test({"word", "", "", ""}, kIgnoreCase, Latin());
    struct Step {
        std::int32_t from;
        std::optional<std::int32_t> to;
    };
    // Each step asks for the next match after "from". From -2 it finds page 0. From 0 it skips
    // page 0 itself and page 1 to reach 2. From 2 it skips the empty slot to reach 4. From 4, or
    // from 99 past the end, nothing is found and the search does not wrap.
    for (const Step& s :
         {Step{-2, 0}, Step{0, 2}, Step{2, 4}, Step{4, std::nullopt}, Step{99, std::nullopt}}) {
        const auto hit = ContinueInEbook(doc, s.from, test);
        ASSERT_EQ(hit.has_value(), s.to.has_value()) << "from " << s.from;
        if (hit) {
            EXPECT_EQ(hit->page, *s.to);
            // The reported word is the folded search word, even for page 2, whose text has it in
            // capitals.
            EXPECT_EQ(hit->word, "word");
        }
    }
    // With all four fields empty, nothing matches, even though every non-empty page is searched
    // from -1.
    PageTest nothing({"", "", "", ""}, kIgnoreCase, Latin());
    EXPECT_FALSE(ContinueInEbook(doc, -1, nothing));
}

// Keyword indices follow the order added: zebra 0, Cat 1, the free "-" slot 2, caravan 3, the last
// one 4.
TEST_F(EbookSearchTest, KeywordsAreSortedAndFindTheirPages) {
    const std::int32_t zebra = AddKeyword("zebra").Index();
    const std::int32_t cat = AddKeyword("Cat").Index();
    AddKeyword("-"); // a free slot
    const std::int32_t caravan = AddKeyword("caravan").Index();
    const std::int32_t other = AddKeyword("\xC0 la carte").Index();
    // Only slot 20 holds cat, which shows that the last of the twenty slots is read.
    std::vector<std::int32_t> twenty(20, -1);
    twenty[19] = cat;
    // Page 0 lists cat twice, yet it appears once in cat's page list.
    AddPage("p0", "<Z S0 >", -1, -1, {zebra, cat, cat});
    AddPage("p1", "<Z S0 >", -1, -1, twenty);
    AddPage("p2", "<Z S0 >", -1, -1, {caravan});
    // Offset 185 is the text length, where a 21st slot would be.
    AddPage("p3", "<Z S0 >").Record().SetI32(185, zebra);

    // The sort ignores case, so "caravan" comes before "Cat". The free "-" slot is left out, and
    // the entry starting with a high byte sorts after the ASCII ones.
    const auto keywords = SortedKeywords(doc, Latin());
    std::vector<std::string> texts;
    for (const auto& k : keywords) texts.push_back(k.text);
    EXPECT_THAT(texts, ElementsAre("caravan", "Cat", "zebra", "\xC0 la carte"));
    // Page 3 does not count for zebra, because its value lies beyond the twentieth slot.
    EXPECT_THAT(PagesWithKeyword(doc, cat), ElementsAre(0, 1));
    EXPECT_THAT(PagesWithKeyword(doc, zebra), ElementsAre(0));
    EXPECT_TRUE(PagesWithKeyword(doc, other).empty());
    // The result is indexed by keyword index, not by position in the sorted list.
    const auto byKeyword = PagesByKeyword(doc);
    EXPECT_THAT(byKeyword[static_cast<std::size_t>(cat)], ElementsAre(0, 1));

    // FindByPrefix returns a position in the sorted list. "Ca" gives 0 because caravan is the
    // first entry with that prefix. "CAT" gives 1 because case is ignored. The lower-case high
    // byte finds the entry at 3. An unknown prefix gives -1, and so does an empty one.
    EXPECT_EQ(FindByPrefix(keywords, "Ca", Latin()), 0);
    EXPECT_EQ(FindByPrefix(keywords, "CAT", Latin()), 1);
    EXPECT_EQ(FindByPrefix(keywords, "\xE0", Latin()), 3);
    EXPECT_EQ(FindByPrefix(keywords, "dog", Latin()), -1);
    EXPECT_EQ(FindByPrefix(keywords, "", Latin()), -1);
}

} // namespace
} // namespace morvell::test
