// ovktool rtf and txt: the bytes a copy of a page's body puts on the clipboard, with the page's
// table found through the page the reader shows.
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using morvell::TOggettiHel;
using morvell::test::RunResult;
using morvell::test::TempDir;
using namespace std::string_literals;

// Runs the built ovktool with the test folder and returns its exit code, stdout and stderr.
RunResult Ovktool(const std::vector<std::string>& args, const TempDir& dir) {
    return morvell::test::RunProgram("ovktool", args, dir);
}

class ExportVerbs : public ::testing::Test {
protected:
    // Page 0: a paragraph, a 1 x 2 table, a last paragraph. Page 1 is the header page of page 0,
    // whose paragraphs the body's positions leave out.
    void SetUp() override {
        ovkbuild::Builder b;
        ovkbuild::Record table;
        // The table record is built field by field and added before the pages. The <T> markers in
        // the body split the runs a and b into its two cells, as the tab and \cellx output below
        // show.
        table.U8(4, 2).U8(93, 1).U8(94, 2).U8(5, 0).U8(6, 0).I16(97, 50).I16(99, 50);
        b.AddRecord(TOggettiHel::tabellaHtml, table);
        // The NUL is appended after Encode so the page text ends in a 0 byte. The rtf test checks
        // that this byte never reaches the output.
        ovkbuild::AddPage(b, "Body",
                          b.Encode("<Z S0 >Caffè e {latte}<Z S0 >x<$08000000>"
                                   "<Z S0 >a<T><Z S0 >b<T><Z S0 >fine") +
                              '\0');
        ovkbuild::AddPage(b, "Header", "<Z S0 >testata\0"s);
        // Makes page 1 the header of page 0. Its text "testata" must stay out of every export of
        // the body.
        b.RecordAt(TOggettiHel::testoHtml, 0).I32(231, 1);
        path = (dir / "e.ovk").string();
        b.Write(path);
    }
    TempDir dir;
    std::string path;
};

// Positions are paragraph:character. In "Caffè", 0:2 to 0:5 gives "ffè", counting è as one
// character. Table cells are joined by a tab, and --from alone runs to the end of the body.
TEST_F(ExportVerbs, PlainTextOfTheWholeBodyAndOfARange) {
    struct Case {
        std::vector<std::string> range;
        std::string text;
    };
    const Case cases[] = {
        {{}, "Caffè e {latte}\r\nxa\tb\r\nfine"},
        {{"--from", "0:2", "--to", "0:5"}, "ffè"},
        {{"--from", "2:0"}, "fine"},
        // The end before the start: the same range.
        {{"--from", "0:5", "--to", "0:2"}, "ffè"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"txt", path, "0"};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const RunResult r = Ovktool(args, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.text);
    }
}

// RTF escaping: è is written as \'e8 and braces get a backslash. The table row carries two cell
// boundaries after "x".
TEST_F(ExportVerbs, RtfOfTheBodyWithItsTable) {
    const RunResult r = Ovktool({"rtf", path, "0"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.rfind("{\\rtf1\\ansi\\deff0{\\fonttbl", 0), 0u) << r.out;
    EXPECT_EQ(r.out.back(), '}') << "no trailing 0 byte";
    EXPECT_NE(r.out.find("Caff\\'e8 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("e \\{latte\\}\\par "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("x\\trowd\\trleft0\\trgaph0\\cellx4385\\cellx8770 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("b\\cell \\row "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("testata"), std::string::npos) << "the header page is not part of the body";
}

// Exit 2 marks malformed arguments. Exit 1 marks a well-formed request that cannot be met:
// paragraph 3 or page 7 does not exist, or the file is missing. In every case stdout is empty and
// stderr says why.
TEST_F(ExportVerbs, BadArguments) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"rtf", path}, 2},
        {{"txt", path, "zero"}, 2},
        {{"txt", path, "0", "--from", "1"}, 2},
        {{"txt", path, "0", "--to", "1:x"}, 2},
        {{"txt", path, "0", "--from"}, 2},
        {{"txt", path, "0", "--from", "3:0"}, 1},
        {{"rtf", path, "7"}, 1},
        {{"rtf", (dir / "missing.ovk").string(), "0"}, 1},
    };
    for (const Case& c : cases) {
        const RunResult r = Ovktool(c.args, dir);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(r.err.empty());
    }
}

} // namespace
