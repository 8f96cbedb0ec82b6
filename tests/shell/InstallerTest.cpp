/*
 * Tests the Installer against a temporary home, where an install writes menu launchers, a file
 * type, machine-wide option values and the "inst" installation counter, and an uninstall takes
 * them back. Each test builds a fresh Installer through the fixture's Make, which records every
 * desktop tool argument list in tools and every pump call in pumps. RecordingMessages answers the
 * yes/no questions from a queue or a default answer and keeps the texts shown. Comparing Snapshot
 * results before and after proves that the last uninstall restores the home file for file.
 * ExitCommand receives the program copy that is to delete the program folder after the run.
 */
#include "shell/Installer.h"

#include "platform/Messages.h"
#include "shell/InstallManifest.h"
#include "platform/Options.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace morvell;
using morvell::test::ReadFile;
using morvell::test::ScopedEnv;
using morvell::test::TempHome;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Machine-wide keys that Install fills and Uninstall clears; the tests only read values under them
// through options::ReadMachine.
constexpr const char* kUninstallKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\morvell";
constexpr const char* kAppPathsKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\morvell";

// Every file below the home with its bytes, leaving out the options store (checked through
// its API) and the temporary folder (where the uninstall leaves its copy).
std::map<std::string, std::string> Snapshot(const fs::path& home) {
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(home)) {
        const std::string rel = fs::relative(e.path(), home).string();
        // Only regular files are kept, so folders left empty after an uninstall do not make two
        // snapshots differ. "tmp/" is matched as a prefix of the relative path, the options store
        // by substring anywhere.
        if (!e.is_regular_file() || rel.rfind("tmp/", 0) == 0 ||
            rel.find("registry.sqlite") != std::string::npos)
            continue;
        files[rel] = ReadFile(e.path());
    }
    return files;
}

// Members are built in declaration order, so home exists before dataDirs points XDG_DATA_DIRS into
// it, and messages exists before scoped takes it.
class InstallerTest : public ::testing::Test {
protected:
    TempHome home;
    // System data folders are pointed inside the temporary home, so the search for an existing
    // handler of the file type sees only what a test writes there.
    ScopedEnv dataDirs{"XDG_DATA_DIRS", (home.Path() / "system-share").string()};
    fs::path folder = home.Path() / "Ebook Folder";
    fs::path program = folder / "morvell";
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    std::vector<std::vector<std::string>> tools;
    std::vector<std::pair<int, int>> pumps;
    ExitCommand exitCommand;

    // The program is an executable script whose exact bytes later prove that the uninstall copy is
    // the program itself. Two ebooks lie ready in the folder.
    void SetUp() override {
        WriteFile(program, "#!/bin/true\n");
        fs::permissions(program, fs::perms::owner_all);
        WriteFile(folder / "My_Guide.ovk", "book");
        WriteFile(folder / "second.ovk", "book");
    }
    // Each call gives a new Installer, like a separate run of the program. The tools and pumps
    // vectors keep growing across every Installer of one test, so later checks may look at the
    // last entry only.
    Installer Make() {
        Installer installer(
            program.string(), folder.string(),
            FreedesktopIntegration([this](const std::vector<std::string>& argv) { tools.push_back(argv); }));
        installer.SetPump([this](int times, int pause) { pumps.emplace_back(times, pause); });
        return installer;
    }
    // The tool runner here does nothing; the integration is used only to ask where files live.
    FreedesktopIntegration Desktop() {
        return FreedesktopIntegration([](const std::vector<std::string>&) {});
    }
    // The path is normalised lexically, so "sub/deep.ovk" gives folder/sub/deep.ovk and
    // "../Documents/user.ovk" gives home/Documents/user.ovk. An absolute name replaces the folder
    // when appended.
    std::string Ebook(const std::string& name) { return (folder / name).lexically_normal().string(); }
};

// The queued true answers the desktop icon question, the only one asked. The launcher's Name comes
// from TitleOf, its Exec quotes both program and ebook, and the uninstall launcher names the ebook
// relative to the folder.
TEST_F(InstallerTest, InstallWritesMenuIconFileTypeAndEntries) {
    messages.QueueAnswer(true); // desktop icon
    Make().Install({"/INIT", "My_Guide.ovk"}, false);
    auto desktop = Desktop();

    const std::string open = ReadFile(desktop.EbookLauncherPath(Ebook("My_Guide.ovk")));
    EXPECT_NE(open.find("Name=My Guide\n"), std::string::npos) << open;
    EXPECT_NE(open.find("Exec=\"" + program.string() + "\" \"" + Ebook("My_Guide.ovk") + "\"\n"),
              std::string::npos)
        << open;
    EXPECT_NE(open.find("Categories=X-Morvell-Ebooks;"), std::string::npos);
    const std::string remove = ReadFile(desktop.UninstallLauncherPath(Ebook("My_Guide.ovk")));
    EXPECT_NE(remove.find("Name=Uninstall My Guide\n"), std::string::npos) << remove;
    EXPECT_NE(remove.find("--deinst My_Guide.ovk\n"), std::string::npos) << remove;
    EXPECT_NE(ReadFile(desktop.MenuDirectoryPath()).find("Name=Ebooks"), std::string::npos);
    EXPECT_NE(ReadFile(desktop.MenuMergePath()).find("<Name>Ebooks</Name>"), std::string::npos);

    const std::string mime = ReadFile(desktop.MimePackagePath());
    EXPECT_NE(mime.find("type=\"application/x-ovk\""), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.ovk\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<comment>vOsk hypertext/ebook</comment>"), std::string::npos);
    EXPECT_NE(ReadFile(desktop.HandlerLauncherPath()).find("MimeType=application/x-ovk;"), std::string::npos);
    EXPECT_EQ(
        InstallManifest::KeyFileValue(desktop.MimeAppsPath(), "Default Applications", "application/x-ovk"),
        "morvell.desktop;");
    EXPECT_TRUE(fs::exists(home.Path() / "Desktop" / "morvell.desktop"));

    // The uninstall command puts single quotes around the program path and names the ebook by its
    // bare name.
    EXPECT_EQ(options::ReadMachine(kUninstallKey, "DisplayName"), "Brasquon morvell");
    EXPECT_EQ(options::ReadMachine(kUninstallKey, "UninstallString"),
              "'" + program.string() + "' --deinst My_Guide.ovk");
    EXPECT_EQ(options::ReadMachine(kAppPathsKey, "Path"), folder.string());
    // An absent counter becomes "1" after the first install.
    EXPECT_EQ(options::ReadOption("inst"), "1");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Posso aggiungere un'icona sul Desktop?"});
    // Exactly one pump call with this pair is expected during the install.
    EXPECT_EQ(pumps, (std::vector<std::pair<int, int>>{{21, 50}}));
    EXPECT_FALSE(tools.empty());
}

// The user's own mimeapps.list and launcher exist before the first snapshot. Snapshot equality
// after the last uninstall therefore proves that the edits Install made around them were undone
// and their lines kept.
TEST_F(InstallerTest, LastUninstallTakesBackExactlyWhatInstallWrote) {
    // Settings of the user's that must survive.
    const std::string userMimeApps =
        "[Default Applications]\ntext/plain=gedit.desktop\n\n[Added Associations]\n"
        "text/plain=gedit.desktop;\n";
    WriteFile(home.Path() / ".config" / "mimeapps.list", userMimeApps);
    WriteFile(home.Path() / ".local/share/applications/editor.desktop", "[Desktop Entry]\nName=Editor\n");
    const auto before = Snapshot(home.Path());

    messages.QueueAnswer(true);
    Make().Install({"/INIT", "My_Guide.ovk"}, false);
    // If Install wrote nothing, the later equality would prove nothing.
    ASSERT_NE(Snapshot(home.Path()), before);

    // Clearing drops the install's texts, so only the uninstall's confirmation is compared.
    messages.Clear();
    messages.QueueAnswer(true);
    Make().Uninstall({"/DEINST", "My_Guide.ovk"}, exitCommand);

    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Sei sicuro di voler deinstallare?"});
    EXPECT_EQ(Snapshot(home.Path()), before);
    EXPECT_EQ(ReadFile(home.Path() / ".config" / "mimeapps.list"), userMimeApps);
    // Cleared machine values read back as empty strings, and the counter falls to "0". LastFile
    // keeps the name of the ebook just uninstalled.
    EXPECT_EQ(options::ReadMachine(kUninstallKey, "DisplayName"), "");
    EXPECT_EQ(options::ReadMachine(kAppPathsKey, "Path"), "");
    EXPECT_EQ(options::ReadOption("inst"), "0");
    EXPECT_EQ(options::ReadOption("LastFile"), "My_Guide.ovk");

    // The program folder is removed afterwards by a copy of the program outside it, in a
    // folder of the temporary folder that only this user may enter.
    const fs::path copy = exitCommand.program;
    // The copy lies in its own sub-folder of home/tmp. That folder's permissions, masked to all,
    // must be exactly owner read, write and execute, so no other user can enter it.
    EXPECT_EQ(copy.filename(), "morvell");
    EXPECT_EQ(copy.parent_path().parent_path(), home.Path() / "tmp");
    EXPECT_EQ(fs::status(copy.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The copy is asked to delete the whole program folder. The ebook still exists because that
    // deletion happens only when the command runs after exit.
    EXPECT_EQ(exitCommand.parameters, (std::vector<std::string>{"--delete", folder.string()}));
    EXPECT_EQ(ReadFile(copy), "#!/bin/true\n");
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::exists(folder / "My_Guide.ovk"));
    // Only the last pump call is compared against this pair.
    EXPECT_EQ(pumps.back(), std::make_pair(25, 10));
}

// With false as the default answer, no desktop icon is made. Two installs raise the counter to 2.
// The first uninstall leaves the counter at 1, deletes only its own ebook and launcher, keeps the
// shared menu and file type files, and sets no exit command. The second uninstall is the last one
// and removes the shared files as well.
TEST_F(InstallerTest, UninstallOfOneOfTwoKeepsTheMenuAndDeletesOnlyItsEbook) {
    messages.SetDefaultAnswer(false); // no desktop icons
    Make().Install({"--init", "My_Guide.ovk"}, false);
    Make().Install({"--init", "second.ovk"}, false);
    EXPECT_EQ(options::ReadOption("inst"), "2");
    auto desktop = Desktop();

    messages.QueueAnswer(true);
    Make().Uninstall({"--deinst", "My_Guide.ovk"}, exitCommand);
    EXPECT_FALSE(exitCommand.IsSet());
    EXPECT_EQ(options::ReadOption("inst"), "1");
    EXPECT_FALSE(fs::exists(folder / "My_Guide.ovk"));
    EXPECT_TRUE(fs::exists(folder / "second.ovk"));
    EXPECT_FALSE(fs::exists(desktop.EbookLauncherPath(Ebook("My_Guide.ovk"))));
    EXPECT_TRUE(fs::exists(desktop.EbookLauncherPath(Ebook("second.ovk"))));
    EXPECT_TRUE(fs::exists(desktop.MenuMergePath()));
    EXPECT_TRUE(fs::exists(desktop.MimePackagePath()));

    messages.QueueAnswer(true);
    Make().Uninstall({"--deinst", "second.ovk"}, exitCommand);
    EXPECT_TRUE(exitCommand.IsSet());
    EXPECT_FALSE(fs::exists(desktop.MenuMergePath()));
    EXPECT_FALSE(fs::exists(desktop.MenuDirectoryPath()));
    EXPECT_FALSE(fs::exists(desktop.MimePackagePath()));
}

// The planted file is open to all users. The install clears same-name leftovers from tmp, so the
// file is written again just before the uninstall. The exit command must point at a new copy
// holding the program's bytes, and the planted file must keep its own bytes.
TEST_F(InstallerTest, LastUninstallNeverRunsAProgramPlantedInTheTemporaryFolder) {
    // Another user of the machine may have put a program of the same name there first.
    const fs::path planted = home.Path() / "tmp" / "morvell";
    WriteFile(planted, "#!/bin/sh\necho planted\n");
    fs::permissions(planted, fs::perms::all);
    Make().Install({"--initv", "My_Guide.ovk"}, true);
    WriteFile(planted, "#!/bin/sh\necho planted\n"); // the install cleared it: plant it again
    messages.QueueAnswer(true);
    Make().Uninstall({"--deinst", "My_Guide.ovk"}, exitCommand);

    ASSERT_TRUE(exitCommand.IsSet());
    EXPECT_NE(fs::path(exitCommand.program), planted);
    EXPECT_EQ(ReadFile(exitCommand.program), "#!/bin/true\n");
    EXPECT_EQ(ReadFile(planted), "#!/bin/sh\necho planted\n");
}

// With more installations left, an uninstall deletes the ebook its install recorded in the
// program folder, and nothing else, however the argument names a file.
TEST_F(InstallerTest, UninstallOfOneOfSeveralDeletesOnlyARecordedFileOfTheProgramFolder) {
    // The folder gets a file link and a folder link that both reach the user's file outside it,
    // and an ebook one level down in sub.
    const fs::path outside = home.Path() / "Documents";
    const fs::path user = outside / "user.ovk";
    WriteFile(user, "the user's own");
    WriteFile(folder / "kept.ovk", "book");
    fs::create_symlink(user, folder / "link.ovk");
    fs::create_directory_symlink(outside, folder / "shelf");
    WriteFile(folder / "sub" / "deep.ovk", "book");

    // Install installs the argument first. ForgedRecord writes the argument into the ebook
    // manifest without installing it. Nothing leaves the records as they are.
    enum class Before { Install, ForgedRecord, Nothing };
    struct Case {
        const char* what;
        Before before;
        std::string argument;
        fs::path remains; // empty: the named ebook goes
    };
    // Only the last case may delete a file: its argument is recorded and reaches a regular file
    // inside the folder without passing a link. Every other case names a file outside the folder,
    // one reached through a link, or one never recorded, and expects it to survive.
    const Case cases[] = {
        {"absolute path out of the folder", Before::Install, user.string(), user},
        {"absolute path never installed", Before::Nothing, user.string(), user},
        {"relative path climbing out", Before::Install, "../Documents/user.ovk", user},
        {"record naming a file elsewhere", Before::ForgedRecord, user.string(), user},
        {"link in the folder", Before::Install, "link.ovk", user},
        {"folder link on the way", Before::Install, "shelf/user.ovk", user},
        {"ebook of the folder never installed", Before::Nothing, "kept.ovk", folder / "kept.ovk"},
        {"same, named by its full path", Before::Nothing, (folder / "kept.ovk").string(),
         folder / "kept.ovk"},
        {"installed ebook in a sub-folder", Before::Install, "sub/deep.ovk", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases run in order on one folder and one manifest, so each uninstall also has to drop
        // its own record; the end of the loop checks this.
        if (c.before == Before::Install) Make().Install({"--initv", c.argument}, true);
        if (c.before == Before::ForgedRecord) {
            InstallManifest installed(Installer::EbookManifestPath());
            installed.Load();
            installed.AddEbook(c.argument);
            ASSERT_TRUE(installed.Save());
        }
        // A counter of 5 keeps every uninstall from being the last one, so exitCommand is never
        // set and the program folder is never scheduled for deletion.
        options::WriteOption("inst", "5"); // never the last installation
        messages.Clear();
        messages.QueueAnswer(true);
        Make().Uninstall({"--deinst", c.argument}, exitCommand);

        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Sei sicuro di voler deinstallare?"});
        EXPECT_FALSE(exitCommand.IsSet());
        if (c.remains.empty()) {
            // symlink_status makes a dangling link left in the ebook's place still count as
            // existing.
            EXPECT_FALSE(fs::exists(fs::symlink_status(Ebook(c.argument))));
        } else {
            EXPECT_TRUE(fs::exists(c.remains));
        }
        // The link itself must survive every case, not only the bytes of the file it reaches.
        EXPECT_TRUE(fs::is_symlink(folder / "link.ovk"));
        EXPECT_EQ(ReadFile(user), "the user's own");
        // The record goes with its installation.
        InstallManifest installed(Installer::EbookManifestPath());
        installed.Load();
        EXPECT_FALSE(installed.HasEbook(Ebook(c.argument)));
    }
}

// Answering no to the icon question and then to the confirmation leaves every file, the counter at
// "1", LastFile empty and the machine values in place.
TEST_F(InstallerTest, AnsweringNoChangesNothing) {
    messages.QueueAnswer(false); // no desktop icon
    Make().Install({"/INIT", "My_Guide.ovk"}, false);
    EXPECT_FALSE(fs::exists(home.Path() / "Desktop" / "morvell.desktop"));
    const auto installed = Snapshot(home.Path());

    messages.QueueAnswer(false);
    Make().Uninstall({"/DEINST", "My_Guide.ovk"}, exitCommand);
    EXPECT_EQ(Snapshot(home.Path()), installed);
    EXPECT_EQ(options::ReadOption("inst"), "1");
    EXPECT_EQ(options::ReadOption("LastFile"), "");
    EXPECT_EQ(options::ReadMachine(kUninstallKey, "DisplayName"), "Brasquon morvell");
    EXPECT_FALSE(exitCommand.IsSet());
}

// In this mode Install asks nothing and writes no launchers or menu merge file, yet it still
// writes the file type package.
TEST_F(InstallerTest, WithoutMenuSkipsLaunchersAndTheIconQuestion) {
    Make().Install({"/INITV", "My_Guide.ovk"}, true);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_FALSE(fs::exists(Desktop().EbookLauncherPath(Ebook("My_Guide.ovk"))));
    EXPECT_FALSE(fs::exists(Desktop().MenuMergePath()));
    EXPECT_TRUE(fs::exists(Desktop().MimePackagePath()));
    EXPECT_EQ(options::ReadOption("inst"), "1");
}

// A launcher in the system data folders already lists application/x-ovk. Install therefore writes
// no file type package, no mimeapps.list and no Path value, but it still records the uninstall
// entry.
TEST_F(InstallerTest, ExistingHandlerKeepsTheFileTypeAsItIs) {
    WriteFile(home.Path() / "system-share/applications/other.desktop",
              "[Desktop Entry]\nName=Other\nMimeType=text/plain;application/x-ovk;\n");
    Make().Install({"--initv", "My_Guide.ovk"}, true);
    EXPECT_FALSE(fs::exists(Desktop().MimePackagePath()));
    EXPECT_FALSE(fs::exists(Desktop().MimeAppsPath()));
    EXPECT_EQ(options::ReadMachine(kAppPathsKey, "Path"), "");
    EXPECT_EQ(options::ReadMachine(kUninstallKey, "DisplayName"), "Brasquon morvell");
}

// A same-named launcher that the user made on the desktop is left as found by both Install and
// Uninstall.
TEST_F(InstallerTest, UsersOwnDesktopLauncherIsNeitherReplacedNorRemoved) {
    const fs::path own = home.Path() / "Desktop" / "morvell.desktop";
    WriteFile(own, "[Desktop Entry]\nName=mine\n");
    messages.QueueAnswer(true);
    Make().Install({"/INIT", "My_Guide.ovk"}, false);
    messages.QueueAnswer(true);
    Make().Uninstall({"/DEINST", "My_Guide.ovk"}, exitCommand);
    EXPECT_EQ(ReadFile(own), "[Desktop Entry]\nName=mine\n");
}

// A non-numeric counter reads as 0 on install, giving "1". An empty counter reads as 1 on
// uninstall, giving "0", which makes that uninstall the last one.
TEST_F(InstallerTest, CounterReadsNonNumbersAsZeroAndMissingAsOneOnUninstall) {
    options::WriteOption("inst", "abc");
    Make().Install({"/INITV", "My_Guide.ovk"}, true);
    EXPECT_EQ(options::ReadOption("inst"), "1");

    options::WriteOption("inst", "");
    messages.QueueAnswer(true);
    Make().Uninstall({"/DEINST", "My_Guide.ovk"}, exitCommand);
    EXPECT_EQ(options::ReadOption("inst"), "0");
    EXPECT_TRUE(exitCommand.IsSet()); // a missing counter means this was the only installation
}

// The program path names no file, so the copy into the temporary folder cannot be made; the
// uninstall ends with this message and sets no exit command.
TEST_F(InstallerTest, ProgramThatCannotBeCopiedLeavesSomethingToRemoveManually) {
    Installer installer((folder / "gone").string(), folder.string(), Desktop());
    installer.SetPump([](int, int) {});
    messages.QueueAnswer(true);
    installer.Uninstall({"/DEINST", "My_Guide.ovk"}, exitCommand);
    EXPECT_EQ(messages.Texts().back(), "Something to remove manually!");
    EXPECT_FALSE(exitCommand.IsSet());
}

// A non-empty directory in the launcher's place makes its removal fail. The uninstall then reports
// the error as its last message and leaves the directory untouched.
TEST_F(InstallerTest, UninstallThatCannotRemoveALauncherSaysSo) {
    messages.SetDefaultAnswer(false);
    Make().Install({"/INIT", "My_Guide.ovk"}, false);
    // Something else took the launcher's place and cannot simply be unlinked.
    const fs::path launcher = Desktop().EbookLauncherPath(Ebook("My_Guide.ovk"));
    fs::remove(launcher);
    WriteFile(launcher / "inside", "x");
    messages.QueueAnswer(true);
    Make().Uninstall({"/DEINST", "My_Guide.ovk"}, exitCommand);
    EXPECT_EQ(messages.Texts().back(), "Error in deinstall. You may have to reinstall.");
    EXPECT_TRUE(fs::exists(launcher / "inside"));
}

// Install deletes only the setup leftovers it knows by name in tmp and keeps any other file there.
TEST_F(InstallerTest, InstallRemovesSetupLeftoversFromTheTemporaryFolder) {
    WriteFile(home.Path() / "tmp" / "!!licenseE.txt", "x");
    WriteFile(home.Path() / "tmp" / "morvell", "x");
    WriteFile(home.Path() / "tmp" / "keep.txt", "x");
    Make().Install({"/INITV", "My_Guide.ovk"}, true);
    EXPECT_FALSE(fs::exists(home.Path() / "tmp" / "!!licenseE.txt"));
    EXPECT_FALSE(fs::exists(home.Path() / "tmp" / "morvell"));
    EXPECT_TRUE(fs::exists(home.Path() / "tmp" / "keep.txt"));
}

// TitleOf drops leading folders and the extension in any letter case and turns underscores into
// blanks; a name without a dot stays whole.
TEST(InstallerTitle, DropsFolderAndExtensionAndShowsUnderscoresAsBlanks) {
    EXPECT_EQ(Installer::TitleOf("My_Guide.ovk"), "My Guide");
    EXPECT_EQ(Installer::TitleOf("/books/a_b_c.OVK"), "a b c");
    EXPECT_EQ(Installer::TitleOf("plain"), "plain");
}

} // namespace
