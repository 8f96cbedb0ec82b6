// The main window's own commands: menu items and their shortcuts, zoom laying the page out
// again, the status bar's hints and web address, keys and wheel routed to the page, the page
// menu's items and the toolbar layout kept at exit.
#include "shell/qt/TMainForm.h"

#include "frames/qt/TInsiemeCornici.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "platform/Shell.h"
#include "shell/qt/TFabout.h"
#include "support/TestSupport.h"
#include "text/TOVKparag.h"
#include "text/qt/TOVKbox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace morvell;
using morvell::test::TempHome;
namespace fs = std::filesystem;

namespace {

// Each test builds "guida.ovk" with a long page 0 and a short page 1 and opens it in a fresh main
// window.
class MainFormCommandsTest : public ::testing::Test {
protected:
    TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    std::string ebook = (home.Path() / "guida.ovk").string();

    void SetUp() override {
        ovkbuild::Builder b;
        b.SetHeaderField("title", "Guida");
        std::string longText;
        // Three hundred "<Z S0 >" runs make page 0 taller than the 600-pixel window, so its scroll
        // bar has a maximum above zero for the page-key test.
        for (int i = 0; i < 300; ++i) longText += "<Z S0 >Line " + std::to_string(i) + " of a long page.";
        ovkbuild::AddPage(b, "Long", longText + '\0');
        ovkbuild::AddPage(b, "Short", std::string("<Z S0 >short") + '\0');
        b.Write(ebook);
    }
    // Opens the fixture's ebook at 800 by 600; the three rounds of event processing after
    // FirstShow let queued layout and focus work finish before the test looks at the window.
    std::unique_ptr<TMainForm> Window(bool brochure = false) {
        auto w = std::make_unique<TMainForm>(
            StartupRequest{{ebook}, home.Path().string(), home.Path().string(), brochure});
        w->resize(800, 600);
        w->show();
        w->FirstShow();
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        return w;
    }
    // Status panels are found by object name "StatusPanel0", "StatusPanel1" and so on; a missing
    // panel gives a null pointer.
    static QLabel* Panel(TMainForm& w, int n) {
        return w.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(n));
    }
};

TEST_F(MainFormCommandsTest, MenuItemsCarryTheirCaptionsAndShortcuts) {
    auto w = Window();
    const struct {
        const char* action;
        const char* caption;
        QKeySequence key;
    } items[] = {
        {"ActionOpen", "&Apri...", QKeySequence(Qt::CTRL | Qt::Key_F12)},
        {"ActionExit", "&Esci", QKeySequence(Qt::ALT | Qt::Key_X)},
        {"ActionCopy", "&Copia", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"ActionSelectAll", "&Seleziona tutto", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"ActionSearch", "&Cerca...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"ActionSearchAgainPage", "&Ripeti ultima ricerca nella pagina", QKeySequence(Qt::Key_F3)},
        {"ActionSearchAgainEbook", "Search again in the ebook...", QKeySequence(Qt::Key_F4)},
        {"ActionSearchKeyword", "Cerca per parola c&hiave...", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {"ActionSearchOperators", "Cerca con &operatori...", QKeySequence()},
        {"ActionCover", "&Copertina", QKeySequence()},
        {"ActionSummary", "&Sommario", QKeySequence()},
        {"ActionToc", "Vedi &TOC", QKeySequence(Qt::Key_F9)},
        {"ActionRemarks", "Aggiungi/Mostra c&ommenti", QKeySequence()},
        {"ActionAbout", "&Informazioni...", QKeySequence()},
        {"ActionSelectInBox", "&Seleziona brano in casella", QKeySequence()},
        {"ActionCopyBackground", "Copia s&fondo in cartella appunti", QKeySequence()},
    };
    for (const auto& item : items) {
        QAction* a = w->Action(item.action);
        ASSERT_NE(a, nullptr) << item.action;
        EXPECT_EQ(a->text(), QString::fromUtf8(item.caption)) << item.action;
        // An empty key in the table means the shortcut is left unchecked, not that the action must
        // have none.
        if (!item.key.isEmpty()) {
            EXPECT_EQ(a->shortcut(), item.key) << item.action;
        }
    }
    // Read-only: the frames item leaves the menu, the toolbar button stays, the two agree.
    EXPECT_FALSE(w->Action("ActionNestedItem")->isVisible());
    EXPECT_TRUE(w->ToolbarFile()->findChild<QWidget*>(QStringLiteral("NestedButton"))->isVisible());
    // The first trigger unchecks the menu item and the second checks it again, so the item starts
    // checked and tracks the toolbar action's state.
    w->Action("ActionNested")->trigger();
    EXPECT_FALSE(w->Action("ActionNestedItem")->isChecked());
    w->Action("ActionNested")->trigger();
    EXPECT_TRUE(w->Action("ActionNestedItem")->isChecked());
    // The page menu offers the reader's items only.
    auto* popup = w->findChild<QMenu*>(QStringLiteral("PagePopup"));
    QStringList popupItems;
    for (QAction* a : popup->actions()) popupItems << a->text();
    EXPECT_TRUE(popupItems.contains(QStringLiteral("&Seleziona brano in casella")));
    EXPECT_TRUE(popupItems.contains(QStringLiteral("&Ridimensiona")));
    // "Seleziona brano in casella" selects the whole text of the box.
    TOVKbox* box = w->Editor()->ActiveTextBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->HasSelection());
    // The box has no selection before the trigger, so the selection comes from the action itself.
    w->Action("ActionSelectInBox")->trigger();
    EXPECT_TRUE(box->HasSelection());
    // The about window is modal and comes from its menu item.
    bool aboutShown = false;
    // The zero-delay timer is queued before the trigger; the modal about window runs its own event
    // loop, which fires the timer, and closing the window lets trigger return so aboutShown can be
    // checked.
    QTimer::singleShot(0, [&]() {
        if (auto* about = qobject_cast<TFabout*>(QApplication::activeModalWidget())) {
            aboutShown = true;
            about->close();
        }
    });
    w->Action("ActionAbout")->trigger();
    EXPECT_TRUE(aboutShown);
}

// Five steps down from 10 reach 5 and a sixth does nothing; up, the zoom stops at 20. Each step
// lays the main page out again, with the fonts at the new size.
TEST_F(MainFormCommandsTest, ZoomStepsStopAtTheirLimitsAndLayThePageOutAgain) {
    auto w = Window();
    // Measures the height of the main box's first paragraph, or -1 when there is no box or
    // paragraph, so the ASSERT_GT below fails if nothing was laid out.
    auto firstLineHeight = [&w]() {
        TOVKbox* box = w->Editor()->MainTextBox();
        return box && !box->Paragraphs().empty()
                   ? box->Paragraphs()[0]->Bottom() - box->Paragraphs()[0]->Top()
                   : -1;
    };
    const int atTen = firstLineHeight();
    ASSERT_GT(atTen, 0);
    // Each step changes the factor by one: five steps take 10 to 5.
    for (int i = 0; i < 5; ++i) w->Action("ActionZoomOut")->trigger();
    EXPECT_EQ(w->ZoomFactor(), 5);
    const int atFive = firstLineHeight();
    EXPECT_LT(atFive, atTen);
    w->Action("ActionZoomOut")->trigger();
    EXPECT_EQ(w->ZoomFactor(), 5);
    // Back at 10 the height matches the first measurement exactly, so a zoom out and back in does
    // not drift the layout.
    for (int i = 0; i < 5; ++i) w->Action("ActionZoomIn")->trigger();
    EXPECT_EQ(w->ZoomFactor(), 10);
    EXPECT_EQ(firstLineHeight(), atTen);
    // Eleven steps from 10 would pass 20; the last one is ignored at the limit.
    for (int i = 0; i < 11; ++i) w->Action("ActionZoomIn")->trigger();
    EXPECT_EQ(w->ZoomFactor(), 20);
    EXPECT_GT(firstLineHeight(), atTen);
    EXPECT_EQ(w->Editor()->MainPageNumber(), 0);
}

TEST_F(MainFormCommandsTest, StatusBarShowsHintsAloneAndOpensTheWebAddress) {
    std::vector<std::string> opened;
    // The opener is replaced to record the file argument instead of starting a browser, and is
    // reset to nullptr before the brochure window is made.
    SetShellOpener([&](const std::string&, const std::string& file) {
        opened.push_back(file);
        return 0;
    });
    auto w = Window();
    EXPECT_TRUE(Panel(*w, 0)->text().isEmpty());
    EXPECT_EQ(Panel(*w, 1)->width(), 30);
    EXPECT_EQ(Panel(*w, 2)->text(), QStringLiteral("www.morvell.example.org"));
    // A status message hides the address panel and clearing the message shows it again, so hints
    // appear alone.
    w->statusBar()->showMessage(QStringLiteral("Apri"));
    EXPECT_TRUE(Panel(*w, 2)->isHidden());
    w->statusBar()->clearMessage();
    EXPECT_FALSE(Panel(*w, 2)->isHidden());
    QTest::mouseClick(Panel(*w, 2), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.morvell.example.org"});
    SetShellOpener(nullptr);
    // A brochure shows no address.
    auto brochure = Window(true);
    EXPECT_TRUE(Panel(*brochure, 2)->text().isEmpty());
}

// Page keys pressed outside the page (here in the history box) give the page the focus and
// scroll it; the remarks box keeps its arrows; a wheel over the window hands the focus back.
TEST_F(MainFormCommandsTest, PageKeysAndTheWheelGoToThePage) {
    auto w = Window();
    TOVKpage* view = w->Editor()->MainPageView();
    ASSERT_NE(view, nullptr);
    // The long page must scroll, or the PageDown check below would say nothing.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    w->activateWindow();
    w->HistoryCombo()->setFocus();
    // PageDown in the history box scrolls the page and leaves the box's current item at 0.
    QTest::keyClick(w->HistoryCombo(), Qt::Key_PageDown);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(w->HistoryCombo()->currentIndex(), 0);
    const int afterPageDown = view->verticalScrollBar()->value();

    w->Action("ActionRemarks")->trigger();
    w->RemarksBox()->setPlainText(QStringLiteral("one\ntwo"));
    w->RemarksBox()->setFocus();
    // Down in the remarks box moves its cursor to the second line and leaves the page scroll where
    // PageDown left it.
    QTest::keyClick(w->RemarksBox(), Qt::Key_Down);
    EXPECT_EQ(view->verticalScrollBar()->value(), afterPageDown);
    EXPECT_EQ(w->RemarksBox()->textCursor().blockNumber(), 1);

    w->HistoryCombo()->setFocus();
    // An angle delta of -120 is one wheel notch downwards, sent to the toolbar while the history
    // box has the focus.
    QWheelEvent wheel(QPointF(5, 5), w->ToolbarFile()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->ToolbarFile(), &wheel);
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // Focus counts as returned when it is on the editor itself or on any widget inside it.
    EXPECT_TRUE(focus == w->Editor() || w->Editor()->isAncestorOf(focus));
}

TEST_F(MainFormCommandsTest, ToolbarLayoutIsWrittenAtExit) {
    {
        auto w = Window();
        // The history toolbar moves to the left area; closing the window inside the block is what
        // writes the layout.
        w->addToolBar(Qt::LeftToolBarArea, w->ToolbarHistory());
        w->close();
    }
    // The layout is stored as a hex string under the "toolbar" key, and kNotFound marks a key that
    // was never written.
    const std::string state = options::ReadKey("Software\\BQ\\Vosk3.0rd\\toolbar", "state");
    ASSERT_FALSE(state.empty());
    ASSERT_NE(state, options::kNotFound);
    auto w = Window();
    // A new window decodes the hex and restores the state, which must put the history toolbar back
    // on the left.
    ASSERT_TRUE(w->restoreState(QByteArray::fromHex(QByteArray::fromStdString(state))));
    EXPECT_EQ(w->toolBarArea(w->ToolbarHistory()), Qt::LeftToolBarArea);
}

} // namespace
