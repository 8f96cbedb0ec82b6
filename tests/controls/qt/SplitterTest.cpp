/*
 * Tests the splitter bars TOVKSplit, TWQzSplit and TTigerSplit. Each is a child of a window and is
 * attached through SetTargetControl to an edge-aligned sibling. SplitFixture builds that window
 * and records the four split callbacks as the letters B, M, e and E, so a whole drag can be
 * checked as one string. It also drives presses, moves and releases relative to the bar's centre.
 * A table of drags checks the resized target against the min and max limits. Further tests cover
 * which targets and presses are accepted, losing the target mid-drag, the inverted drag line and
 * TTigerSplit's stripes.
 */
#include "controls/qt/TOVKSplit.h"
#include "controls/qt/TTigerSplit.h"
#include "controls/qt/TWQzSplit.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace morvell {
namespace {

// A 400 x 300 window with one target aligned to an edge and a bar attached to it.
template <class Split> struct SplitFixture {
    // target and bar are children of window and are deleted with it; the fixture keeps only raw
    // pointers to them.
    QWidget window;
    QWidget* target;
    Split* bar;
    // One letter per callback in call order: B begin, M move, e ending, E end.
    std::string events;

    SplitFixture(TAlign align, const QRect& targetBounds) {
        window.resize(400, 300);
        target = new QWidget(&window);
        target->setGeometry(targetBounds);
        // Aligned before SetTargetControl, because a target that is not edge-aligned is refused
        // (see AttachesOnlyToEdgeAlignedTargets).
        SetAlign(target, align);
        bar = new Split(&window);
        // The callbacks capture this, so the fixture must stay where it was built.
        bar->OnBeginSplit = [this](QWidget&) { events += 'B'; };
        bar->OnMoveSplit = [this](QWidget&) { events += 'M'; };
        bar->OnEndingSplit = [this](QWidget&) { events += 'e'; };
        bar->OnEndSplit = [this](QWidget&) { events += 'E'; };
        bar->SetTargetControl(target);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The bar's centre in its own coordinates. Moves and the release are offsets from it, so a
    // drag of (40, 0) ends 40 px right of the press.
    QPoint BarMiddle() const { return bar->rect().center(); }
    void Press() { QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, BarMiddle()); }
    void MoveBy(int dx, int dy) { QTest::mouseMove(bar, BarMiddle() + QPoint(dx, dy)); }
    void ReleaseBy(int dx, int dy) {
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, BarMiddle() + QPoint(dx, dy));
    }
};

struct DragCase {
    const char* name;
    TAlign align;
    QRect target;
    // Passed to SetMintargetlimit and SetMaxTargetLimit. In the table, the maximum bounds the
    // target at the parent's size minus the limit, e.g. 300 - 100 = 200 high in BottomStopsAtMax.
    int minLimit, maxLimit;
    QPoint drag;
    QRect expectedTarget;
    QRect expectedBar;
};

class SplitterDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SplitterDrag, ResizesTheTargetWithinItsLimitsAndFollowsIt) {
    const DragCase& c = GetParam();
    SplitFixture<TOVKSplit> f(c.align, c.target);
    f.bar->SetMintargetlimit(c.minLimit);
    f.bar->SetMaxTargetLimit(c.maxLimit);
    f.Press();
    ASSERT_TRUE(f.bar->Splitting());
    f.MoveBy(c.drag.x(), c.drag.y());
    // The line shows where the bar will land, before anything is resized.
    const QRect line = f.bar->SplitLineRect();
    // During the drag only the line moves; the target keeps its starting geometry.
    EXPECT_EQ(f.target->geometry(), c.target);
    f.ReleaseBy(c.drag.x(), c.drag.y());
    EXPECT_FALSE(f.bar->Splitting());
    EXPECT_EQ(f.target->geometry(), c.expectedTarget);
    EXPECT_EQ(f.bar->geometry(), c.expectedBar);
    // The line drawn during the drag must predict exactly where the bar ends up.
    EXPECT_EQ(line, c.expectedBar) << "line and final bar disagree";
    // One move gives one M; at release, e comes before E.
    EXPECT_EQ(f.events, "BMeE");
}

// Worked rows: LeftGrows widens 100 by 40 to 140, with the 3-pixel bar at x = 140. RightGrows
// drags 30 left, so the target starts at 270 and the bar sits just before it at 267. TopShrinks
// ends at 80 - 30 = 50, with the bar at y = 50.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitterDrag,
    ::testing::Values(
        DragCase{"LeftGrows",
                 TAlign::alLeft,
                 {0, 0, 100, 300},
                 20,
                 50,
                 {40, 0},
                 {0, 0, 140, 300},
                 {140, 0, 3, 300}},
        // Beyond the maximum the line stops at parent width - MaxTargetLimit.
        DragCase{"LeftStopsAtMax",
                 TAlign::alLeft,
                 {0, 0, 100, 300},
                 20,
                 50,
                 {900, 0},
                 {0, 0, 350, 300},
                 {350, 0, 3, 300}},
        DragCase{"LeftStopsAtMin",
                 TAlign::alLeft,
                 {0, 0, 100, 300},
                 20,
                 50,
                 {-900, 0},
                 {0, 0, 20, 300},
                 {20, 0, 3, 300}},
        // A right target grows to the left and keeps its outer edge.
        DragCase{"RightGrows",
                 TAlign::alRight,
                 {300, 0, 100, 300},
                 0,
                 0,
                 {-30, 0},
                 {270, 0, 130, 300},
                 {267, 0, 3, 300}},
        DragCase{
            "TopShrinks", TAlign::alTop, {0, 0, 400, 80}, 10, 0, {0, -30}, {0, 0, 400, 50}, {0, 50, 400, 3}},
        DragCase{"BottomStopsAtMax",
                 TAlign::alBottom,
                 {0, 200, 400, 100},
                 0,
                 100,
                 {0, -500},
                 {0, 100, 400, 200},
                 {0, 97, 400, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splitter, AttachesOnlyToEdgeAlignedTargets) {
    QWidget window;
    window.resize(200, 200);
    auto* client = new QWidget(&window);
    SetAlign(client, TAlign::alClient);
    auto* bar = new TWQzSplit(&window);
    EXPECT_EQ(bar->size(), QSize(3, 3));
    // A client-aligned target is refused: TargetControl stays null and the cursor stays an arrow.
    bar->SetTargetControl(client);
    EXPECT_EQ(bar->TargetControl(), nullptr);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);

    auto* left = new QWidget(&window);
    left->setGeometry(0, 0, 50, 200);
    SetAlign(left, TAlign::alLeft);
    bar->SetTargetControl(left);
    EXPECT_EQ(bar->TargetControl(), left);
    // Attaching copies the target's alignment onto the bar and puts it against the target's inner
    // edge: x = 0 + 50, full height 200, width 3.
    EXPECT_EQ(AlignOf(bar), TAlign::alLeft);
    EXPECT_EQ(bar->geometry(), QRect(50, 0, 3, 200));
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
    // Not sizeable keeps the target attached but drops the split cursor.
    bar->SetSizeable(false);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
}

TEST(Splitter, OnlyAPlainLeftPressOnASizeableUnlockedBarStartsADrag) {
    SplitFixture<TOVKSplit> f(TAlign::alTop, {0, 0, 400, 100});
    EXPECT_EQ(f.bar->cursor().shape(), Qt::SplitVCursor);
    // A Shift-modified press and a right-button press are each released again, so the next press
    // starts clean.
    QTest::mousePress(f.bar, Qt::LeftButton, Qt::ShiftModifier, f.BarMiddle());
    EXPECT_FALSE(f.bar->Splitting());
    QTest::mouseRelease(f.bar, Qt::LeftButton, Qt::ShiftModifier, f.BarMiddle());
    QTest::mousePress(f.bar, Qt::RightButton, Qt::NoModifier, f.BarMiddle());
    EXPECT_FALSE(f.bar->Splitting());
    QTest::mouseRelease(f.bar, Qt::RightButton, Qt::NoModifier, f.BarMiddle());

    // Not sizeable and, next, locked: neither lets a plain left press start a drag.
    f.bar->SetSizeable(false);
    f.Press();
    EXPECT_FALSE(f.bar->Splitting());
    f.ReleaseBy(0, 0);
    f.bar->SetSizeable(true);
    f.bar->SetLocked(true);
    f.Press();
    EXPECT_FALSE(f.bar->Splitting());
    f.ReleaseBy(0, 0);
    // No callback fired and the target kept its 100-pixel height through all the rejected presses.
    EXPECT_EQ(f.events, "");
    EXPECT_EQ(f.target->height(), 100);
}

TEST(Splitter, LosingTheTargetDuringADragEndsIt) {
    SplitFixture<TOVKSplit> f(TAlign::alLeft, {0, 0, 100, 300});
    f.Press();
    ASSERT_TRUE(f.bar->Splitting());
    // Deleting the target while the button is down ends the drag at once. The later move and
    // release do nothing, so only the press's B is recorded, and the bar drops the deleted target.
    delete f.target;
    EXPECT_FALSE(f.bar->Splitting());
    f.MoveBy(20, 0);
    f.ReleaseBy(20, 0);
    EXPECT_EQ(f.bar->TargetControl(), nullptr);
    EXPECT_EQ(f.events, "B");
}

TEST(Splitter, DragLineInvertsWhatLiesBeneath) {
    SplitFixture<TOVKSplit> f(TAlign::alLeft, {0, 0, 100, 300});
    QPalette p = f.window.palette();
    p.setColor(QPalette::Window, Qt::black);
    // A black background, so the inverted line shows as white.
    f.window.setPalette(p);
    f.window.setAutoFillBackground(true);
    f.Press();
    f.MoveBy(100, 0);
    const QImage shot = f.window.grab().toImage();
    // The bar starts at x = 100 and is 3 wide, so the press is at 101; dragging 100 px puts the
    // line over column 201, while column 250 stays plain background.
    EXPECT_EQ(shot.pixelColor(201, 150), QColor(Qt::white)); // the line, black inverted
    EXPECT_EQ(shot.pixelColor(250, 150), QColor(Qt::black));
    f.ReleaseBy(100, 0);
}

TEST(TTigerSplit, StripesAcrossTheBarFromTrucco) {
    QWidget window;
    window.resize(300, 100);
    auto* bar = new TTigerSplit(&window);
    bar->setGeometry(0, 0, 200, 10); // horizontal bar, stripes run across it
    bar->SetLineStep(0);             // ignored
    // LineStep still reads 10 after SetLineStep(0).
    EXPECT_EQ(bar->LineStep(), 10);
    bar->SetLineStep(25);
    bar->SetTrucco(5);
    const QImage shot = bar->grab().toImage();
    // Compared at 8 bits a channel, as they land in the image.
    const QRgb light = bar->palette().color(QPalette::Light).rgb();
    const QRgb dark = bar->palette().color(QPalette::Dark).rgb();
    ASSERT_NE(light, dark);
    // With step 25 and trucco 5, column 30 is light and column 31 dark; column 40, and row 1 at
    // column 30, show kXPColor instead.
    EXPECT_EQ(shot.pixel(30, 5), light);
    EXPECT_EQ(shot.pixel(31, 5), dark);
    EXPECT_EQ(shot.pixel(30, 1), kXPColor.rgb()); // 2 pixels short of the bar's sides
    EXPECT_EQ(shot.pixel(40, 5), kXPColor.rgb());
    bar->SetTiger(false);
    // With SetTiger(false), the place where a light stripe was drawn shows only kXPColor.
    EXPECT_EQ(bar->grab().toImage().pixel(30, 5), kXPColor.rgb());
}

} // namespace
} // namespace morvell
