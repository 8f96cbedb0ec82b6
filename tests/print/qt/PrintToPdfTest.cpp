// Printing through the reader's print path into PDF files, read back with poppler's tools.
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "support/RunProgram.h"
#include "support/PdfTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>

namespace {

using morvell::test::PdfPages;
using morvell::test::PdfText;

using morvell::test::RunResult;
using morvell::test::TempDir;
using nlohmann::json;


class PrintToPdf : public ::testing::Test {
protected:
    // Builds a three-page book: Alpha with a tag in its text, Beta of 200 lines so it spans
    // sheets, and Gamma; it is written to book.ovk in the temporary folder.
    void SetUp() override {
        ovkbuild::Builder b;
        ovkbuild::AddPage(b, "Alpha", "<Z S0 >alpha page<Z S0 >" + std::string("<$00000002>") + "to gamma<%>");
        std::string longText;
        for (int i = 0; i < 200; ++i) longText += "<Z S0 >beta line " + std::to_string(i);
        ovkbuild::AddPage(b, "Beta", longText);
        ovkbuild::AddPage(b, "Gamma", "<Z S0 >gamma page");
        path = (dir / "book.ovk").string();
        b.Write(path);
    }
    // Runs the command-line tool in the temporary folder; tests read its exit code, standard
    // output and standard error.
    RunResult Ovktool(const std::vector<std::string>& args) { return morvell::test::RunProgram("ovktool", args, dir); }
    TempDir dir;
    std::string path;
};

TEST_F(PrintToPdf, PagesAndSheetsMatchThePdf) {
    for (const bool allInOne : {true, false}) {
        const std::string pdf = (dir / (allInOne ? "one.pdf" : "each.pdf")).string();
        // Pages "2,0-1" print in the order listed, Gamma then Alpha and Beta, which both the JSON
        // report and the order of text in the PDF reflect.
        std::vector<std::string> args = {"print", path, "--pages", "2,0-1", "--pdf", pdf};
        if (allInOne) args.push_back("--allinone");
        RunResult r = Ovktool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json j = json::parse(r.out);
        ASSERT_EQ(j["pages"].size(), 3u);
        EXPECT_EQ(j["pages"][0]["page"], 2);
        EXPECT_EQ(j["pages"][1]["page"], 0);
        EXPECT_GT(j["pages"][2]["sheets"].get<int>(), 1); // 200 lines do not fit one sheet
        // Separate jobs still give one file holding every sheet.
        EXPECT_EQ(PdfPages(pdf), j["sheets"].get<int>());
        const std::string text = PdfText(pdf);
        // "gamma page" comes first because page 2 was asked for first.
        EXPECT_LT(text.find("gamma page"), text.find("alpha page"));
        EXPECT_NE(text.find("beta line 199"), std::string::npos);
    }
}

TEST_F(PrintToPdf, WholeEbookHasAnOutlineAndPageLinks) {
    const std::string pdf = (dir / "book.pdf").string();
    // The pdf command prints every page; the raw bytes are then searched for an outline, the page
    // name Beta and a link annotation.
    RunResult r = Ovktool({"pdf", path, pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(PdfPages(pdf), json::parse(r.out)["sheets"].get<int>());
    const std::string bytes = morvell::test::ReadFile(pdf);
    EXPECT_NE(bytes.find("/Outlines"), std::string::npos);
    EXPECT_NE(bytes.find("Beta"), std::string::npos);
    EXPECT_NE(bytes.find("/Subtype /Link"), std::string::npos);
}

TEST_F(PrintToPdf, BadRequestsFailClearly) {
    RunResult r = Ovktool({"print", path, "--pages", "3-1,,-5,999999999", "--pdf", (dir / "x.pdf").string()});
    // A page past the book's end makes the request a bad one: exit code 2, with the offending
    // number in the error.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("999999999"), std::string::npos);
    RunResult folder = Ovktool({"print", path, "--pages", "0", "--pdf", (dir / "missing" / "x.pdf").string()});
    // An output folder that does not exist fails with exit code 1 and a message instead.
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_FALSE(folder.err.empty());
    RunResult zero = Ovktool({"slices", path, "0", "--sheet-width", "100", "--sheet-height", "0"});
    // A sheet of zero height is a bad request as well.
    EXPECT_EQ(zero.exitCode, 2);
    // Page 1 (Beta) on 600 x 400 sheets: sheets are numbered from 1, and the first covers 0 to
    // 400, starting with paragraph 0.
    RunResult slices = Ovktool({"slices", path, "1", "--sheet-width", "600", "--sheet-height", "400"});
    ASSERT_EQ(slices.exitCode, 0) << slices.err;
    const json s = json::parse(slices.out);
    ASSERT_GT(s.size(), 1u);
    EXPECT_EQ(s[0]["sheet"], 1);
    EXPECT_EQ(s[0]["top"], 0);
    EXPECT_EQ(s[0]["bottom"], 400);
    EXPECT_EQ(s[0]["paragraphs"][0], 0);
}

} // namespace
