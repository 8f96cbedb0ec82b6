// Separate windows opened by links of the main window: named windows found again without
// case, new windows every time, a frame name found nowhere, settings records, closing by name;
// pop-ups, links followed inside a window, and a window that outlives its ebook in the main
// window.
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
#include "text/qt/TOVKbox.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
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
        // A pop-up of 200 x 100 where it is placed.
        const std::string small = std::string("E0B10000") + "C8006400" + "00000000000000" + "00000001000100";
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
                {{"template", "speclink"}, {"subKind", 2}, {"window", "side"}},
                // 6: a pop-up; 7: closes the window it is clicked in; 8: the cover in the frame
                // the link is clicked in; 9: a new window from inside a window.
                {{"template", "speclink"}, {"subKind", 1}, {"target", 1}, {"mode", 4}, {"window", "Note"},
                 {"hex", small}},
                {{"template", "speclink"}, {"subKind", 2}, {"fields", {{{"offset", 9}, {"type", "i32"}, {"value", -2}}}}},
                {{"template", "speclink"}, {"subKind", 1}, {"target", 0}, {"mode", 0}},
                {{"template", "speclink"}, {"subKind", 1}, {"target", 0}, {"mode", 3}}}},
              {"internetLink", {{{"template", "internetLink"}, {"address", "vosk:other.ovk|1"}}}}}}};
        ovkbuild::BuildFromManifest(manifest, home.Path()).Write(home.Path() / "book.ovk");
        const nlohmann::json other = {
            {"charSet", "windows-1252"},
            {"records",
             {{"testoHtml",
               {{{"template", "page"}, {"title", "Other cover"}, {"text", "<Z S0 >other cover"}},
                {{"template", "page"}, {"title", "Other inside"}, {"text", "<Z S0 >other inside"}}}}}}};
        ovkbuild::BuildFromManifest(other, home.Path()).Write(home.Path() / "other.ovk");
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
    static void Settle() {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void ClickIn(TInsiemeCornici* frames, TOVKoggetto* link) {
        emit frames->PageViews().at(0)->linkClicked(link, 0);
        Settle();
    }
    void Click(int link) { ClickIn(form->Editor(), form->Document()->Object(TOggettiHel::speclink, link)); }
    TOVKoggetto* Link(int n) const { return form->Document()->Object(TOggettiHel::speclink, n); }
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

TEST_F(SeparateWindowsTest, APopUpOpensAtTheClickAndGoesAtAClickOnItsText) {
    // The click recorded by the text box decides where the pop-up opens: 50 pixels left of it.
    form->Editor()->PageViews().at(0)->TextBox()->NoteClickOnScreen(QPoint(300, 40));
    Click(6);
    ASSERT_EQ(windows->Windows().size(), 1u);
    TFseparato* popup = windows->Windows().front();
    EXPECT_EQ(popup->WindowMode(), TFseparato::Mode::Popup);
    EXPECT_EQ(popup->Name(), "Note");
    EXPECT_EQ(popup->pos().x(), 250);
    EXPECT_EQ(popup->FrameSet()->MainPageNumber(), 1);
    // A click on its plain text closes it.
    TOVKbox* box = popup->FrameSet()->PageViews().at(0)->TextBox();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, 3));
    Settle();
    EXPECT_TRUE(windows->Windows().empty());

    // A link in a pop-up is the main window's to follow, and the pop-up goes.
    Click(6);
    ASSERT_EQ(windows->Windows().size(), 1u);
    ClickIn(windows->Windows().front()->FrameSet(), form->Document()->Object(TOggettiHel::testoHtml, 1));
    EXPECT_EQ(form->Editor()->MainPageNumber(), 1);
    EXPECT_TRUE(windows->Windows().empty());
}

TEST_F(SeparateWindowsTest, LinksInsideAWindowAreFollowedThere) {
    Click(0);
    ASSERT_EQ(windows->Windows().size(), 1u);
    TFseparato* side = windows->Windows().front();
    // A page link is followed in the window itself.
    ClickIn(side->FrameSet(), form->Document()->Object(TOggettiHel::testoHtml, 0));
    EXPECT_EQ(side->FrameSet()->MainPageNumber(), 0);
    EXPECT_EQ(form->Editor()->MainPageNumber(), 0);
    // Mode 0: the frame the link was clicked in shows the target; the main window stays.
    ClickIn(side->FrameSet(), Link(8));
    EXPECT_EQ(side->FrameSet()->PageViews().at(0)->PageIndex(), 0);
    EXPECT_EQ(form->Editor()->MainPageNumber(), 0);
    // Mode 3 from inside a window opens one more window.
    ClickIn(side->FrameSet(), Link(9));
    EXPECT_EQ(windows->Windows().size(), 2u);
    // Anchor -2 closes the window the link is in, and only that one.
    ClickIn(side->FrameSet(), Link(7));
    ASSERT_EQ(windows->Windows().size(), 1u);
    EXPECT_NE(windows->Windows().front(), side);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(SeparateWindowsTest, AWindowShowsAnotherEbookFromItsOwnDocumentAndWalksBackToTheMainOne) {
    Click(0);
    TFseparato* side = windows->Windows().front();
    ASSERT_EQ(side->History().size(), 1u);
    side->Back(); // at the first entry: nothing
    EXPECT_EQ(side->FrameSet()->MainPageNumber(), 1);

    ClickIn(side->FrameSet(), form->Document()->Object(TOggettiHel::internetLink, 0));
    ASSERT_TRUE(side->ShowsOwnDocument());
    EXPECT_EQ(side->ShownDocument()->OVKFileName(), (home.Path() / "other.ovk").string());
    EXPECT_EQ(side->FrameSet()->MainPageNumber(), 1);
    EXPECT_EQ(form->Document()->OVKFileName(), (home.Path() / "book.ovk").string());
    ASSERT_EQ(side->History().size(), 2u);

    side->Back();
    EXPECT_FALSE(side->ShowsOwnDocument());
    EXPECT_EQ(side->ShownDocument(), form->Document());
    EXPECT_EQ(side->FrameSet()->MainPageNumber(), 1);
    side->Forward();
    EXPECT_TRUE(side->ShowsOwnDocument());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(SeparateWindowsTest, AWindowOutlivesItsEbookInTheMainWindow) {
    Click(0);
    TFseparato* side = windows->Windows().front();
    ASSERT_EQ(side->FrameSet()->MainPageNumber(), 1);
    ASSERT_TRUE(form->OpenEbook((home.Path() / "other.ovk").string()));
    Settle();
    EXPECT_EQ(form->Document()->OVKFileName(), (home.Path() / "other.ovk").string());
    // The window goes on showing the same page of the old ebook, now from its own document.
    ASSERT_TRUE(side->ShowsOwnDocument());
    EXPECT_EQ(side->ShownDocument()->OVKFileName(), (home.Path() / "book.ovk").string());
    EXPECT_EQ(side->FrameSet()->MainPageNumber(), 1);
    ASSERT_FALSE(side->FrameSet()->PageViews().empty());
    EXPECT_EQ(side->FrameSet()->PageViews().at(0)->PageIndex(), 1);
    // Closing it frees that document with the window.
    side->close();
    Settle();
    EXPECT_TRUE(windows->Windows().empty());
}

} // namespace
