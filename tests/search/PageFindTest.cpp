#include "SearchFixture.h"

#include "platform/AnsiCase.h"
#include "search/PageFind.h"
#include "text/TOVKparag.h"
#include "text/TextModel.h"

#include <gmock/gmock.h>

namespace morvell::test {
namespace {

const AnsiCase& Latin() { return AnsiCase::For("windows-1252"); }

TEST(FindInText, WholeWordsEndAtSeparatorsOnly) {
    struct Case {
        std::string text;
        int from;
        bool whole;
        int at;
    };
    const Case cases[] = {
        {"cars", 0, true, -1},   {"scar", 0, true, -1},    {"car.", 0, true, 0},
        {"(car)", 0, true, 1},   {"car\xE8", 0, true, -1}, // è is a letter
        {"\tcar", 0, true, -1},                            // control characters are word characters too
        {"a~car@b", 0, true, 2}, {"scar car", 0, true, 5}, // the first whole occurrence, not the first
                                                           // occurrence
        {"scar", 0, false, 1},   {"car car", 1, false, 4}, // from the start position on
        {"car", 3, false, -1},                             // a start past the text finds nothing
        {"ca", 0, false, -1},                              // a word longer than what is left
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInText(c.text, "car", c.from, c.whole), c.at) << c.text << " from " << c.from;
    EXPECT_EQ(FindInText("anything", "", 0, false), -1);
}

struct Hit {
    bool found;
    int depth; // 0 the page's box, 1 a cell of a table in it …
    int paragraph, start, length;
    bool operator==(const Hit&) const = default;
};

void PrintTo(const Hit& h, std::ostream* os) {
    *os << (h.found ? "hit" : "miss") << " depth " << h.depth << " (" << h.paragraph << ", " << h.start
        << ", " << h.length << ")";
}

class PageFindTest : public SearchTest {
protected:
    static Hit Of(const FindResult& r) {
        return {r.found, r.box ? r.box->Depth() : -1, r.paragraph, r.start, r.length};
    }
    std::vector<Hit> Repeat(TOVKoggetto& page, const std::string& word, int times,
                            TQzSearchTypes options = TQzSearchTypes::FromChecks(false, true)) {
        SearchablePage searchable(page);
        PageFindSession session(searchable);
        std::vector<Hit> hits;
        for (int i = 0; i < times; ++i) hits.push_back(Of(session.FindNext(word, options, Latin())));
        return hits;
    }
};

TEST_F(PageFindTest, RepeatsContinueAfterTheMatchAndStartOverAfterAMiss) {
    TOVKoggetto& page = AddPage("p", "<Z S0 >Dog and dog<Z S0 >no<Z S0 >hotdog");
    const auto hits = Repeat(page, "DOG", 5);
    EXPECT_EQ(hits[0], (Hit{true, 0, 0, 0, 3}));
    EXPECT_EQ(hits[1], (Hit{true, 0, 0, 8, 3}));
    EXPECT_EQ(hits[2], (Hit{true, 0, 2, 3, 3}));
    // The miss leaves the caret at the start of the last paragraph searched.
    EXPECT_EQ(hits[3], (Hit{false, 0, 2, 0, 0}));
    EXPECT_EQ(hits[4], hits[0]);
    const auto whole = Repeat(page, "dog", 3, TQzSearchTypes::FromChecks(true, false));
    EXPECT_EQ(whole[0], (Hit{true, 0, 0, 8, 3})); // "Dog" differs in case, "hotdog" is not a word
    EXPECT_FALSE(whole[1].found);
}

TEST_F(PageFindTest, HeaderAndFooterAreNeverSearched) {
    const std::int32_t header = AddPage("h", "<Z S0 >needle in the header").Index();
    const std::int32_t footer = AddPage("f", "<Z S0 >needle in the footer").Index();
    TOVKoggetto& page = AddPage("p", "<Z S0 >body<Z S0 >a needle", header, footer);
    const auto hits = Repeat(page, "needle", 2);
    // Paragraphs are counted as the reader's box holds them: header, body, footer.
    EXPECT_EQ(hits[0], (Hit{true, 0, 2, 2, 6}));
    EXPECT_FALSE(hits[1].found);
    EXPECT_EQ(hits[1].paragraph, 2);
}

TEST_F(PageFindTest, TableCellsComeBeforeTheRestOfTheirParagraph) {
    TOVKoggetto& table = AddTable(2, 2);
    const std::string cells = "<Z S0 >r1c1 key<T><Z S0 >r1c2<T><Z S0 >r2c1<Z S0 >second key<T><Z S0 >r2c2<T>";
    TOVKoggetto& page = AddPage("p", "<Z S0 >key first<Z S0 >before " + Tag(K::tabellaHtml, table.Index()) +
                                         cells + " key after<Z S0 >last key");
    const auto hits = Repeat(page, "key", 6);
    EXPECT_EQ(hits[0], (Hit{true, 0, 0, 0, 3}));
    EXPECT_EQ(hits[1], (Hit{true, 1, 0, 5, 3})); // cell 1, row 1
    EXPECT_EQ(hits[2], (Hit{true, 1, 1, 7, 3})); // cell 3 (row 2, column 1), its second paragraph
    EXPECT_EQ(hits[3], (Hit{true, 0, 1, 9, 3})); // then the paragraph that holds the table
    EXPECT_EQ(hits[4], (Hit{true, 0, 2, 5, 3}));
    EXPECT_FALSE(hits[5].found);
}

TEST_F(PageFindTest, FindFromTheTopAndEmptyWords) {
    TOVKoggetto& page = AddPage("p", "<Z S0 >one<Z S0 >two one");
    SearchablePage searchable(page);
    const TQzSearchTypes options = TQzSearchTypes::FromChecks(false, true);
    const FindResult top = FindInBoxes(searchable.Root(), "one", options, Latin(), std::nullopt);
    EXPECT_TRUE(top.found);
    EXPECT_EQ(top.paragraph, 0);
    // From a caret inside the first match, the search goes on with the character after it.
    const FindResult later =
        FindInBoxes(searchable.Root(), "one", options, Latin(), FindStart{&searchable.Root(), {0, 1}});
    EXPECT_EQ(later.paragraph, 1);
    EXPECT_EQ(later.start, 4);
    const FindResult none = FindInBoxes(searchable.Root(), "", options, Latin(), std::nullopt);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.box, nullptr);
}

TEST_F(PageFindTest, HostileWordsAndPagesEndQuietly) {
    TOVKoggetto& table = AddTable(2, 2);
    // The table nested in its own cells without end, and a cell list cut short.
    std::string nested = "<Z S0 >x";
    for (int i = 0; i < 100; ++i) nested += Tag(K::tabellaHtml, table.Index()) + "<Z S0 >deep";
    // The nested tags take the rest of the text into their (never ending) cells.
    TOVKoggetto& page = AddPage("p", "<Z S0 >" + std::string(3000, ' ') + "\xE8\xFF" + nested);
    for (const std::string& word :
         {std::string(10000, 'd'), std::string(40, ' '), std::string("\xFF"), std::string("deep")}) {
        const auto hits = Repeat(page, word, 3, TQzSearchTypes::FromChecks(true, true));
        EXPECT_EQ(hits.size(), 3u);
    }
    EXPECT_TRUE(Repeat(page, std::string(40, ' '), 1, TQzSearchTypes::FromChecks(false, true))[0].found);
    EXPECT_TRUE(Repeat(page, "\xC8\x9F", 1, TQzSearchTypes::FromChecks(false, true))[0].found); // È Ÿ fold
}

} // namespace
} // namespace morvell::test
