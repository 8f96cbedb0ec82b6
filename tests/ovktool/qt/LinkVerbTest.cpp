// ovktool link: the JSON contract for each kind of link text, a stored CD folder, and the
// usage errors around it. Nothing a link names is run or opened.
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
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
namespace fs = std::filesystem;

// Builds the expected JSON for one link. Pass nullptr for a path or page the tool must report as
// null.
nlohmann::json Want(const char* kind, nlohmann::json path, nlohmann::json page, bool same) {
    return {{"kind", kind}, {"path", std::move(path)}, {"page", std::move(page)}, {"sameEbook", same}};
}

TEST(OvktoolLink, PrintsWhereEachLinkLeads) {
    TempDir dir;
    fs::create_directories(dir / "Sub");
    ovkbuild::Builder b;
    ovkbuild::AddPage(b, "Cover", std::string("<Z S0 >cover") + '\0');
    b.Write(dir / "book.ovk");
    WriteFile(dir / "Sub" / "Other.ovk", "x");
    const std::string book = (dir / "book.ovk").string(), base = dir.Path().string();
    const struct {
        std::string text;
        nlohmann::json want;
    } cases[] = {
        {"vosk://" + book + "|7", Want("ebook", book, 7, true)},
        {"vosk:book.ovk|3", Want("ebook", base + "/book.ovk", 3, false)},
        {"vosk:sub\\other.ovk", Want("ebook", base + "/Sub/Other.ovk", nullptr, false)},
        {"vosk:x.ovk|abc", Want("ebook", base + "/x.ovk", 0, false)},
        {"vosk:x.ovk|", Want("ebook", base + "/x.ovk", nullptr, false)},
        {"vosk:x.ovk|-4", Want("ebook", base + "/x.ovk", 0, false)},
        {"vosk:C:\\a\\b\\..\\c\\x.ovk", Want("ebook", "C:\\a\\c\\x.ovk", nullptr, false)},
        {"vosk:cddrive:\\x.ovk", Want("ebook", nullptr, nullptr, false)},
        {"vosk:|2", Want("none", nullptr, nullptr, false)},
        {"run:sub\\OTHER.ovk", Want("run", base + "/Sub/Other.ovk", nullptr, false)},
        {"runm:/etc/hostname", Want("runm", "/etc/hostname", nullptr, false)},
        {"save:a.zip", Want("save", base + "/a.zip", nullptr, false)},
        {"prog:HKCU\\Soft\\App\\Exe", Want("prog", "HKCU\\Soft\\App\\Exe", nullptr, false)},
        {"dump:HKCU\\Soft\\App\\Exe", Want("dump", "HKCU\\Soft\\App\\Exe", nullptr, false)},
        {"prog:data.csv", Want("prog", "data.csv", nullptr, false)},
        {"http://example.org/a b", Want("shell", "http://example.org/a b", nullptr, false)},
        {"$(touch pwned)", Want("shell", "$(touch pwned)", nullptr, false)},
    };
    for (const auto& c : cases) {
        const RunResult r = RunProgram("ovktool", {"link", book, c.text}, dir);
        ASSERT_EQ(r.exitCode, 0) << c.text << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out), c.want) << c.text;
    }
    // The shell-looking text is only printed. No file named pwned may appear in the test folder or
    // in the working directory.
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// Too few arguments exit 2 with the usage line. A missing ebook exits 1 with a message naming the
// file.
TEST(OvktoolLink, UsageAndFileErrors) {
    TempDir dir;
    EXPECT_EQ(RunProgram("ovktool", {"link"}, dir).exitCode, 2);
    const RunResult one = RunProgram("ovktool", {"link", "a.ovk"}, dir);
    EXPECT_EQ(one.exitCode, 2);
    EXPECT_EQ(one.err, "usage: ovktool link FILE TEXT\n");
    const RunResult missing = RunProgram("ovktool", {"link", (dir / "m.ovk").string(), "vosk:x"}, dir);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "ovktool: " + (dir / "m.ovk").string() + ": no such file\n");
}

} // namespace
