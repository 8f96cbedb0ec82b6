// ovktool keywords, search and find on ebooks written with the builder.
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using morvell::test::RunResult;
using morvell::test::TempDir;
using nlohmann::json;

// Every verb runs with the fixture's TempDir as its directory.
RunResult Ovktool(const std::vector<std::string>& args, const TempDir& dir) {
    return morvell::test::RunProgram("ovktool", args, dir);
}

// Splits output into lines and parses each one as its own JSON value; empty output gives an empty
// vector, and a line that is not JSON throws and fails the test.
std::vector<json> Lines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// SetUp rebuilds the five-page ebook for every test in a new TempDir, and path holds its file for
// the verbs to read.
class SearchVerbs : public ::testing::Test {
protected:
    // Pages: 0 cover, 1 header page, 2 with header and a table, 3 Città in capitals, 4 free.
    void SetUp() override {
        ovkbuild::Builder b;
        // The keywords are added as zebra, Cat, caravan, but the keywords test expects caravan,
        // Cat, zebra, so the output order is not the order of insertion.
        const std::int32_t zebra = ovkbuild::AddKeyword(b, "zebra");
        const std::int32_t cat = ovkbuild::AddKeyword(b, "Cat");
        const std::int32_t car = ovkbuild::AddKeyword(b, "caravan");
        // Twenty keyword slots for page 2, all empty except the last, which holds caravan; that is
        // why caravan lists page 2 only.
        std::vector<std::int32_t> slots(20, -1);
        slots[19] = car;
        ovkbuild::AddPage(b, "Cover", "<Z S0 >Welcome, see the car.", {zebra, cat});
        ovkbuild::AddPage(b, "Header", "<Z S0 >banner car");
        ovkbuild::Record table;
        table.U8(4, 1).U8(93, 1).U8(94, 2);
        b.AddRecord(morvell::TOggettiHel::tabellaHtml, table);
        ovkbuild::AddPage(b, "Table",
                          "<Z S0 >first<Z S0 >x<$08000000><Z S0 >a car<T><Z S0 >cars<T> car after", slots);
        // Sets field 231 of page 2 to 1, the index of the Header page.
        b.RecordAt(morvell::TOggettiHel::testoHtml, 2).I32(231, 1);
        // The text holds a non-ASCII capital, so it goes through the builder's Encode instead of
        // being stored as a raw literal.
        ovkbuild::AddPage(b, "Capitals", b.Encode("<Z S0 >CITTÀ E CAR"));
        ovkbuild::AddPage(b, "Free", "<Z S0 >car");
        // Byte 4 of the Free page becomes 3; the search test expects this page never to be listed,
        // although its text is "car".
        b.RecordAt(morvell::TOggettiHel::testoHtml, 4).U8(4, 3);
        path = (dir / "s.ovk").string();
        b.Write(path);
    }
    TempDir dir;
    std::string path;
};

TEST_F(SearchVerbs, KeywordsInTheWindowsOrderWithTheirPages) {
    RunResult r = Ovktool({"keywords", path}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(json::parse(r.out), json::parse(R"([{"keyword": "caravan", "pages": [2]},
                                                  {"keyword": "Cat", "pages": [0]},
                                                  {"keyword": "zebra", "pages": [0]}])"));
}

TEST_F(SearchVerbs, SearchListsPagesAndContinuesFromAPage) {
    RunResult all = Ovktool({"search", path, "--w1", "CAR"}, dir);
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // The free page is not an entry; the table page matches on its own text, not its header's.
    EXPECT_EQ(Lines(all.out), (std::vector<json>{{{"page", 0}, {"word", "car"}},
                                                 {{"page", 1}, {"word", "car"}},
                                                 {{"page", 2}, {"word", "car"}},
                                                 {{"page", 3}, {"word", "car"}}}));
    // zebra is only a keyword and appears in no page text, so only the or-word città matches,
    // found in "CITTÀ" on page 3 because case is ignored by default.
    RunResult accent = Ovktool({"search", path, "--w1", "zebra", "--o", "città", "--whole"}, dir);
    EXPECT_EQ(Lines(accent.out), (std::vector<json>{{{"page", 3}, {"word", "città"}}}));
    // With --case, lower-case città no longer matches the capitals, so nothing is printed.
    RunResult exact = Ovktool({"search", path, "--w1", "città", "--case"}, dir);
    EXPECT_EQ(exact.out, "");
    RunResult pair = Ovktool({"search", path, "--a1", "welcome", "--a2", "banner"}, dir);
    // Word 2 alone moves up to word 1, word 4 alone becomes the or-word: welcome or banner.
    EXPECT_EQ(Lines(pair.out),
              (std::vector<json>{{{"page", 0}, {"word", "welcome"}}, {{"page", 1}, {"word", "banner"}}}));

    struct Step {
        const char* from;
        json expected;
    };
    // --from starts after the given page. From -5 the first hit is page 0, and from 0 it is page
    // 1. From 3, the last matching page, the search reports wrapped with a null page instead of
    // starting over.
    const Step steps[] = {
        {"-5", {{"page", 0}, {"word", "car"}}},
        {"0", {{"page", 1}, {"word", "car"}}},
        {"3", {{"page", nullptr}, {"wrapped", true}}},
        {"99999999999999999999", {{"page", nullptr}, {"wrapped", true}}},
    };
    for (const Step& s : steps) {
        RunResult r = Ovktool({"search", path, "--w1", "car", "--from", s.from}, dir);
        // The 20-digit value has to be rejected as a usage error (exit 2) rather than clamped, so
        // its case is told apart by length.
        if (std::string(s.from).size() > 18) {
            EXPECT_EQ(r.exitCode, 2) << "a 20-digit page is not a number";
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Lines(r.out), std::vector<json>{s.expected}) << "from " << s.from;
    }
}

// find prints where the Nth repeat of a word falls on one page. Page 2 has three matches, so
// repeat 4 gives null and repeat 5 starts again at the first.
TEST_F(SearchVerbs, FindGivesTheMatchOfTheNthRepeat) {
    struct Case {
        std::vector<std::string> args;
        json expected;
    };
    // Page 2 holds the header paragraph first; the table's cells come before " car after".
    const Case cases[] = {
        {{"2", "car"}, {{"paragraph", 0}, {"start", 2}, {"length", 3}}}, // in the first cell
        {{"2", "car", "--repeat", "2"}, {{"paragraph", 0}, {"start", 0}, {"length", 3}}},
        {{"2", "car", "--repeat", "3"}, {{"paragraph", 2}, {"start", 3}, {"length", 3}}},
        {{"2", "car", "--repeat", "4"}, nullptr},
        {{"2", "car", "--repeat", "5"}, {{"paragraph", 0}, {"start", 2}, {"length", 3}}},
        {{"2", "car", "--whole", "--repeat", "2"}, {{"paragraph", 2}, {"start", 3}, {"length", 3}}},
        {{"2", "banner"}, nullptr},
        {{"3", "città"}, {{"paragraph", 0}, {"start", 0}, {"length", 5}}},
        {{"3", "città", "--case"}, nullptr},
        {{"0", ""}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"find", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = Ovktool(args, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(json::parse(r.out), c.expected) << testing::PrintToString(c.args);
    }
    // Page 4 is the Free page, and find on it fails with exit 1, not with a null match.
    EXPECT_EQ(Ovktool({"find", path, "4", "car"}, dir).exitCode, 1);
    // Repeats count from 1, so 0 is a usage error.
    EXPECT_EQ(Ovktool({"find", path, "2", "car", "--repeat", "0"}, dir).exitCode, 2);
    EXPECT_EQ(Ovktool({"find", path, "x", "car"}, dir).exitCode, 2);
    EXPECT_EQ(Ovktool({"search", path, "--bogus"}, dir).exitCode, 2);
    EXPECT_EQ(Ovktool({"keywords", (dir / "missing.ovk").string()}, dir).exitCode, 1);
}

// Very long words, punctuation alone, malformed UTF-8 and a blank word with a large repeat count
// must all finish with exit 0.
TEST_F(SearchVerbs, HostileWordsEndQuietly) {
    const std::string huge(10000, 'c');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"search", path, "--w1", huge, "--a1", huge},
          std::vector<std::string>{"search", path, "--w1", " ,.;:!?", "--from", "0"},
          std::vector<std::string>{"search", path, "--w1", "\xC3\xA8\xE2\x82\xAC\xFF\xFE"},
          std::vector<std::string>{"find", path, "2", huge, "--whole"},
          std::vector<std::string>{"find", path, "2", "  ", "--repeat", "1000"}}) {
        RunResult r = Ovktool(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

} // namespace
