// Following file links and plug-in links with the dialogs answered and the outside world
// recorded: what is opened, saved, started or asked, where the extracted files land whatever
// their stored names say, and what the file-link window offers.
#include "pagecopy/PageCopyFixture.h"
#include "services/qt/FileLinkActions.h"
#include "services/qt/TFFiles.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace morvell {
namespace {

namespace fs = std::filesystem;
using K = TOggettiHel;

// Each outside effect is replaced by a recorder: the save dialog returns saveTo, openFile and
// startProgram record their arguments, and showWindow shows the real window, notes what it
// displays, lets press click, and returns its result.
class FileLinkActionsTest : public test::PageCopyTest {
protected:
    FileLinkActionsTest() {
        services.chooseSaveName = [this](const std::string& name, const std::string& extension) {
            suggested.push_back(name + "|" + extension);
            // An empty saveTo stands for a cancelled save dialog.
            return saveTo;
        };
        services.openFile = [this](const std::string& path) { opened.push_back(path); };
        services.startProgram = [this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        };
        services.showWindow = [this](TFFiles& window) {
            ++windows;
            window.show();
            // Lets the shown window handle its pending events before its label and buttons are
            // read.
            QApplication::processEvents();
            shownName = window.LabelFile()->text().toStdString();
            advancedVisible = window.AdvancedButton()->isVisible();
            if (press) press(window);
            return window.result();
        };
        services.openAddress = [this](const std::string& address) { addresses.push_back(address); };
        services.extensionOptions = [this](const std::string& ext) {
            auto it = choices.find(ext);
            return it == choices.end() ? ExtensionChoice{} : it->second;
        };
    }
    TOVKoggetto& Link(const std::string& name, int action, const std::string& bytes = "carried bytes") {
        TOVKoggetto& link = Add(K::genLink, 4, [&](OVKRecord& r) {
            r.SetStr(5, 78, name);
            r.SetU8(84, static_cast<std::uint8_t>(action));
        });
        // These bytes are what gets extracted to the temporary folder or saved.
        link.SetData(bytes);
        return link;
    }
    bool InTempFolder(const std::string& path) const {
        // True only for a file directly inside the document's temporary folder, not deeper;
        // TempFolder is called through a non-const reference.
        return !path.empty() && fs::path(path).parent_path() == fs::path(const_cast<TOVKset&>(m_doc).TempFolder());
    }

    test::TempDir dir;
    FileLinkServices services;
    std::map<std::string, ExtensionChoice> choices;
    std::string saveTo;
    std::vector<std::string> suggested, opened, addresses;
    std::vector<std::vector<std::string>> started;
    int windows = 0;
    std::string shownName;
    // Starts true, so seeing false proves the window hid the advanced button.
    bool advancedVisible = true;
    // Left empty, the window is only shown and its result returned, with no click.
    std::function<void(TFFiles&)> press;
};

TEST_F(FileLinkActionsTest, ActionByteOneOpensAtOnceWhateverTheOptionsSay) {
    choices[".pdf"] = {"1", ""};
    // Byte 1 extracts and opens with no window and no save dialog.
    FollowFileLink(Link("Manual.pdf", 1, "%PDF-1.4"), services);
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(suggested.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(InTempFolder(opened[0])) << opened[0];
    EXPECT_EQ(test::ReadFile(opened[0]), "%PDF-1.4");
}

TEST_F(FileLinkActionsTest, SaveWritesTheCarriedBytesWhereTheUserSays) {
    choices[".pdf"] = {"1", ""};
    // These folders do not exist yet; the save creates them.
    saveTo = (dir / "new" / "folders" / "copy.pdf").string();
    FollowFileLink(Link("Manual.PDF", 0, "%PDF-1.4 body"), services);
    EXPECT_EQ(windows, 0);
    // The suggestion joins the stored name and its extension in lower case.
    EXPECT_EQ(suggested, (std::vector<std::string>{"Manual.PDF|.pdf"}));
    EXPECT_EQ(test::ReadFile(saveTo), "%PDF-1.4 body");
    // A second save replaces the file whole.
    FollowFileLink(Link("Short.pdf", 0, "x"), services);
    EXPECT_EQ(test::ReadFile(saveTo), "x");
    // Cancelled: nothing is written.
    saveTo.clear();
    FollowFileLink(Link("Other.pdf", 0, "y"), services);
    EXPECT_EQ(test::ReadFile((dir / "new" / "folders" / "copy.pdf").string()), "x");
}

TEST_F(FileLinkActionsTest, OpenAndConfiguredProgram) {
    choices[".txt"] = {"2", ""};
    // The program text is split into two words and the extracted file path is appended.
    choices[".odt"] = {"3", "lowriter --view"};
    FollowFileLink(Link("notes.txt", 0), services);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(InTempFolder(opened[0]));
    FollowFileLink(Link("letter.odt", 0, "PK"), services);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started[0].size(), 3u);
    EXPECT_EQ(started[0][0], "lowriter");
    EXPECT_EQ(started[0][1], "--view");
    EXPECT_TRUE(InTempFolder(started[0][2])) << started[0][2];
    EXPECT_EQ(test::ReadFile(started[0][2]), "PK");
}

TEST_F(FileLinkActionsTest, TheWindowAsksAndCancelDoesNothingMore) {
    // A .png has no choice, so the window appears; Cancel leaves nothing opened or saved.
    press = [](TFFiles& w) { QTest::mouseClick(w.CancelButton(), Qt::LeftButton); };
    FollowFileLink(Link("photo.png", 0), services);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(shownName, "photo.png");
    EXPECT_FALSE(advancedVisible);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(suggested.empty());

    press = [](TFFiles& w) { QTest::mouseClick(w.RunButton(), Qt::LeftButton); };
    FollowFileLink(Link("photo2.png", 0), services);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(InTempFolder(opened[0]));

    saveTo = (dir / "saved.png").string();
    press = [](TFFiles& w) { QTest::mouseClick(w.SaveButton(), Qt::LeftButton); };
    FollowFileLink(Link("photo3.png", 0, "PNG!"), services);
    EXPECT_EQ(test::ReadFile(saveTo), "PNG!");
}

TEST_F(FileLinkActionsTest, StoredNamesNeverLeaveTheTemporaryFolder) {
    // Parent steps with either separator, absolute paths and a drive letter.
    const char* names[] = {"../../../../tmp/evil.txt", "..\\..\\..\\evil.txt", "/etc/passwd", "C:\\Windows\\win.ini",
                           "..", "a/../../b.txt"};
    for (const char* name : names) {
        opened.clear();
        FollowFileLink(Link(name, 1, "payload"), services);
        ASSERT_EQ(opened.size(), 1u) << name;
        // Each file lands directly inside the temporary folder with the carried bytes.
        EXPECT_TRUE(InTempFolder(opened[0])) << name << " -> " << opened[0];
        EXPECT_EQ(test::ReadFile(opened[0]), "payload") << name;
    }
    // The save dialog suggests a plain name too.
    choices[".txt"] = {"1", ""};
    FollowFileLink(Link("../../.bashrc.txt", 0), services);
    ASSERT_EQ(suggested.size(), 1u);
    // Only the last part of the stored name is suggested.
    EXPECT_EQ(suggested[0], ".bashrc.txt|.txt");
}

TEST_F(FileLinkActionsTest, PluginLinksHandTheirAddressToTheDesktop) {
    auto plugin = [&](const std::string& data) -> TOVKoggetto& {
        TOVKoggetto& s = Add(K::speclink, 10);
        s.SetData(data);
        return s;
    };
    FollowPluginLink(plugin("viewer\r\nunused\r\nhttp://127.0.0.1/\r\nbook\r\n$$qelb-heads$$\r\nlast"), services);
    // Only two lines give no address, and a link with no data block gives none either, so one
    // address was handed on.
    FollowPluginLink(plugin("viewer\r\nunused"), services);
    FollowPluginLink(Add(K::speclink, 10), services); // no data block
    EXPECT_EQ(addresses, (std::vector<std::string>{"http://127.0.0.1/book"}));
}

} // namespace
} // namespace morvell
