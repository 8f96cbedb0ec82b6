// Separate windows opened by links of the main window: named windows found again without
// case, new windows every time, a frame name found nowhere, settings records, closing by name.
#include "shell/qt/SeparateWindows.h"

#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "frames/qt/TInsiemeCornici.h"
#include "ovkbuild/Manifest.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Messages.h"
#include "services/qt/TFseparato.h"
#include "shell/qt/TMainForm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace morvell;

namespace {

class SeparateWindowsTest : public ::testing::Test {
protected:
    test::TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    std::unique_ptr<TMainForm> form;
    SeparateWindows* windows = nullptr;

    void SetUp() override {
        // Settings: left and width -20000 (0xB1E0, little-endian), seven unused bytes, then
        // bytes 15 to 21: not maximised, no history, no menu, not resizable, -, status bar,
        // no main toolbar.
        const std::string fixed = std::string("E0B10000") + "E0B10000" + "00000000000000" + "00000000000100";
        const nlohmann::json manifest = {
            {"charSet", "windows-1252"},
            {"records",
             {{"testoHtml",
               {{{"template", "page"}, {"title", "Home"}, {"text", "<Z S0 >home"}},
                {{"template", "page"}, {"title", "Side"}, {"text", "<Z S0 >side page"}}}},
              {"speclink",
               {{{"template", "speclink"}, {"subKind", 1}, {"target", 1}, {"mode", 2}, {"window", "Side"}},
                {{"template", "speclink"}, {"subKind", 1}, {"target", 1}, {"mode", 2}, {"window", "SIDE"}},
                {{"template", "speclink"}, {"subKind", 1}, {"target", 1}, {"mode", 3}},
                {{"template", "speclink"}, {"subKind", 1}, {"target", 1}, {"mode", 1}, {"window", "Nowhere"}},
                {{"template", "speclink"}, {"subKind", 1}, {"target", 1}, {"mode", 2}, {"window", "Fixed"},
                 {"hex", fixed}},
                {{"template", "speclink"}, {"subKind", 2}, {"window", "side"}}}}}}};
        ovkbuild::BuildFromManifest(manifest, home.Path()).Write(home.Path() / "book.ovk");
        form = std::make_unique<TMainForm>(
            StartupRequest{{(home.Path() / "book.ovk").string()}, home.Path().string(), home.Path().string(), false});
        form->SetNeverOnScreen(true);
        form->resize(700, 500);
        form->show();
        form->FirstShow();
        QCoreApplication::processEvents();
        windows = form->findChild<SeparateWindows*>();
        ASSERT_NE(windows, nullptr);
    }
    void Click(int link) {
        emit form->Editor()->PageViews().at(0)->linkClicked(form->Document()->Object(TOggettiHel::speclink, link), 0);
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
};

TEST_F(SeparateWindowsTest, NamedWindowsAreFoundAgainAndNewOnesAreAlwaysNew) {
    Click(0);
    ASSERT_EQ(windows->Windows().size(), 1u);
    TFseparato* side = windows->Windows().front();
    EXPECT_EQ(side->Name(), "Side");
    EXPECT_EQ(side->FrameSet()->MainPageNumber(), 1);
    // An empty settings block: the main window's size, status bar and menu, no bar panel.
    EXPECT_EQ(side->size(), form->size());
    EXPECT_TRUE(side->statusBar()->isVisibleTo(side));
    EXPECT_TRUE(side->menuBar()->isVisibleTo(side));
    EXPECT_FALSE(side->findChild<QToolBar*>("ToolbarFile")->isVisibleTo(side));
    Click(1); // the same name in other letters
    EXPECT_EQ(windows->Windows().size(), 1u);
    Click(2);
    Click(2);
    EXPECT_EQ(windows->Windows().size(), 3u);
    Click(3); // a frame name found nowhere: a window of that name with every bar
    ASSERT_EQ(windows->Windows().size(), 4u);
    TFseparato* nowhere = windows->Windows().back();
    EXPECT_EQ(nowhere->Name(), "Nowhere");
    EXPECT_TRUE(nowhere->findChild<QToolBar*>("ToolbarFile")->isVisibleTo(nowhere));
    Click(5); // close "side" by name
    QCoreApplication::processEvents();
    EXPECT_EQ(windows->Windows().size(), 3u);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(SeparateWindowsTest, ASettingsRecordFixesTheSize) {
    TOVKoggetto* link = form->Document()->Object(TOggettiHel::speclink, 4);
    ASSERT_TRUE(link->HasData());
    ASSERT_EQ(link->DataBytes().size(), 22u);
    Click(4);
    ASSERT_EQ(windows->Windows().size(), 1u);
    TFseparato* fixed = windows->Windows().front();
    EXPECT_FALSE(fixed->Resizable());
    EXPECT_EQ(fixed->size(), form->size());
    EXPECT_EQ(fixed->minimumSize(), fixed->maximumSize());
    EXPECT_TRUE(fixed->statusBar()->isVisibleTo(fixed));
    EXPECT_FALSE(fixed->menuBar()->isVisibleTo(fixed));
}

TEST_F(SeparateWindowsTest, ManyWindowsCloseCleanly) {
    for (int i = 0; i < 50; ++i) Click(2);
    EXPECT_EQ(windows->Windows().size(), 50u);
    for (TFseparato* w : windows->Windows()) w->close();
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows->Windows().empty());
}

} // namespace
