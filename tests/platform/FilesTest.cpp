/*
 * Checks the file helpers: creating folders and the temporary folder, deleting trees and files
 * without following symbolic links out, wildcard mask matching, finding the first matching file,
 * copying, private copies for running, and the message pump. Each test works inside a TempDir or
 * TempHome it owns, so nothing outside that folder is touched. Errors that are reported rather
 * than raised are caught by installing a RecordingMessages through ScopedMessages. TempFolder and
 * CopyToPrivateFolder follow TMPDIR, which TempHome and ScopedEnv set. The pump is process-wide,
 * so its test clears it again before ending.
 */
#include "platform/Files.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace morvell {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedEnv;
using test::TempDir;
using test::TempHome;
using test::WriteFile;

// A trailing slash names the same folder, missing parents are created too, and a folder that
// already exists still counts as success.
TEST(Files, CreateFolderMakesParentsAndIgnoresATrailingSeparator) {
    TempDir dir;
    std::string deep = (dir / "a/b/c").string();
    EXPECT_TRUE(CreateFolder(deep + "/"));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_TRUE(FolderExists(deep + "/"));
    EXPECT_TRUE(CreateFolder(deep)); // already there
    EXPECT_FALSE(FileExists(deep));

    WriteFile(dir / "file", "x");
    // A regular file in the middle of the path makes creation fail with false; only the empty path
    // below raises, so the two failures come back through different channels.
    EXPECT_FALSE(CreateFolder((dir / "file/sub").string()));
    EXPECT_FALSE(FolderExists((dir / "file").string()));

    // The test fails if no exception escapes, and the exception's text is checked as well as its
    // type.
    try {
        CreateFolder("");
        FAIL() << "an empty path must raise";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(), "Unable to create directory");
    }
}

// TempFolder returns the TMPDIR folder with a trailing separator and creates it when missing,
// quietly on success.
TEST(Files, TempFolderIsCreatedOrReported) {
    TempHome home;
    ScopedEnv tmp("TMPDIR", (home.Path() / "new/tmp").string());
    RecordingMessages rec;
    ScopedMessages scoped(rec);
    EXPECT_EQ(TempFolder(), (home.Path() / "new/tmp/").string());
    EXPECT_TRUE(FolderExists((home.Path() / "new/tmp").string()));
    EXPECT_TRUE(rec.Entries().empty());

    WriteFile(home.Path() / "blocker", "x");
    std::string bad = (home.Path() / "blocker/tmp").string();
    // The second ScopedEnv overrides the first until the end of the test; when creation fails,
    // TempFolder reports one Error message that carries the bad path instead of throwing.
    ScopedEnv tmp2("TMPDIR", bad);
    TempFolder();
    ASSERT_EQ(rec.Entries().size(), 1u);
    EXPECT_EQ(rec.Entries()[0].kind, MessageKind::Error);
    EXPECT_EQ(rec.Entries()[0].text, "Il sistema non riesce a creare una cartella temporanea (" + bad +
                                         "). Correggere e/o incrementare i diritti del proprio utente.");
}

TEST(Files, DeleteTreeRemovesEverythingButNeverFollowsLinksOut) {
    TempDir dir;
    WriteFile(dir / "outside/keep.txt", "keep");
    WriteFile(dir / "tree/a.txt", "a");
    WriteFile(dir / "tree/sub/b.txt", "b");
    // One folder link and one file link inside the tree both point at "outside"; deleting the tree
    // must remove the links and leave their targets alone.
    fs::create_directory_symlink(dir / "outside", dir / "tree/sub/link");
    fs::create_symlink(dir / "outside/keep.txt", dir / "tree/filelink");

    DeleteTree((dir / "tree").string() + "/");
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ(ReadFile(dir / "outside/keep.txt"), "keep");

    // A link given as the tree goes, its target stays.
    fs::create_directory_symlink(dir / "outside", dir / "alias");
    // symlink_status is checked on the line below because plain exists would follow the link and
    // find "outside", which must still be there.
    DeleteTree((dir / "alias").string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "alias")));
    EXPECT_TRUE(fs::exists(dir / "outside/keep.txt"));

    // A missing path and an empty path are both quiet no-ops.
    DeleteTree((dir / "missing").string()); // no error
    DeleteTree("");
}

// DeleteFiles removes only the files lying directly in the folder; the subfolder "tmpa" and what
// it holds stay, and nothing is deleted through the folder link.
TEST(Files, DeleteFilesKeepsFoldersAndWhatLinksPointAt) {
    TempDir dir;
    WriteFile(dir / "t/a.tmp", "a");
    WriteFile(dir / "t/b", "b");
    WriteFile(dir / "t/tmpa/c", "c");
    WriteFile(dir / "target/d", "d");
    fs::create_directory_symlink(dir / "target", dir / "t/dirlink");
    DeleteFiles((dir / "t").string());
    EXPECT_FALSE(fs::exists(dir / "t/a.tmp"));
    EXPECT_FALSE(fs::exists(dir / "t/b"));
    EXPECT_TRUE(fs::exists(dir / "t/tmpa/c"));
    EXPECT_TRUE(fs::exists(dir / "target/d"));
}

// Matching ignores case, "*" may match nothing (so "*.ovk" matches ".ovk"), "?" matches exactly
// one character, and "*.*" needs a dot. In the last case the name has no final "b", so every way
// of placing the stars must fail.
TEST(Files, MaskMatching) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.ovk", "guida.ovk", true},
        {"*.ovk", "GUIDA.OVK", true},
        {"*.ovk", "guida.ovk.bak", false},
        {"*.ovk", ".ovk", true},
        {"*", "", true},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*.*", "noext", false},
        {"****x", "aaaaaaaaaax", true},
        {"*a*a*a*a*b", "aaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.match) << c.mask << " / " << c.name;
}

// A folder whose name fits the mask is skipped, so with only "a.ovk/" and "readme.txt" the result
// is empty.
TEST(Files, FirstFileMatchingSkipsFoldersAndGivesAFullPath) {
    TempDir dir;
    fs::create_directories(dir / "a.ovk"); // a folder with a matching name
    WriteFile(dir / "readme.txt", "x");
    EXPECT_EQ(FirstFileMatching(dir.Path().string(), "*.ovk"), "");
    WriteFile(dir / "Zeta.OVK", "x");
    WriteFile(dir / "beta.ovk", "x");
    // Name order, so the choice does not depend on the file system.
    EXPECT_EQ(FirstFileMatching(dir.Path().string() + "/", "*.ovk"), (dir / "Zeta.OVK").string());
    EXPECT_EQ(FirstFileMatching((dir / "missing").string(), "*"), "");
}

// The longer old contents of "b" must not leave a tail, and copying a file onto itself keeps it
// whole.
TEST(Files, CopyFileOverwrites) {
    TempDir dir;
    WriteFile(dir / "a", "new contents");
    WriteFile(dir / "b", "old contents that are longer");
    EXPECT_TRUE(CopyFile((dir / "a").string(), (dir / "b").string()));
    EXPECT_EQ(ReadFile(dir / "b"), "new contents");
    EXPECT_TRUE(CopyFile((dir / "a").string(), (dir / "a").string()));
    EXPECT_EQ(ReadFile(dir / "a"), "new contents");
    // A missing source and a missing destination folder both give false.
    EXPECT_FALSE(CopyFile((dir / "missing").string(), (dir / "c").string()));
    EXPECT_FALSE(CopyFile((dir / "a").string(), (dir / "nodir/c").string()));
}

// Each call makes a new folder under TMPDIR that only the owner may enter, so two calls give two
// different parents. The bool sets the copy's mode: true gives 0700, false gives 0600.
TEST(Files, CopyToPrivateFolderMakesAFreshFolderOnlyTheUserMayEnter) {
    TempHome home; // TMPDIR inside the home
    const fs::path tmp = home.Path() / "tmp";
    WriteFile(home.Path() / "prog", "program bytes");
    WriteFile(tmp / "prog", "planted"); // the shared folder's name is not used
    const fs::path first = CopyToPrivateFolder((home.Path() / "prog").string(), true);
    const fs::path second = CopyToPrivateFolder((home.Path() / "prog").string(), false);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first.parent_path(), second.parent_path());
    for (const fs::path& copy : {first, second}) {
        EXPECT_EQ(copy.filename(), "prog");
        EXPECT_EQ(copy.parent_path().parent_path(), tmp);
        EXPECT_EQ(ReadFile(copy), "program bytes");
        EXPECT_EQ(fs::symlink_status(copy.parent_path()).permissions() & fs::perms::all,
                  fs::perms::owner_all);
    }
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(second).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The file planted at tmp/prog stays as it was, so the copy never goes straight into the
    // shared folder.
    EXPECT_EQ(ReadFile(tmp / "prog"), "planted");

    // Nothing to copy, or no regular file: no copy and no folder left behind.
    const auto entries = [&] { return std::distance(fs::directory_iterator(tmp), fs::directory_iterator()); };
    // Entries are counted before the failing calls, so an empty folder left behind would change
    // the count.
    const auto before = entries();
    EXPECT_EQ(CopyToPrivateFolder((home.Path() / "missing").string(), true), "");
    // Passing a folder instead of a regular file fails the same way a missing file does.
    EXPECT_EQ(CopyToPrivateFolder(home.Path().string(), true), "");
    EXPECT_EQ(entries(), before);
}

TEST(Files, PumpMessagesRunsTheInstalledPump) {
    int calls = 0;
    SetMessagePump([&] { ++calls; });
    // With a pump installed, the first argument is how many times it runs.
    PumpMessages(21, 0);
    EXPECT_EQ(calls, 21);
    // The pump is process-wide; clearing it keeps later tests from calling a lambda whose captured
    // counter has gone.
    SetMessagePump(nullptr);
    PumpMessages(3, 1); // no pump: only the pauses
    EXPECT_EQ(calls, 21);
}

} // namespace
} // namespace morvell
