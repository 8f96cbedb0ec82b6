// ovktool remark: reads and writes a page's remark in the same ".rem" file the remarks box
// uses, and says what went wrong through its exit code.
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "shell/Remarks.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using morvell::test::ReadFile;
using morvell::test::RunProgram;
using morvell::test::RunResult;
using morvell::test::TempDir;
using morvell::test::TempHome;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

TEST(OvktoolRemark, WritesAndReadsTheRemarksBoxFile) {
    TempHome home;
    TempDir dir;
    ovkbuild::Builder b;
    b.SetHeaderField("title", "Guida all'uso");
    for (const char* page : {"Cover", "Second"}) ovkbuild::AddPage(b, page, std::string("<Z S0 >x") + '\0');
    b.Write(dir / "book.ovk");
    const std::string book = (dir / "book.ovk").string();
    const std::string rem = (dir / "Guida_all_uso.rem").string();

    RunResult r = RunProgram("ovktool", {"remark", book, "1"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, ""); // no remark yet, and no file made for reading it
    EXPECT_FALSE(fs::exists(rem));

    r = RunProgram("ovktool", {"remark", book, "1", "--set", "l'ultimo\nriga \xC2\xA7"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(morvell::ReadRemark(rem, 1), "l'ultimo\r\nriga \xC2\xA7");
    r = RunProgram("ovktool", {"remark", book, "1"}, dir);
    EXPECT_EQ(r.out, "l'ultimo\nriga \xC2\xA7\n");

    const struct {
        std::vector<std::string> args;
        int exitCode;
    } failures[] = {
        {{"remark", book}, 2},        {{"remark", book, "1", "--put", "x"}, 2},
        {{"remark", book, "one"}, 2}, {{"remark", book, "1", "--set", "\xFF"}, 2},
        {{"remark", book, "7"}, 1},   {{"remark", (dir / "none.ovk").string(), "0"}, 1},
    };
    for (const auto& f : failures) {
        r = RunProgram("ovktool", f.args, dir);
        EXPECT_EQ(r.exitCode, f.exitCode) << ::testing::PrintToString(f.args);
        EXPECT_FALSE(r.err.empty());
    }
    // A read-only remarks file stays as it is.
    fs::permissions(rem, fs::perms::owner_read);
    const std::string before = ReadFile(rem);
    r = RunProgram("ovktool", {"remark", book, "0", "--set", "new"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadFile(rem), before);
}

} // namespace
