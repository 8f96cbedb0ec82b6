/*
 * Checks the desktop-shell layer: error texts for shell result codes, icons and MIME types chosen
 * by file extension, folders taken from the XDG directories, quoting of desktop-entry Exec lines,
 * writing launchers, and opening files through xdg-open. FakeXdgOpen puts a small script named
 * xdg-open alone on PATH; the script logs its arguments and exits with a chosen code, so each exit
 * code can be checked against the result it maps to. Asynchronous opening hands its answer to a
 * poster installed with SetMainThreadPoster. The opener itself can be swapped with SetShellOpener.
 * Both hooks are process-wide, so each test sets them back to nullptr before it ends.
 */
#include "platform/Shell.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <mutex>

#include <condition_variable>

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

// Codes 2 and 3 mean the file could not be opened, 5 means access denied, 27 and 31 mean no
// viewer, and 8, 11, 26, 28, 29, 30 and 32 give "<code> Error on"; any other code gives an empty
// text.
TEST(Shell, ErrorTextsByCode) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {2, "Errore nell'apertura file: a.xyz"},
        {3, "Errore nell'apertura file: a.xyz"},
        {5, "Access Denied: a.xyz"},
        {8, "8 Error on a.xyz"},
        {11, "11 Error on a.xyz"},
        {26, "26 Error on a.xyz"},
        {28, "28 Error on a.xyz"},
        {29, "29 Error on a.xyz"},
        {30, "30 Error on a.xyz"},
        {32, "32 Error on a.xyz"},
        {27, "Sembra che il visualizzatore per il file non sia presente. File: a.xyz"},
        {31, "Sembra che il visualizzatore per il file non sia presente. File: a.xyz"},
        {0, ""},
        {1, ""},
        {33, ""},
        {-1, ""},
    };
    // Only the name after the last separator appears, whether that separator is "\\" or "/", and
    // also when both kinds are mixed.
    for (const auto& c : cases) EXPECT_EQ(ShellErrorText(c.code, "C:\\docs\\a.xyz"), c.text) << c.code;
    EXPECT_EQ(ShellErrorText(2, "/home/u/docs/a.xyz"), "Errore nell'apertura file: a.xyz");
    EXPECT_EQ(ShellErrorText(2, "C:\\mixed/dir\\a.xyz"), "Errore nell'apertura file: a.xyz");

    // ReportShellError shows one Error message for code 31; code 0 has an empty text, so nothing
    // is shown for it.
    RecordingMessages rec;
    ScopedMessages scoped(rec);
    ReportShellError(31, "C:\\docs\\a.xyz");
    ReportShellError(0, "C:\\docs\\a.xyz");
    ASSERT_EQ(rec.Entries().size(), 1u);
    EXPECT_EQ(rec.Entries()[0].kind, MessageKind::Error);
    EXPECT_EQ(rec.Entries()[0].text,
              "Sembra che il visualizzatore per il file non sia presente. File: a.xyz");
}

TEST(Shell, FileTypeIconsByExtension) {
    // The icon table is reset first, so earlier tests cannot change what the lookups below return.
    ResetFileTypeIcons();
    struct Case {
        const char* name;
        const char* icon;
    } cases[] = {
        {"", kExecutableIcon},
        {"setup.exe", kExecutableIcon},
        {"SETUP.EXE", kExecutableIcon},
        {"README", kExecutableIcon},
        {"C:\\dir.d\\noext", kExecutableIcon},
        {"a.pdf", "x-office-document"},
        {"photo.JPG", "image-x-generic"},
        {"song.mp3", "audio-x-generic"},
        {"x.unknownext", kGenericFileIcon},
    };
    // Names with no extension, including "noext" under a folder that has a dot, get the executable
    // icon just as ".exe" does. Case is ignored, and an unknown extension falls back to the
    // generic file icon.
    for (const auto& c : cases) EXPECT_EQ(FileTypeIcon(c.name), c.icon) << c.name;
    // The MIME lookup also ignores case, and an unknown extension gives an empty string.
    EXPECT_EQ(MimeTypeOfName("guide.OVK"), "application/x-ovk");
    EXPECT_EQ(MimeTypeOfName("x.unknownext"), "");
}

TEST(Shell, ShellFoldersFollowTheXdgDirectories) {
    TempHome home;
    std::string h = home.Path().string();
    // Folder 1 and folder 2 are both the desktop, 4 and 7 are the applications menu, 6 is
    // autostart and 5 is documents. 0, 10 and -1 give "".
    EXPECT_EQ(ShellFolder(1), h + "/Desktop"); // XDG_DESKTOP_DIR of the environment
    EXPECT_EQ(ShellFolder(2), h + "/Desktop");
    EXPECT_EQ(ShellFolder(4), h + "/.local/share/applications");
    EXPECT_EQ(ShellFolder(7), ShellFolder(4));
    EXPECT_EQ(ShellFolder(6), h + "/.config/autostart");
    EXPECT_EQ(ShellFolder(5), h + "/Documents");
    EXPECT_FALSE(ShellFolder(9).empty());
    for (int n : {0, 10, -1}) EXPECT_EQ(ShellFolder(n), "") << n;

    // With XDG_DESKTOP_DIR unset, user-dirs.dirs is read instead: "$HOME" is expanded, the comment
    // line is skipped and a trailing slash is dropped.
    ScopedEnv noDesktop("XDG_DESKTOP_DIR", std::nullopt);
    WriteFile(home.Path() / ".config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
              "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n");
    EXPECT_EQ(ShellFolder(1), h + "/Scrivania");
    EXPECT_EQ(ShellFolder(5), "/srv/docs");
}

// An argument is quoted when it is empty or holds a space, a quote, "$", "\\", ";" or a newline,
// and "%" is doubled. Inside quotes, a quote, "$" or "\\" gets a backslash, and every backslash is
// then doubled once more. So a quote becomes two backslashes and a quote, "C:\\x" comes out with
// four backslashes, and a newline becomes the two characters backslash and n.
TEST(Shell, ExecLineQuoting) {
    struct Case {
        std::vector<std::string> argv;
        const char* exec;
    } cases[] = {
        {{"/usr/bin/morvell", "guide.ovk"}, "/usr/bin/morvell guide.ovk"},
        {{"/opt/My Apps/morvell", "a b.ovk"}, "\"/opt/My Apps/morvell\" \"a b.ovk\""},
        {{"morvell", "50%"}, "morvell 50%%"},
        {{"morvell", "say \"hi\""}, "morvell \"say \\\\\"hi\\\\\"\""},
        {{"morvell", "$HOME"}, "morvell \"\\\\$HOME\""},
        {{"morvell", "C:\\x"}, "morvell \"C:\\\\\\\\x\""},
        {{"morvell", "a;rm -rf ~"}, "morvell \"a;rm -rf ~\""},
        {{"morvell", ""}, "morvell \"\""},
        {{"morvell", "line\nbreak"}, "morvell \"line\\nbreak\""},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopExecLine(c.argv), c.exec) << c.argv.back();
}

// Folder 1 puts the launcher at Desktop/<name>.desktop, with every argument quoted into the Exec
// line and the owner's execute bit set.
TEST(Shell, CreateShortcutWritesALauncher) {
    TempHome home;
    std::string path =
        CreateShortcut(1, "Morvell", {"/opt/Morvell Reader/morvell", "/home/u/a b.ovk"}, "morvell");
    ASSERT_EQ(path, (home.Path() / "Desktop/Morvell.desktop").string());
    EXPECT_EQ(ReadFile(path), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Morvell\n"
                              "Exec=\"/opt/Morvell Reader/morvell\" \"/home/u/a b.ovk\"\nIcon=morvell\n"
                              "Terminal=false\n");
    EXPECT_TRUE((fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none);

    // A name can never put the launcher outside its folder.
    std::string escaped = CreateShortcut((home.Path() / "menu").string(), "../evil", {"/bin/true"});
    // Given a folder path, "../evil" still lands directly inside "menu". Folder 0 or an empty
    // argument list makes no launcher and returns "".
    EXPECT_EQ(fs::path(escaped).parent_path(), home.Path() / "menu");
    EXPECT_EQ(CreateShortcut(0, "x", {"/bin/true"}), "");
    EXPECT_EQ(CreateShortcut((home.Path() / "menu").string(), "x", {}), "");
}

// A stand-in xdg-open on PATH that records its arguments and exits with a chosen code.
class FakeXdgOpen {
public:
    // The script runs "before" first, then appends each argument in brackets to the "args" file,
    // then exits with the chosen code; PATH is set to nothing but the temporary folder.
    explicit FakeXdgOpen(int exitCode, const std::string& before = "") : m_path("PATH", m_dir.Path().string()) {
        WriteFile(m_dir / "xdg-open", "#!/bin/sh\n" + before + "\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> \"" +
                                          (m_dir / "args").string() + "\"; done\nexit " +
                                          std::to_string(exitCode) + "\n");
        // The execute bit is needed for the script to be found and run through PATH.
        fs::permissions(m_dir / "xdg-open", fs::perms::owner_all);
    }
    // Gives "" if the script never ran, because then no "args" file was written.
    std::string Args() const { return ReadFile(m_dir / "args"); }

private:
    // m_dir must stay declared before m_path: the constructor's initializer uses m_dir.Path(), and
    // members are built in declaration order.
    TempDir m_dir;
    ScopedEnv m_path;
};

TEST(Shell, ShellOpenPassesOneArgumentAndMapsTheResult) {
    TempDir files;
    // The name holds a space, a semicolon, a command substitution and a quote; one bracketed
    // argument and no "pwned" file show that no shell parsed it.
    std::string tricky = (files / "a b;$(touch pwned)'.pdf").string();
    WriteFile(tricky, "%PDF");
    {
        FakeXdgOpen xdg(0);
        EXPECT_EQ(ShellOpen("open", tricky), kShellOk);
        EXPECT_EQ(xdg.Args(), "[" + tricky + "]");
        EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    }
    {
        FakeXdgOpen xdg(0);
        // A URL is passed on as it is, without checking that a file exists.
        EXPECT_EQ(ShellOpen("open", "http://example.org/a b"), kShellOk);
        EXPECT_EQ(xdg.Args(), "[http://example.org/a b]");
    }
    // Exit codes 1, 3 and 4 mean no viewer, 2 means not found and 5 means access denied.
    struct Case {
        int exitCode;
        int code;
    } cases[] = {{3, kShellNoViewer},
                 {4, kShellNoViewer},
                 {1, kShellNoViewer},
                 {2, kShellNotFound},
                 {5, kShellAccessDenied}};
    for (const auto& c : cases) {
        FakeXdgOpen xdg(c.exitCode);
        EXPECT_EQ(ShellOpen("open", tricky), c.code) << c.exitCode;
    }
    {
        FakeXdgOpen xdg(0);
        // A missing file or an empty name is answered as not found before xdg-open starts, so the
        // log stays empty.
        EXPECT_EQ(ShellOpen("open", (files / "missing.pdf").string()), kShellNotFound);
        EXPECT_EQ(ShellOpen("open", ""), kShellNotFound);
        EXPECT_EQ(xdg.Args(), ""); // never started for a missing file
    }
    // With no permissions at all, a non-root user cannot read the file, and ShellOpen reports
    // access denied.
    if (::geteuid() != 0) { // root reads everything
        FakeXdgOpen xdg(0);
        std::string locked = (files / "locked.pdf").string();
        WriteFile(locked, "x");
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(ShellOpen("open", locked), kShellAccessDenied);
    }
    {
        TempDir empty;
        ScopedEnv path("PATH", empty.Path().string()); // no xdg-open at all
        // When PATH holds no xdg-open at all, the result is no viewer rather than an error.
        EXPECT_EQ(ShellOpen("open", tricky), kShellNoViewer);
    }
}

// Opening without waiting: the caller goes on while xdg-open decides, and hears the verdict
// through the poster; what is settled before xdg-open starts is answered at once.
TEST(Shell, ShellOpenAsyncAnswersLaterThroughThePoster) {
    TempDir files;
    const std::string file = (files / "a.pdf").string();
    WriteFile(file, "%PDF");
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> codes;
    int posted = 0;
    // The poster counts each post and then runs the work at once on the calling thread, so each
    // answer arrives through the poster exactly once.
    SetMainThreadPoster([&](std::function<void()> work) {
        {
            std::lock_guard lock(mutex);
            ++posted;
        }
        work();
    });
    const auto done = [&](int code) {
        std::lock_guard lock(mutex);
        codes.push_back(code);
        changed.notify_all();
    };
    {
        // A desktop that takes its time and then finds no viewer.
        FakeXdgOpen xdg(3, "read line < " + (files / "go").string());
        ::mkfifo((files / "go").string().c_str(), 0600);
        // The script blocks reading the fifo "go", so no answer can arrive before the check below.
        ShellOpenAsync("open", file, done);
        {
            std::lock_guard lock(mutex);
            EXPECT_TRUE(codes.empty()); // still deciding: the caller was not kept waiting
        }
        { std::ofstream((files / "go").string()) << "\n"; } // let it finish
        std::unique_lock lock(mutex);
        // The wait is bounded at 20 seconds so a lost answer fails the test instead of hanging it.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return !codes.empty(); }));
        EXPECT_EQ(codes.back(), kShellNoViewer);
        EXPECT_EQ(posted, 1);
    }
    // A missing file is settled before xdg-open starts, so its answer is already there when the
    // call returns; it still counts as a post.
    ShellOpenAsync("open", (files / "missing.pdf").string(), done);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(codes.size(), 2u);
        EXPECT_EQ(codes.back(), kShellNotFound);
    }
    // A replaced opener is also answered before the call returns, which brings the post count to
    // 3.
    SetShellOpener([](const std::string&, const std::string&) { return kShellAccessDenied; });
    ShellOpenAsync("open", file, done);
    SetShellOpener(nullptr);
    SetMainThreadPoster(nullptr);
    std::lock_guard lock(mutex);
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes.back(), kShellAccessDenied);
    EXPECT_EQ(posted, 3);
}

// The replacement receives the operation and the file as given, and its return value, 31 here,
// comes back unchanged.
TEST(Shell, ShellOpenerCanBeReplaced) {
    std::vector<std::string> seen;
    SetShellOpener([&](const std::string& op, const std::string& file) {
        seen.push_back(op + ":" + file);
        return 31;
    });
    EXPECT_EQ(ShellOpen("print", "/x/y.doc"), 31);
    SetShellOpener(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"print:/x/y.doc"});
}

} // namespace
} // namespace morvell
