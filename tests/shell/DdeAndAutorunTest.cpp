// Requests from other programs and the autorun list, as the reader reads them.
#include "shell/AutorunList.h"
#include "shell/DdeMacro.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvell {
namespace {

TEST(DdeMacro, OnlyShowAndVisualizzaAskForALink) {
    struct Case {
        std::string macro;
        std::optional<std::string> link;
    };
    const std::string long200(200, 'x');
    const Case cases[] = {
        {"SHOW /b/x.ovk|3", "vosk:///b/x.ovk|3"},
        {"visualizza /b/x.ovk", "vosk:///b/x.ovk"},
        {"Show a b c", "vosk://a b c"},
        {"SHOW /b/x.ovk|3\r\nSHOW /evil.ovk", "vosk:///b/x.ovk|3"},
        {"SHOW " + long200, "vosk://" + long200.substr(0, 127)},
        {"SHOW", std::nullopt},
        {"SHOW ", std::nullopt},
        {"OPEN /b/x.ovk", std::nullopt},
        {"SHOWX /b/x.ovk", std::nullopt},
        {"", std::nullopt},
        {std::string("SHOW \0\x01\xff", 8), std::string("vosk://\0\x01\xff", 10)},
    };
    // The macro is streamed after a failed check so that the failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(DdeMacroLink(c.macro), c.link) << c.macro;
}

// The socket path lies in a fresh temporary folder, so nothing can be listening there and the send
// has to end with NoReader and a readable error.
TEST(DdeMacro, NoReaderListeningIsSaid) {
    test::TempDir dir;
    std::string error;
    EXPECT_EQ(SendDdeRequest((dir.Path() / "nobody").string(), "SHOW /x.ovk", 500, &error), DdeSendResult::NoReader);
    EXPECT_NE(error.find("no Morvell reader"), std::string::npos);
    // The default socket path is checked only for containing this fixed piece.
    EXPECT_NE(DdeSocketPath().find("morvell-NeedHelp-"), std::string::npos);
}

// Six of the nine entries are expected: an empty value, ".." and index 31 are dropped. Leading
// "../" and "/" are stripped before joining under the program folder, so "../../bin/sh" becomes
// folder + "/bin/sh". An unknown mode keeps the previous entry's mode, a missing mode key gives
// Normal, and modes match in any letter case.
TEST(AutorunList, ModesPathsAndHostileEntries) {
    test::TempDir dir;
    const std::string folder = (dir.Path() / "prog").string();
    std::string ini = "[autorun]\n";
    ini += "cdferun1=setup.sh\n";                        // no mode: normal
    ini += "cdferun2=video player.sh\ncdferunmode2=maximize\n";
    ini += "cdferun3=docs/read.sh\ncdferunmode3=whatever\n"; // keeps the previous mode
    ini += "cdferun4=../../bin/sh\ncdferunmode4=MINIMIZE\n"; // stays in the program folder
    ini += "cdferun5=/etc/passwd\n";
    ini += "cdferun6=\"quoted; rm -rf ~\"\ncdferunmode6=Normal\n";
    ini += "cdferun7=\n";
    ini += "cdferun8=..\n";
    ini += "cdferun31=late.sh\n"; // past the thirty entries
    test::WriteFile(dir.Path() / "autorun.inf", ini);
    const auto list = ReadAutorunList((dir.Path() / "autorun.inf").string(), folder);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].path, folder + "/setup.sh");
    EXPECT_EQ(list[0].show, AutorunShow::Normal);
    EXPECT_EQ(list[1].path, folder + "/video player.sh");
    EXPECT_EQ(list[1].show, AutorunShow::Maximized);
    EXPECT_EQ(list[2].path, folder + "/docs/read.sh");
    EXPECT_EQ(list[2].show, AutorunShow::Maximized);
    EXPECT_EQ(list[3].path, folder + "/bin/sh");
    EXPECT_EQ(list[3].show, AutorunShow::MinimizedNoActivate);
    EXPECT_EQ(list[4].path, folder + "/etc/passwd");
    EXPECT_EQ(list[4].show, AutorunShow::Normal); // no mode key: NORMAL
    EXPECT_EQ(list[5].path, folder + "/\"quoted; rm -rf ~\"");
    // Every path must begin with the folder and a separator, so no entry names a file outside it,
    // whatever its value held.
    for (const auto& e : list) EXPECT_EQ(e.path.rfind(folder + "/", 0), 0u) << e.path;

    // A missing file yields an empty list, not an error.
    EXPECT_TRUE(ReadAutorunList((dir.Path() / "missing.inf").string(), folder).empty());
}

} // namespace
} // namespace morvell
