/*
 * Exercises the application-wide hint. ShowHint, HideHint, CancelHint and SetHintTimings all act
 * on one shared hint, and HintVisible, HintText and HintOwner read its state back. Both the hint
 * and its timings outlive any single test, so the fixture saves the timings, installs short ones
 * and clears the hint before each test, then puts everything back afterwards. The tests cover the
 * show delay and when it is skipped, the events that end a hint, decoding of the hint bytes by
 * code page, literal drawing of & and angle brackets, and placement that keeps the window on
 * screen.
 */
#include "controls/qt/THintWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace morvell {
namespace {

// Code page passed with every hint whose bytes are plain ASCII; only the decoding test varies it.
constexpr const char* kAnsi = "windows-1252";

// Each test starts with no hint and with delays short enough to wait for.
class ApplicationHint : public ::testing::Test {
protected:
    void SetUp() override {
        // Timings are process-wide, so the previous set is kept and restored in TearDown;
        // otherwise the short delays would carry into later tests.
        m_saved = CurrentHintTimings();
        SetHintTimings({50, 2000, 10000});
        // Clears any hint or pending show left by an earlier test, so HintVisible starts false.
        CancelHint();
        owner = std::make_unique<QWidget>();
        owner->setGeometry(100, 100, 200, 100);
        owner->show();
        // Waits until the owner is exposed, so the simulated mouse and key events later reach a
        // shown widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    }
    void TearDown() override {
        // Clears the hint before the saved delays come back, so nothing started under the short
        // delays remains.
        CancelHint();
        SetHintTimings(m_saved);
    }

    // Shows a hint for `owner` and waits through the show delay.
    void ShowAndWait(const std::string& bytes, QPoint at = QPoint(150, 150)) {
        ShowHint(owner.get(), at, bytes, kAnsi);
        // An ASSERT inside a void helper only returns from the helper, so a failure here is
        // recorded while the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([] { return HintVisible(); }, 2000));
    }

    std::unique_ptr<QWidget> owner;

private:
    // The timings in force before SetUp, restored by TearDown.
    HintTimings m_saved;
};

TEST_F(ApplicationHint, WaitsForTheFirstHintThenFollowsTheNeighbouringLinkAtOnce) {
    ShowHint(owner.get(), QPoint(150, 150), "Capitolo primo", kAnsi);
    // Checked straight after ShowHint, before any wait, so a non-zero show delay means nothing is
    // up yet.
    EXPECT_FALSE(HintVisible()) << "the first hint shows only once the pointer rests";
    ASSERT_TRUE(QTest::qWaitFor([] { return HintVisible(); }, 2000));
    EXPECT_EQ(HintText(), QStringLiteral("Capitolo primo"));
    EXPECT_EQ(HintOwner(), owner.get());

    // The adjacent link of the same box: no new delay, new text, at the new pointer.
    ShowHint(owner.get(), QPoint(180, 150), "Capitolo secondo", kAnsi);
    // No wait here: a second hint for the same owner while one is shown is expected to appear at
    // once.
    EXPECT_TRUE(HintVisible());
    EXPECT_EQ(HintText(), QStringLiteral("Capitolo secondo"));
    // The window follows the new pointer plus the fixed offsets, so each link moves it.
    EXPECT_EQ(ApplicationHintWindow().pos(),
              QPoint(180 + TQzHintWindow::kOffsetX, 150 + TQzHintWindow::kOffsetY));

    // Off the links for a moment and onto the next one: still at once.
    HideHint(owner.get());
    // Hiding by the owner does not restart the show delay, as the immediate check two lines down
    // shows.
    EXPECT_FALSE(HintVisible());
    ShowHint(owner.get(), QPoint(200, 150), "Indice", kAnsi);
    EXPECT_TRUE(HintVisible());
    EXPECT_EQ(HintText(), QStringLiteral("Indice"));

    // After a click the next hint waits again: the user acted on the page.
    QTest::mouseClick(owner.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(HintVisible());
    ShowHint(owner.get(), QPoint(150, 150), "Capitolo primo", kAnsi);
    EXPECT_FALSE(HintVisible());
}

TEST_F(ApplicationHint, EndsWhenTheOwnerOrTheUserMovesOn) {
    struct Case {
        const char* name;
        // Takes the unique_ptr by reference so the "owner destroyed" case can reset it and the
        // loop can see that.
        std::function<void(std::unique_ptr<QWidget>&)> act;
    };
    const Case cases[] = {
        {"owner asks", [](auto& w) { HideHint(w.get()); }},
        {"pointer leaves the owner",
         [](auto& w) {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(w.get(), &leave);
         }},
        {"owner hidden", [](auto& w) { w->hide(); }},
        {"owner destroyed", [](auto& w) { w.reset(); }},
        {"mouse press", [](auto& w) { QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"key press", [](auto& w) { QTest::keyClick(w.get(), Qt::Key_Down); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case may have destroyed the owner; a new one is made so every case starts
        // from a shown owner.
        if (!owner) {
            owner = std::make_unique<QWidget>();
            owner->show();
        }
        // Shown again because the "owner hidden" case leaves it hidden.
        owner->show();
        ShowAndWait("Vai alla pagina");
        c.act(owner);
        EXPECT_FALSE(HintVisible());
        // A null HintOwner shows the hint let go of its owner, not just hid itself; after "owner
        // destroyed" no pointer to the gone widget remains.
        EXPECT_EQ(HintOwner(), nullptr);
        // Balances the "mouse press" case so no button stays held into the next case; skipped once
        // the owner is gone.
        if (owner) QTest::mouseRelease(owner.get(), Qt::LeftButton, {}, QPoint(5, 5));
        CancelHint();
    }
}

TEST_F(ApplicationHint, AnotherOwnerCannotHideItAndAWaitingHintCanBeCancelled) {
    QWidget other;
    ShowAndWait("Nota");
    // Hiding is keyed to the owner: a widget that never asked for the hint cannot end it.
    HideHint(&other);
    EXPECT_TRUE(HintVisible());
    CancelHint();

    ShowHint(owner.get(), QPoint(150, 150), "Mai vista", kAnsi);
    // HideHint arrives while the show delay is still running; the 150 ms wait then gives a pending
    // show time to fire, which it must not do.
    HideHint(owner.get());
    QTest::qWait(150);
    EXPECT_FALSE(HintVisible()) << "a hint cancelled while waiting must not pop up later";
}

TEST_F(ApplicationHint, HidesByItselfAfterTheTimeout) {
    // Overrides the fixture's timings for this test only; TearDown restores the saved set. With
    // these values no HideHint or event is needed for the hint to go.
    SetHintTimings({0, 0, 100});
    ShowAndWait("Breve");
    EXPECT_TRUE(QTest::qWaitFor([] { return !HintVisible(); }, 2000));
}

TEST_F(ApplicationHint, DecodesTheEbookCodePage) {
    struct Case {
        std::string bytes;
        const char* charSet;
        QString text;
    };
    const Case cases[] = {
        {"Perch\xE8", "windows-1252", QStringLiteral("Perch\u00E8")},
        {"\xE8", "iso-8859-1", QStringLiteral("\u00E8")},
        {"\xE8", "windows-1251", QStringLiteral("\u0438")},
        {"\x93quoted\x94", "windows-1252", QStringLiteral("\u201Cquoted\u201D")},
    };
    // A hint is brought up first, so each ShowHint in the loop updates the visible hint at once
    // and HintText can be read without waiting.
    ShowAndWait("start");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charSet);
        // Same owner and point each time; only the bytes and code page change. The one byte of the
        // second and third cases must give different characters under their two code pages.
        ShowHint(owner.get(), QPoint(150, 150), c.bytes, c.charSet);
        EXPECT_EQ(HintText(), c.text);
    }
}

// Columns of ink in the rendered window: how wide the drawn text is.
int InkWidth(const QString& text) {
    // A separate window driven through ActivateHint, not the application hint, then grabbed into
    // an image.
    TQzHintWindow window;
    window.ActivateHint(QPoint(0, 0), text, 1000);
    const QImage shot = window.grab().toImage();
    window.hide();
    const QColor background = window.palette().color(QPalette::ToolTipBase);
    // left starts past the right edge and right before the left, so with no differing pixel right
    // < left and the width is 0.
    int left = shot.width(), right = -1;
    // Skips a 2-pixel band on every side, so anything drawn along the window's border is not
    // counted as ink.
    for (int y = 2; y < shot.height() - 2; ++y) {
        for (int x = 2; x < shot.width() - 2; ++x) {
            if (shot.pixelColor(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Inclusive span: ink in columns 10 to 19 gives 19 - 10 + 1 = 10.
    return right < left ? 0 : right - left + 1;
}

TEST(TQzHintWindow, DrawsAmpersandsAndAngleBracketsAsCharacters) {
    // Without an owner ShowHint leaves no hint visible.
    ShowHint(nullptr, QPoint(), "ignored without owner", kAnsi);
    EXPECT_FALSE(HintVisible());

    // As a mnemonic "a&b" would draw as "ab"; as markup "<b>ab</b>" would draw as "ab".
    EXPECT_GT(InkWidth(QStringLiteral("a&b")), InkWidth(QStringLiteral("ab")) + 3);
    // The bounds allow for font differences: more than 3 extra columns for one ampersand, and more
    // than three times "ab" for nine literal characters.
    EXPECT_GT(InkWidth(QStringLiteral("<b>ab</b>")), InkWidth(QStringLiteral("ab")) * 3);

    TQzHintWindow window;
    // The std::string overload keeps markup and ampersands as given in Text().
    window.ActivateHint(QPoint(0, 0), std::string("Tom & <i>Jerry</i>"));
    EXPECT_EQ(window.Text(), QStringLiteral("Tom & <i>Jerry</i>"));
    // A CR LF pair in the bytes comes back as a single line feed.
    window.ActivateHint(QPoint(0, 0), std::string("riga uno\r\nriga due"));
    EXPECT_EQ(window.Text(), QStringLiteral("riga uno\nriga due"));
}

TEST(TQzHintWindow, StaysOnTheScreen) {
    const QRect screen(0, 0, 800, 600);
    const QSize size(100, 30);
    struct Case {
        const char* name;
        QPoint pointer;
        QPoint topLeft;
    };
    // Below and right of the pointer by (2, 20). Where the 100 x 30 window would cross x = 800 it
    // is pulled to 800 - 100 = 700. Where it would cross y = 600 it goes above the pointer, e.g.
    // 590 - 30 - 2 = 558.
    const Case cases[] = {
        {"below right", {100, 100}, {102, 120}},
        {"right edge", {790, 100}, {700, 120}},
        {"bottom edge: above the pointer", {100, 590}, {102, 558}},
        {"bottom right corner", {799, 599}, {700, 567}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PlaceHint is static and takes the screen rectangle, so placement is checked without a
        // real screen.
        EXPECT_EQ(TQzHintWindow::PlaceHint(c.pointer, size, screen), c.topLeft);
    }

    // A long hint wraps instead of running off the screen.
    TQzHintWindow window;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The pointer at the bottom-right corner of the real available area forces both the move left
    // and the move up.
    const QPoint corner = area.bottomRight();
    // Replacing each run of five x's gives 80 copies of "word ", so the text has spaces to wrap
    // at.
    window.ActivateHint(corner, QString(400, QLatin1Char('x')).replace(QLatin1String("xxxxx"), "word "));
    EXPECT_TRUE(area.contains(window.geometry())) << window.geometry().x() << "," << window.geometry().y();
    // Allows at most 300 pixels of text plus kInset on both sides plus 4 spare pixels.
    EXPECT_LE(window.width(), 300 + 2 * TQzHintWindow::kInset + 4);
    // More than two lines tall shows the text was wrapped rather than cut.
    EXPECT_GT(window.height(), window.fontMetrics().height() * 2);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::ToolTip));
    // A tool-tip window shown without activation, so showing the hint does not take focus from the
    // owner.
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
}

} // namespace
} // namespace morvell
