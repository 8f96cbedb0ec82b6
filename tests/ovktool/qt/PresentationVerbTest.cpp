// ovktool presentation: the JSON contract, and the usage and file errors around it.
#include "support/PresentationBook.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using morvell::test::RunProgram;
using morvell::test::RunResult;
using morvell::test::TempDir;
using morvell::test::WriteFile;

// Each case writes its own ebook from a full-screen flag, a window mode and an optional window
// property list, then checks the printed JSON twice. The first comparison ignores key order and
// the second checks it. When the full-screen flag is 1, the expected mode is 10 whatever the
// window mode. When there is no usable property list, the expected result is the 100 by 100 box at
// (0, 0) with captionFlag null.
TEST(OvktoolPresentation, PrintsTheDecodedPresentation) {
    struct Book {
        // Both values are passed to WritePresentationBook unchanged; only the decoded JSON shows
        // how they combine.
        int fullScreen, windowMode;
        const char* rdwindow; // nullptr: the ebook has no property list
        nlohmann::json want;
    } books[] = {
        {0,
         3,
         "1,0,1,0,640,480,20,30,1,",
         {{"mode", 3},
          {"startPage", 1},
          {"sizeFlag", true},
          {"noMenu", false},
          {"noBars", true},
          {"noBorder", false},
          {"width", 640},
          {"height", 480},
          {"left", 20},
          {"top", 30},
          {"captionFlag", true}}},
        {1,
         0,
         nullptr,
         {{"mode", 10},
          {"startPage", 1},
          {"sizeFlag", false},
          {"noMenu", true},
          {"noBars", true},
          {"noBorder", true},
          {"width", 100},
          {"height", 100},
          {"left", 0},
          {"top", 0},
          {"captionFlag", nullptr}}},
        {0,
         2,
         "1,0,0,0,99999999999,480",
         {{"mode", 2},
          {"startPage", 1},
          {"sizeFlag", true},
          {"noMenu", false},
          {"noBars", false},
          {"noBorder", false},
          {"width", 100},
          {"height", 100},
          {"left", 0},
          {"top", 0},
          {"captionFlag", nullptr}}},
    };
    // A fresh TempDir per case keeps each p.ovk separate, so no case reads a book left by the one
    // before.
    for (const Book& book : books) {
        TempDir dir;
        morvell::test::WritePresentationBook(dir / "p.ovk", book.fullScreen, book.windowMode, book.rdwindow);
        RunResult r = RunProgram("ovktool", {"presentation", (dir / "p.ovk").string()}, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // ordered_json keeps the keys in the order ovktool printed them, which the plain json
        // comparison below cannot see.
        const auto j = nlohmann::ordered_json::parse(r.out);
        EXPECT_EQ(nlohmann::json::parse(r.out), book.want) << r.out;
        // The keys come in the order of the contract.
        std::vector<std::string> keys;
        for (const auto& item : j.items()) keys.push_back(item.key());
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"mode", "startPage", "sizeFlag", "noMenu", "noBars", "noBorder",
                                            "width", "height", "left", "top", "captionFlag"}));
    }
}

// Usage mistakes exit 2, while a file that cannot be opened or read exits 1 with nothing on stdout
// and "ovktool: PATH: reason" on stderr.
TEST(OvktoolPresentation, UsageAndFileErrors) {
    TempDir dir;
    EXPECT_EQ(RunProgram("ovktool", {"presentation"}, dir).exitCode, 2);
    RunResult two = RunProgram("ovktool", {"presentation", "a.ovk", "b.ovk"}, dir);
    EXPECT_EQ(two.exitCode, 2);
    // Only the two-file call has its usage text checked; the call with no file is checked by exit
    // code alone.
    EXPECT_EQ(two.err, "usage: ovktool presentation FILE\n");

    // Both are regular files: 3000 filler bytes, and a four-byte file, which fail with different
    // reasons.
    WriteFile(dir / "bad.ovk", std::string(3000, 'x'));
    WriteFile(dir / "short.ovk", "QELB");
    // A directory with an ebook name, so the path exists but is rejected as not a file.
    std::filesystem::create_directory(dir / "folder.ovk");
    const struct {
        std::string path, reason;
    } cases[] = {
        {(dir / "missing.ovk").string(), "no such file"},
        {(dir / "folder.ovk").string(), "not a file"},
        {(dir / "bad.ovk").string(), "Formato sconosciuto."},
        {(dir / "short.ovk").string(), "Errore nella lettura file: " + (dir / "short.ovk").string()},
    };
    // The reason is compared whole, so a change to any message wording breaks the matching case.
    for (const auto& c : cases) {
        RunResult r = RunProgram("ovktool", {"presentation", c.path}, dir);
        EXPECT_EQ(r.exitCode, 1) << c.path;
        EXPECT_EQ(r.out, "") << c.path;
        EXPECT_EQ(r.err, "ovktool: " + c.path + ": " + c.reason + "\n");
    }
}

} // namespace
