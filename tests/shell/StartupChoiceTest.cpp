/*
 * Tests how the reader picks the ebook to open at start from the command-line arguments, the
 * program folder, the current folder and the saved "LastFile" option, and how "/PAGE=" arguments
 * become page links tied to the chosen path. Each test gets its own TempHome holding two folders,
 * "prog" as the program folder and "here" as the current one, which SetUp creates before any file
 * is written. Choose hands both folders and the brochure flag to ChooseStartupEbook, while
 * FallbackEbook and ProgramFolder are checked on their own.
 */
#include "shell/StartupChoice.h"

#include "platform/Options.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace morvell;
using morvell::test::TempHome;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

namespace {

class StartupChoiceTest : public ::testing::Test {
protected:
    TempHome home;
    fs::path program = home.Path() / "prog";
    fs::path here = home.Path() / "here";
    void SetUp() override {
        fs::create_directories(program);
        fs::create_directories(here);
    }
    // The brochure flag defaults to false, so only the test that checks it passes true.
    StartupChoice Choose(const std::vector<std::string>& args, bool brochure = false) {
        return ChooseStartupEbook(args, program.string(), here.string(), brochure);
    }
};

// LastFile names an ebook that exists, yet the one in the program folder is chosen.
TEST_F(StartupChoiceTest, NoArgumentsTakesTheEbookBesideTheProgramOverLastFile) {
    WriteFile(program / "guide.ovk", "x");
    WriteFile(here / "other.ovk", "x");
    options::WriteOption("LastFile", (here / "other.ovk").string());
    StartupChoice c = Choose({});
    EXPECT_EQ(c.path, (program / "guide.ovk").string());
    EXPECT_TRUE(c.pageRequests.empty());
}

// With no ebook in the program folder and no LastFile yet, the choice is empty; FallbackEbook then
// gives LastFile once it is set, and "AtStartBlank" set to "1" empties it again.
TEST_F(StartupChoiceTest, NoEbookAnywhereFallsBackToLastFileUnlessAtStartBlank) {
    WriteFile(here / "last.ovk", "x");
    EXPECT_EQ(Choose({}).path, "");
    EXPECT_EQ(FallbackEbook(), "");
    options::WriteOption("LastFile", (here / "last.ovk").string());
    EXPECT_EQ(FallbackEbook(), (here / "last.ovk").string());
    options::WriteOption("AtStartBlank", "1");
    EXPECT_EQ(FallbackEbook(), "");
}

// The arguments ".../My" and "Books/guide.ovk" only name an existing file when joined with a
// blank, giving ".../My Books/guide.ovk".
TEST_F(StartupChoiceTest, UnquotedPathWithABlankIsJoined) {
    fs::path book = home.Path() / "My Books" / "guide.ovk";
    WriteFile(book, "x");
    StartupChoice c = Choose({(home.Path() / "My").string(), "Books/guide.ovk"});
    EXPECT_EQ(c.path, book.string());
}

TEST_F(StartupChoiceTest, PageRequestLinksTheFullPath) {
    WriteFile(here / "guide.ovk", "x");
    StartupChoice c = Choose({"guide.ovk", "/PAGE=12"});
    ASSERT_EQ(c.path, (here / "guide.ovk").string());
    ASSERT_EQ(c.pageRequests.size(), 1u);
    EXPECT_EQ(c.pageRequests[0], "vosk://" + (here / "guide.ovk").string() + "|12");
}

// At first only the program folder has "sub/a.ovk"; once the current folder has one too, it wins.
TEST_F(StartupChoiceTest, RelativePathTriesCurrentFolderThenProgramFolder) {
    WriteFile(program / "sub" / "a.ovk", "x");
    EXPECT_EQ(Choose({"sub/a.ovk"}).path, (program / "sub" / "a.ovk").string());
    WriteFile(here / "sub" / "a.ovk", "x");
    EXPECT_EQ(Choose({"sub/a.ovk"}).path, (here / "sub" / "a.ovk").string());
}

// The test expects "a.OVK" over "b.ovk" and skips "notes.txt", so the extension is matched without
// regard to case; the page request follows the replacement path.
TEST_F(StartupChoiceTest, MissingFileFallsBackToProgramFolderAndClearsBrochure) {
    WriteFile(program / "b.ovk", "x");
    WriteFile(program / "a.OVK", "x");
    WriteFile(program / "notes.txt", "x");
    WriteFile(here / "brochure.ovk", "x");
    EXPECT_TRUE(Choose({"brochure.ovk"}, true).brochure);
    StartupChoice c = Choose({"missing.ovk", "/PAGE=3"}, true);
    EXPECT_EQ(c.path, (program / "a.OVK").string());
    EXPECT_FALSE(c.brochure);
    ASSERT_EQ(c.pageRequests.size(), 1u);
    EXPECT_EQ(c.pageRequests[0], "vosk://" + (program / "a.OVK").string() + "|3");
}

// A directory whose name ends in ".ovk" yields an empty path rather than being opened.
TEST_F(StartupChoiceTest, FolderNamedLikeAnEbookIsNoEbook) {
    fs::create_directories(here / "dir.ovk");
    EXPECT_EQ(Choose({"dir.ovk"}).path, "");
}

// A std::nullopt value removes the variable for the inner block; the set value's trailing "/" is
// dropped in the result.
TEST(ProgramFolder, EnvironmentOverridesTheExecutableFolder) {
    {
        test::ScopedEnv env("MORVELL_PROGRAM_DIR", std::nullopt);
        EXPECT_EQ(ProgramFolder("/opt/morvell/morvell"), "/opt/morvell");
    }
    test::ScopedEnv env("MORVELL_PROGRAM_DIR", "/srv/books/");
    EXPECT_EQ(ProgramFolder("/opt/morvell/morvell"), "/srv/books");
}

} // namespace
