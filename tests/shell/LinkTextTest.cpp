// Link texts: their kinds and pages, and where an ebook or program link leads, including paths
// written on Windows and texts no author meant.
#include "shell/LinkText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace morvell {
namespace {

namespace fs = std::filesystem;

// The path is taken up to the first bar and the page from the rest. No bar gives no page, a bar
// with nothing after it gives no page plus barWithoutPage, and an empty path gives kind None even
// when a page is present. A page that is not a plain number, is negative or does not fit 32 bits
// reads as 0. Note that "12abc" must give 0 while "000000000004x", whose letter is its thirteenth
// character, must give 4. Prefixes match only in lower case.
TEST(LinkText, KindsPathsAndPages) {
    struct Case {
        std::string text;
        LinkKind kind;
        std::string path;
        std::optional<std::int32_t> page;
        bool barWithoutPage;
    };
    const std::string huge(100 * 1024, 'x');
    const Case cases[] = {
        {"vosk:///b/x.ovk|7", LinkKind::Ebook, "/b/x.ovk", 7, false},
        {"vosk:x.ovk", LinkKind::Ebook, "x.ovk", std::nullopt, false},
        {"vosk:x.ovk|", LinkKind::Ebook, "x.ovk", std::nullopt, true},
        {"vosk:x.ovk|abc", LinkKind::Ebook, "x.ovk", 0, false},
        {"vosk:x.ovk|-5", LinkKind::Ebook, "x.ovk", 0, false},
        {"vosk:x.ovk|12abc", LinkKind::Ebook, "x.ovk", 0, false},
        {"vosk:x.ovk|99999999999999999999", LinkKind::Ebook, "x.ovk", 0, false}, // 20 digits
        {"vosk:x.ovk|1234567890123", LinkKind::Ebook, "x.ovk", 0, false},        // 12 digits: past 32 bits
        {"vosk:x.ovk|000000000004x", LinkKind::Ebook, "x.ovk", 4, false},
        {"vosk:x.ovk|3|4", LinkKind::Ebook, "x.ovk", 0, false}, // "3|4" is not a number
        {"vosk:|3", LinkKind::None, "", 3, false},
        {"vosk:", LinkKind::None, "", std::nullopt, false},
        {"VOSK:x.ovk", LinkKind::Shell, "", std::nullopt, false}, // prefixes keep their case
        {"run:doc\\a.pdf", LinkKind::Run, "", std::nullopt, false},
        {"runm:a.pdf", LinkKind::RunM, "", std::nullopt, false},
        {"save:a.zip", LinkKind::Save, "", std::nullopt, false},
        {"prog:HKCU\\Soft\\App\\Path", LinkKind::Prog, "", std::nullopt, false},
        {"dump:HKCU\\Soft\\App\\Path", LinkKind::Dump, "", std::nullopt, false},
        {"http://example.org/", LinkKind::Shell, "", std::nullopt, false},
        {"mailto:a@b.example", LinkKind::Shell, "", std::nullopt, false},
        {"", LinkKind::None, "", std::nullopt, false},
        {std::string("vosk:a\0b.ovk|1", 14), LinkKind::Ebook, std::string("a\0b.ovk", 7), 1, false},
        {"vosk:" + huge, LinkKind::Ebook, huge, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Only the first 60 characters go into the trace, so the 100 KiB case does not flood the
        // output.
        SCOPED_TRACE(c.text.substr(0, 60));
        const LinkText link = ParseLinkText(c.text);
        EXPECT_EQ(link.kind, c.kind);
        // Only ebook links fill path, so the path is not compared for the other kinds.
        if (c.kind == LinkKind::Ebook) {
            EXPECT_EQ(link.path, c.path);
        }
        EXPECT_EQ(link.page, c.page);
        EXPECT_EQ(link.barWithoutPage, c.barWithoutPage);
    }
    // For a known prefix rest holds the text after it; for a Shell link it holds the whole text.
    EXPECT_EQ(ParseLinkText("run:x").rest, "x");
    EXPECT_EQ(ParseLinkText("http://x").rest, "http://x");
}

// CollapseFirstParent removes only the first ".." that follows a separator, together with the
// folder name before it. A root or drive letter stays, so "C:\..\x.ovk" gives "C:\x.ovk", and a
// leading "..\" with no separator before it is left alone.
TEST(LinkText, FirstParentFolderCollapses) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\a\\b\\..\\c\\x.ovk", "C:\\a\\c\\x.ovk"},
        {"C:\\a\\b\\..\\c\\..\\x.ovk", "C:\\a\\c\\..\\x.ovk"}, // only the first
        {"/home/u/books/../x.ovk", "/home/u/x.ovk"},
        {"\\..\\x.ovk", "\\x.ovk"},   // at the root: nothing before it to remove
        {"C:\\..\\x.ovk", "C:\\x.ovk"}, // the drive stays
        {"a\\..\\x.ovk", "x.ovk"},
        {"..\\x.ovk", "..\\x.ovk"}, // no separator before the dots
        {"x.ovk", "x.ovk"},
        {"", ""},
    };
    for (const auto& [given, want] : cases) EXPECT_EQ(CollapseFirstParent(given), want) << given;
}

// The three books are created with mixed letter case, so resolution has to find them by matching
// names on disk. noCd always returns nullopt, the answer given when no CD folder is known.
class LinkResolutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "Books" / "More");
        for (const char* name : {"Books/Guide.ovk", "Books/More/Other.OVK", "Books/this.ovk"})
            std::ofstream(dir.Path() / name) << "x";
    }
    std::string P(const std::string& rel) const { return (dir.Path() / rel).string(); }
    test::TempDir dir;
    std::function<std::optional<std::string>(const std::string&)> noCd = [](const std::string&) {
        return std::optional<std::string>();
    };
};

// An absolute link to the open ebook, in any letter case, counts as the same ebook and resolves to
// the real spelling on disk; a relative name of it does not count as the same ebook. Other
// relative names resolve against the folder, matching backslashes and letter case against the
// disk. An unmatched name is kept as written under the folder, a Windows absolute path only has
// its first ".." collapsed, and "cddrive:" without a CD folder resolves to nowhere.
TEST_F(LinkResolutionTest, EbookLinksFromTheOpenEbook) {
    const std::string open = P("Books/this.ovk"), folder = P("Books");
    struct Case {
        std::string text;
        std::optional<std::string> path;
        bool same;
    };
    const Case cases[] = {
        // The open ebook's own path, in any case, is the same ebook; a relative name of it is not.
        {"vosk://" + open + "|7", open, true},
        {"vosk://" + P("BOOKS/THIS.OVK"), P("Books/this.ovk"), true},
        {"vosk:this.ovk|3", P("Books/this.ovk"), false},
        // Windows separators and letter case find the file on this disk.
        {"vosk:more\\other.ovk", P("Books/More/Other.OVK"), false},
        {"vosk:More\\..\\guide.ovk", P("Books/Guide.ovk"), false},
        {"vosk:..\\Books\\GUIDE.ovk", P("Books/Guide.ovk"), false},
        // A name that matches nothing stays as written.
        {"vosk:missing.ovk", P("Books/missing.ovk"), false},
        {"vosk:C:\\a\\b\\..\\c\\x.ovk", std::string("C:\\a\\c\\x.ovk"), false},
        // No CD folder known: nowhere.
        {"vosk:cddrive:\\books\\x.ovk", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EbookTarget t = ResolveEbookLink(ParseLinkText(c.text), open, folder, noCd);
        EXPECT_EQ(t.path, c.path);
        EXPECT_EQ(t.sameEbook, c.same);
    }
}

TEST_F(LinkResolutionTest, CdFolderAndRunPaths) {
    // The lambda swaps "cddrive:" for the Books folder: "cddrive:\more\other.ovk" becomes Books +
    // "\more\other.ovk", which case and separator matching then find as More/Other.OVK.
    const auto cd = [this](const std::string& path) -> std::optional<std::string> {
        const std::size_t at = path.find("cddrive:");
        return path.substr(0, at) + (dir.Path() / "Books").string() + path.substr(at + 8);
    };
    const EbookTarget t = ResolveEbookLink(ParseLinkText("vosk:cddrive:\\more\\other.ovk|2"), "", "/nowhere", cd);
    EXPECT_EQ(t.path, P("Books/More/Other.OVK"));
    EXPECT_EQ(t.page, 2);

    // Run paths follow the same rules: a relative path resolves against the folder, an absolute
    // one is kept, and a CD path with no CD folder gives nullopt.
    EXPECT_EQ(ResolveRunPath("more\\other.ovk", P("Books"), noCd), P("Books/More/Other.OVK"));
    EXPECT_EQ(ResolveRunPath("/etc/hostname", P("Books"), noCd), "/etc/hostname");
    EXPECT_EQ(ResolveRunPath("cddrive:guide.ovk", P("x"), noCd), std::nullopt);
    EXPECT_EQ(ResolveRunPath("cddrive:\\guide.ovk", P("x"), cd), P("Books/Guide.ovk"));
}

} // namespace
} // namespace morvell
