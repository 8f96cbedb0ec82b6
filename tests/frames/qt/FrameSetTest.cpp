// The frame set on the offscreen platform: frames built for a page's map, the posted link
// queue, named frames, slides, keys and wheel, splitters and the history.
#include "frames/qt/TInsiemeCornici.h"

#include "document/TOVKset.h"
#include "frames/qt/TOVKFrame.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/FrameMaps.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"
#include "text/qt/TOVKbox.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace morvell {
namespace {

using ovkbuild::Builder;
using ovkbuild::FrameSpec;

// The NUL is appended as a char, because a string literal would end at it.
std::string Text(const std::string& words) { return "<Z S0 >" + words + '\0'; }

// 300 paragraphs make page 3 far taller than the view; the key test needs a scroll range above
// 1000.
std::string LongText(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i) text += "<Z S0 >Line " + std::to_string(i) + " of a long page.";
    return text + '\0';
}

// One entry per OnDoLink call: the object that posted the link and the link itself.
struct Link {
    QObject* source;
    TOVKoggetto* link;
};

class FrameSetTest : public ::testing::Test {
protected:
    // Pages: 0 framed (Contents | Main), 1 contents, 2 main, 3 long, 4 slide to 2, 5 framed too.
    void SetUp() override {
        Builder b;
        ovkbuild::AddPage(b, "Framed", Text("framed"));
        ovkbuild::AddPage(b, "Contents", Text("contents"));
        ovkbuild::AddPage(b, "Main", Text("main"));
        ovkbuild::AddPage(b, "Long", LongText(300));
        ovkbuild::AddPage(b, "Slide", Text("slide"));
        ovkbuild::AddPage(b, "Framed2", Text("framed two"));
        FrameSpec top{.name = "T", .children = {}};
        top.children = {FrameSpec{.name = "Contents", .position = 1, .percent = 25, .page = 1, .children = {}},
                        FrameSpec{.name = "Main", .position = 5, .percent = 75, .page = 2, .children = {}}};
        const std::int32_t map = ovkbuild::AddFrameMap(b, "Layout", top);
        // Pages 0 and 5 share one map, so showing page 5 with mode 1 brings in the same two-frame
        // layout.
        ovkbuild::LinkFrameMap(b, 0, map);
        ovkbuild::LinkFrameMap(b, 5, map);
        // Writes a zero 16-bit field and the 32-bit value 2 into page 4's record. The slide test
        // then sees a 100 ms interval with target 2.
        b.RecordAt(TOggettiHel::testoHtml, 4).I16(221, 0).I32(227, 2);
        path = (dir / "frames.ovk").string();
        b.Write(path);
        ASSERT_TRUE(doc.SetOVKFileName(path));
        // The width checks depend on this 600 x 400 size: 25 percent of 597 is 149.
        set.resize(600, 400);
        // Scroll areas lay their viewports out only once shown.
        set.show();
        set.SetReadOnly(true);
        // With auto jump off, clicked links reach OnDoLink instead of being followed by the set
        // itself.
        set.SetAutoJump(false);
        // Linked only after the file has opened.
        set.SetLinkedOVKset(&doc);
        set.OnDoLink = [this](TOVKCustomFrameSet&, QObject* source, TOVKoggetto* link) {
            links.push_back({source, link});
        };
        set.OnPageChanged = [this](TOVKCustomFrameSet&) { ++pageChanges; };
    }
    // Unlinks while both the document and the set are still alive.
    void TearDown() override { set.SetLinkedOVKset(nullptr); }

    // The static_cast relies on page records being TOVKtesto objects.
    TOVKtesto* Page(int n) { return static_cast<TOVKtesto*>(doc.Object(TOggettiHel::testoHtml, n)); }
    TOVKpage* ViewShowing(int page) {
        for (TOVKpage* v : set.PageViews())
            if (v->PageIndex() == page) return v;
        return nullptr;
    }

    test::TempDir dir;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    std::string path;
    TOVKset doc;
    TInsiemeCornici set;
    std::vector<Link> links;
    int pageChanges = 0;
};

TEST_F(FrameSetTest, AFramedPageShowsItsFramesAndNestedOffShowsOneFrame) {
    set.SetMainPageNumber(0);
    ASSERT_NE(set.RootFrame(), nullptr);
    EXPECT_TRUE(set.FramesFromMap());
    ASSERT_EQ(set.RootFrame()->Children().size(), 2u);
    // Lookups ignore case: "CONTENTS" and "main" find the stored "Contents" and "Main".
    TOVKFrame* contents = set.FindFrame("CONTENTS");
    TOVKFrame* main = set.FindFrame("main");
    ASSERT_TRUE(contents && main);
    ASSERT_TRUE(contents->PageView() && main->PageView());
    EXPECT_EQ(contents->PageView()->PageIndex(), 1);
    EXPECT_EQ(main->PageView()->PageIndex(), 2);
    // 25 % of the 597 pixels the 3-pixel splitter leaves, the rest to the filling frame.
    EXPECT_EQ(contents->width(), 149);
    // 600 - 149 - 3 = 448.
    EXPECT_EQ(main->width(), 600 - 149 - 3);
    EXPECT_EQ(main->PageView()->geometry().size(), main->size());
    EXPECT_TRUE(set.HasFrameNamed("Contents"));
    EXPECT_FALSE(set.HasFrameNamed("nowhere"));
    // The first SetMainPageNumber raises exactly one page change.
    EXPECT_EQ(pageChanges, 1);

    // The same page again keeps the layout and its views.
    TOVKFrame* root = set.RootFrame();
    TOVKpage* view = main->PageView();
    set.SetMainPageNumber(0);
    EXPECT_EQ(set.RootFrame(), root);
    EXPECT_EQ(main->PageView(), view);

    // Turning nested frames off rebuilds at once into one frame showing page 0.
    set.SetShowNested(false);
    ASSERT_NE(set.RootFrame(), nullptr);
    EXPECT_FALSE(set.FramesFromMap());
    EXPECT_TRUE(set.RootFrame()->Children().empty());
    ASSERT_EQ(set.PageViews().size(), 1u);
    EXPECT_EQ(set.PageViews()[0]->PageIndex(), 0);
    EXPECT_EQ(set.RootFrame()->Name(), "Pag0");
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(FrameSetTest, APageTheEbookLacksShowsAnEmptyPageAndMinusOneShowsNothing) {
    // Page 99 is past the six pages, so the set shows one generated page view.
    set.SetMainPageNumber(99);
    ASSERT_EQ(set.PageViews().size(), 1u);
    EXPECT_TRUE(set.PageViews()[0]->Generated());
    // -1 removes the root and every view, and MainPageNumber reports -1.
    set.SetMainPageNumber(-1);
    EXPECT_EQ(set.RootFrame(), nullptr);
    EXPECT_TRUE(set.PageViews().empty());
    EXPECT_EQ(set.MainPageNumber(), -1);
}

TEST_F(FrameSetTest, QueuedLinksArriveAfterTheClickAndDieWithTheirPage) {
    set.SetMainPageNumber(2);
    TOVKpage* view = set.PageViews().at(0);
    // linkClicked only posts the link; the handler runs on the next event-loop pass.
    emit view->linkClicked(Page(3), 0);
    // Nothing happens inside the click.
    EXPECT_TRUE(links.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].source, view);
    EXPECT_EQ(links[0].link, Page(3));
    // The set remembers the view the last delivered link came from.
    EXPECT_EQ(set.LastLinkSource(), view);

    // Two clicks before the loop runs: the first changes the page, so the second one's page
    // view (and the link objects of its copy) are gone when its turn comes.
    links.clear();
    view = set.PageViews().at(0);
    emit view->linkClicked(Page(3), 0);
    emit view->linkClicked(Page(1), 0);
    // This handler moves to page 3 on the first link. That destroys the view that posted the
    // second link, so the second is dropped: one entry, and the page stays 3.
    set.OnDoLink = [this](TOVKCustomFrameSet& s, QObject* source, TOVKoggetto* link) {
        links.push_back({source, link});
        s.SetMainPageNumber(link->Index());
    };
    QCoreApplication::processEvents();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(set.MainPageNumber(), 3);

    // A link of another document is not followed.
    TOVKset other;
    // The object belongs to another TOVKset, so its posted link is discarded.
    auto foreign = TOVKoggetto::Create(TOggettiHel::testoHtml);
    foreign->SetDocument(&other);
    links.clear();
    emit set.PageViews().at(0)->linkClicked(foreign.get(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(links.empty());
}

TEST_F(FrameSetTest, LinksPostedBeforeTheDocumentClosesAreDropped) {
    set.SetMainPageNumber(2);
    // The link is posted and the view is reset before the loop runs, so it never reaches OnDoLink.
    set.QueueLink(&set, Page(1));
    set.ResetView();
    QCoreApplication::processEvents();
    EXPECT_TRUE(links.empty());
}

TEST_F(FrameSetTest, NamedFramesTakePagesOtherObjectsAndWholeLayouts) {
    set.SetMainPageNumber(0);
    // Mode 0 replaces only the named frame's page. Contents keeps page 1, the main page number
    // stays 0, and the set becomes temporary.
    EXPECT_TRUE(set.ShowInNamedFrame("MAIN", Page(3), -1, 0));
    EXPECT_TRUE(set.TemporaryFrameSet());
    EXPECT_EQ(set.FindFrame("Main")->PageView()->PageIndex(), 3);
    EXPECT_EQ(set.FindFrame("Contents")->PageView()->PageIndex(), 1);
    EXPECT_EQ(set.MainPageNumber(), 0);

    // An unknown frame name returns false.
    EXPECT_FALSE(set.ShowInNamedFrame("Elsewhere", Page(3), -1, 0));

    // Not a page: a generated page with one clickable line leading to the object.
    auto link = TOVKoggetto::Create(TOggettiHel::internetLink);
    link->SetDocument(&doc);
    // Gives the link a URL text before registering it.
    link->Record().SetU8(4, 4);
    link->Record().SetStr(5, 127, "http://x.example");
    TOVKoggetto* registered = link.get();
    // release hands ownership to the document; registered keeps a raw pointer for the call below.
    doc.RegisterObject(link.release(), -1);
    ASSERT_TRUE(set.ShowInNamedFrame("main", registered, -1, 0));
    TOVKpage* generated = set.FindFrame("Main")->PageView();
    ASSERT_TRUE(generated && generated->DisplayCopy());
    // The generated page's copy carries a fixed notice line above the link to the object.
    EXPECT_NE(generated->DisplayCopy()->DataBytes().find("QUI APPARE UN OGGETTO. PER VEDERLO CLICCA SOTTO."),
              std::string::npos);
    ASSERT_NE(generated->TextBox(), nullptr);

    // Mode 1: the linked page's own layout replaces the frame's content.
    ASSERT_TRUE(set.ShowInNamedFrame("main", Page(5), -1, 1));
    TOVKFrame* main = set.FindFrame("Main");
    // The frame now holds page 5's whole layout; its second child is the map's Main, on page 2.
    ASSERT_EQ(main->Children().size(), 2u);
    EXPECT_EQ(main->Children()[1]->PageView()->PageIndex(), 2);

    // "_root" is the whole frame set.
    EXPECT_TRUE(set.ShowInNamedFrame("_Root", Page(2), -1, 0));
    // Showing in the root changes the main page itself and clears the temporary flag.
    EXPECT_EQ(set.MainPageNumber(), 2);
    EXPECT_FALSE(set.TemporaryFrameSet());
}

TEST_F(FrameSetTest, ASlideWithoutDelayAdvancesAfterATenthOfASecond) {
    // Set before moving to the slide, so the timer starts on arrival.
    set.SetActivePreview(true);
    set.SetMainPageNumber(4);
    ASSERT_TRUE(set.PreviewTimer().isActive());
    EXPECT_EQ(set.PreviewTimer().interval(), 100);
    EXPECT_EQ(set.PreviewTarget(), 2);
    // Half the 100 ms interval has passed, so nothing has fired yet.
    QTest::qWait(50);
    EXPECT_TRUE(links.empty());
    // Allows up to two seconds for the timer's link to arrive.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !links.empty(); }, 2000));
    // A timed advance is posted by the set itself, not by a page view.
    EXPECT_EQ(links[0].source, &set);
    EXPECT_EQ(links[0].link, Page(2));

    // Leaving the slide stops its timer; without ActivePreview nothing is timed.
    set.SetMainPageNumber(2);
    EXPECT_FALSE(set.PreviewTimer().isActive());
    set.SetActivePreview(false);
    set.SetMainPageNumber(4);
    EXPECT_FALSE(set.PreviewTimer().isActive());
}

TEST_F(FrameSetTest, KeysAndTheWheelScrollThePageOfTheClickedBox) {
    set.resize(400, 300);
    set.SetMainPageNumber(3);
    TOVKpage* view = set.PageViews().at(0);
    QScrollBar* v = view->verticalScrollBar();
    ASSERT_GT(v->maximum(), 1000);
    EXPECT_EQ(v->value(), 0);
    // One page step is the client height less 20 pixels. Down and Up move by 20, while Space,
    // Shift+Space, PageDown and PageUp move by this amount.
    const int page = view->ClientHeight() - 20;
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 20},
        {Qt::Key_Space, Qt::NoModifier, 20 + page},
        {Qt::Key_Space, Qt::ShiftModifier, 20},
        {Qt::Key_PageDown, Qt::NoModifier, 20 + page},
        {Qt::Key_Up, Qt::NoModifier, page},
        {Qt::Key_End, Qt::ControlModifier, v->maximum()},
        {Qt::Key_PageUp, Qt::NoModifier, v->maximum() - page},
        {Qt::Key_Home, Qt::NoModifier, 0},
    };
    for (const Step& s : steps) {
        // Keys go to the page's text box; the check is on the view's scroll bar.
        QTest::keyClick(view->TextBox(), static_cast<Qt::Key>(s.key), s.modifiers);
        EXPECT_EQ(v->value(), s.expected) << "key " << s.key;
    }
    // One step of 100 pixels per wheel message, whatever its size.
    set.WheelStep(-240);
    // A negative delta scrolls down. -240 moves 100 pixels, the same as -120.
    EXPECT_EQ(v->value(), 100);
    set.WheelStep(-120);
    EXPECT_EQ(v->value(), 200);
    set.WheelStep(120);
    EXPECT_EQ(v->value(), 100);
}

TEST_F(FrameSetTest, ASplitterDragResizesTheFramesAndTellsTheListeners) {
    int changes = 0;
    set.OnFrameSetChanged = [&](TOVKCustomFrameSet&) { ++changes; };
    set.SetMainPageNumber(0);
    TOVKFrame* contents = set.FindFrame("Contents");
    ASSERT_NE(contents->SplitterAfter(), nullptr);
    // Dragging 51 pixels widens Contents from 149 to 200, and Main shrinks to 600 - 200 - 3 = 397.
    contents->SplitterAfter()->Drag(51);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(contents->width(), 200);
    EXPECT_EQ(set.FindFrame("Main")->width(), 600 - 200 - 3);
    // The new share holds when the window changes size.
    set.resize(1200, 400);
    // The share is 200 of 597. At 1200 wide that gives 200 / 597 x 1197 ≈ 401, within 4 of 400.
    EXPECT_NEAR(contents->width(), 2 * 200, 4);
}

TEST_F(FrameSetTest, AutoJumpFollowsPageLinksItselfAndBackWalksTheHistory) {
    set.SetAutoJump(true);
    set.SetMainPageNumber(1);
    // With auto jump on, the set follows the page link itself once the event loop runs.
    emit set.PageViews().at(0)->linkClicked(Page(2), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(set.MainPageNumber(), 2);
    emit set.PageViews().at(0)->linkClicked(Page(3), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(set.MainPageNumber(), 3);
    // The history holds the pages left, 1 then 2, not the current page 3.
    EXPECT_EQ(set.History(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(set.Back(), 2);
    EXPECT_EQ(set.MainPageNumber(), 2);
    // Walking back does not record the page left.
    EXPECT_EQ(set.History(), (std::vector<std::int32_t>{1, 2}));
    // Reset clears the history, after which Back has nothing to return and gives -1.
    set.Reset();
    EXPECT_TRUE(set.History().empty());
    EXPECT_EQ(set.Back(), -1);
}

TEST_F(FrameSetTest, CoverAndSummaryAndThePageChangingEventComeFirst) {
    int changing = 0;
    // Each changing event must come before its changed event: at the nth changing event, exactly n
    // - 1 changes have been reported.
    set.OnPageChanging = [&](TOVKCustomFrameSet& s) {
        ++changing;
        EXPECT_EQ(pageChanges, changing - 1) << "page " << s.MainPageNumber();
    };
    set.GoToCoverPage();
    EXPECT_EQ(set.MainPageNumber(), doc.CoverPage());
    set.GoToSummaryPage();
    EXPECT_EQ(set.MainPageNumber(), doc.SummaryPage());
    // At least one changing event per call; more are allowed.
    EXPECT_GE(changing, 2);
}

} // namespace
} // namespace morvell
