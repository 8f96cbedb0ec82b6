// Sizing and placing frames: the size modes with their rounding, margins and bars, nested
// frames in client-area coordinates, splitter drags, and layouts of hostile maps that must
// stay inside the window.

#include "frames/FrameLayout.h"
#include "frames/FrameMap.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/FrameMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Frames in the cases name only the fields that matter to them; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace morvell {
namespace {

using ovkbuild::FrameSpec;

// Encodes the spec with the builder, then reads it back at the same record size as page 0.
// EXPECT_TRUE reports a failed read in the calling test and the null pointer is still returned.
std::unique_ptr<TOVKFrameNode> Tree(const FrameSpec& top, int recordSize = 58) {
    ovkbuild::Builder b;
    auto root = ReadFrameMap(ovkbuild::FrameMapBytes(b, top, recordSize), recordSize, 0);
    EXPECT_TRUE(root);
    return root;
}

// Copies the rects of the direct children in order, so a case can compare a whole row with one
// EXPECT_EQ.
std::vector<FrameRect> ChildRects(const TOVKFrameNode& frame) {
    std::vector<FrameRect> rects;
    for (const auto& c : frame.Children()) rects.push_back(c->rect);
    return rects;
}

// The default bar width of 3 is what the expected offsets assume: a second frame starts 3 past the
// end of the first, as in 298 + 3 = 301.
FrameSpec Row(std::vector<FrameSpec> children, int barWidth = 3) {
    FrameSpec top{.name = "T", .barWidth = barWidth};
    top.children = std::move(children);
    return top;
}

// By the position codes in FrameMapTest, 1 is a left frame with a splitter, 0 is a top frame with
// a splitter, and 5 or 3 is a client frame without one. Size mode 0, the default, is percent, 1 is
// pixels and 2 is an equal share.
FrameSpec Pct(int position, int percent) {
    return FrameSpec{.name = "p", .position = position, .percent = percent};
}
FrameSpec Px(int position, int pixels) {
    return FrameSpec{.name = "x", .position = position, .sizeMode = 1, .pixels = pixels};
}
FrameSpec Rest(int position) { return FrameSpec{.name = "r", .position = position, .sizeMode = 2}; }

// Percentages are shares of their sum, taken from the room the window leaves after the bar. For
// example, with two Pct(1, 30) frames in 600, the room is 597 and each frame gets 30 of 60, or
// 298.5, rounded to the even 298. The second frame starts at 301. A position 5 frame takes what is
// left, 600 - 301 = 299, and Rest beside 100 fixed pixels gets 400 - 103 = 297.
TEST(FrameLayout, SizeModesShareTheRoomAfterTheSplitters) {
    struct Case {
        const char* what;
        FrameSpec top;
        int width, height;
        std::vector<FrameRect> expected;
    };
    // Negative percents or pixels shrink a frame to 0 width, and the next frame starts 3 further
    // on with all 597. Pixels of 5000 clamp to 600, which leaves the filler at x 600 with width 0.
    // In the 255 case, frames start 125 apart: 50 wide, then 75 between them, and 50 + 75 + 50 +
    // 75 + 50 = 300.
    const Case cases[] = {
        // 30 / 60 x 597 = 298.5, rounded to even.
        {"two 30 percent frames in a row",
         Row({Pct(1, 30), Pct(1, 30)}),
         600,
         400,
         {{0, 0, 298, 400}, {301, 0, 298, 400}}},
        {"a filling frame takes what is left",
         Row({Pct(1, 30), Pct(5, 30)}),
         600,
         400,
         {{0, 0, 298, 400}, {301, 0, 299, 400}}},
        {"fixed pixels beside an equal share",
         Row({Px(1, 100), Rest(1)}),
         400,
         300,
         {{0, 0, 100, 300}, {103, 0, 297, 300}}},
        // 25 / 100 x 297 = 74.25.
        {"a stack", Row({Pct(0, 25), Pct(3, 75)}), 500, 300, {{0, 0, 500, 74}, {0, 77, 500, 223}}},
        {"two equal shares", Row({Rest(1), Rest(1)}), 600, 100, {{0, 0, 298, 100}, {301, 0, 298, 100}}},
        {"percentages summing to 0 share evenly",
         Row({Pct(1, 0), Pct(1, 0)}),
         600,
         100,
         {{0, 0, 298, 100}, {301, 0, 298, 100}}},
        {"a negative percentage counts as 0",
         Row({Pct(1, -50), Pct(1, 50)}),
         600,
         100,
         {{0, 0, 0, 100}, {3, 0, 597, 100}}},
        {"negative pixels count as 0",
         Row({Px(1, -400), Pct(5, 100)}),
         600,
         100,
         {{0, 0, 0, 100}, {3, 0, 597, 100}}},
        {"fixed pixels wider than the window are cut at its edge",
         Row({Px(1, 5000), Pct(5, 100)}),
         600,
         100,
         {{0, 0, 600, 100}, {600, 0, 0, 100}}},
        {"bar width 0", Row({Pct(1, 50), Pct(5, 50)}, 0), 600, 100, {{0, 0, 300, 100}, {300, 0, 300, 100}}},
        // Three bars of 255 would take more than the window: they are thinned to 75.
        {"bars wider than the window",
         Row({Pct(1, 33), Pct(1, 33), Pct(5, 33)}, 255),
         300,
         100,
         {{0, 0, 50, 100}, {125, 0, 50, 100}, {250, 0, 50, 100}}},
        {"a window of no size", Row({Pct(1, 50), Pct(5, 50)}), 0, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    // The root must take exactly the area passed in, and its children are compared in order.
    for (const Case& c : cases) {
        auto root = Tree(c.top);
        ArrangeFrames(*root, {0, 0, c.width, c.height});
        EXPECT_EQ(root->rect, (FrameRect{0, 0, c.width, c.height})) << c.what;
        EXPECT_EQ(ChildRects(*root), c.expected) << c.what;
    }
}

// The first splitter starts right after the first frame's 298 pixels. The second would start at
// 301 + 298 = 599, so only 1 pixel of it is left.
TEST(FrameLayout, SplittersSitAfterTheirFrames) {
    auto root = Tree(Row({Pct(1, 30), Pct(1, 30)}));
    ArrangeFrames(*root, {0, 0, 600, 400});
    EXPECT_EQ(root->Children()[0]->splitterRect, (FrameRect{298, 0, 3, 400}));
    // The last frame's splitter is cut at the window's edge.
    EXPECT_EQ(root->Children()[1]->splitterRect, (FrameRect{599, 0, 1, 400}));
}

// The inner stack is placed at the right frame's offset 202, not at 0. Its 600 height less a 3 bar
// leaves 597, so the first half is 298 and the second starts at 301 with the 299 left.
TEST(FrameLayout, NestedFramesAreInClientAreaCoordinates) {
    FrameSpec right{.name = "R", .position = 5, .percent = 75};
    right.children = {Pct(0, 50), Pct(3, 50)};
    auto root = Tree(Row({Pct(1, 25), right}));
    ArrangeFrames(*root, {0, 0, 800, 600});
    // 25 / 100 x 797 = 199.25; then 50 / 100 x 597 = 298.5 in the right-hand stack.
    EXPECT_EQ(ChildRects(*root), (std::vector<FrameRect>{{0, 0, 199, 600}, {202, 0, 598, 600}}));
    EXPECT_EQ(ChildRects(*root->Children()[1]),
              (std::vector<FrameRect>{{202, 0, 598, 298}, {202, 301, 598, 299}}));
}

// With margin1 5 and margin2 7, the client area is inset by 7 on every side: 800 - 14 = 786 and
// 600 - 14 = 586. The single filling child takes all of it.
TEST(FrameLayout, MarginsAndBarsNarrowTheClientArea) {
    FrameSpec top{.name = "T", .margin1 = 5, .margin2 = 7};
    top.children = {Pct(5, 100)};
    auto root = Tree(top);
    ArrangeFrames(*root, {0, 0, 800, 600});
    EXPECT_EQ(root->clientRect, (FrameRect{7, 7, 786, 586}));
    EXPECT_EQ(root->Children()[0]->rect, (FrameRect{7, 7, 786, 586}));

    // Outside a read-only frame set a lone frame shows both bars.
    auto single = SingleFrame(0, true);
    ArrangeFrames(*single, {0, 0, 800, 600}, FrameLayoutOptions{.readOnly = false, .panelBarWidth = 10});
    EXPECT_EQ(single->topBarRect, (FrameRect{0, 0, 800, 10}));
    EXPECT_EQ(single->leftBarRect, (FrameRect{0, 10, 10, 590}));
    EXPECT_EQ(single->clientRect, (FrameRect{10, 10, 790, 590}));
    // Arranging the same frame again with default options returns the whole window as the client
    // area, so bars from the earlier call do not remain.
    ArrangeFrames(*single, {0, 0, 800, 600});
    EXPECT_EQ(single->clientRect, (FrameRect{0, 0, 800, 600}));
}

// The stored bar width of 0 stays 0 when read-only, but editing raises it to 3.
TEST(FrameLayout, EditableFrameSetsKeepSplittersAtLeastThree) {
    auto root = Tree(Row({Pct(1, 50), Pct(5, 50)}, 0));
    EXPECT_EQ(SplitterThickness(*root, FrameLayoutOptions{.readOnly = true}), 0);
    EXPECT_EQ(SplitterThickness(*root, FrameLayoutOptions{.readOnly = false}), 3);
}

// Every frame lies inside its parent's client area and no size is negative.
void ExpectInside(const TOVKFrameNode& frame, const char* what) {
    // Recursion checks every level against its own parent's client area, not only the top against
    // the window.
    for (const auto& c : frame.Children()) {
        const FrameRect& r = c->rect;
        const FrameRect& a = frame.clientRect;
        EXPECT_GE(r.width, 0) << what;
        EXPECT_GE(r.height, 0) << what;
        EXPECT_GE(r.x, a.x) << what;
        EXPECT_GE(r.y, a.y) << what;
        EXPECT_LE(r.x + r.width, a.x + a.width) << what;
        EXPECT_LE(r.y + r.height, a.y + a.height) << what;
        ExpectInside(*c, what);
    }
}

// Each map is arranged into four areas, from 100x80 down to 1x1 and 0x0 and back up to 800x600.
// The same tree is reused, so each arrangement starts from the rects the previous one left.
TEST(FrameLayout, HostileSizesStayInsideTheWindow) {
    FrameSpec mixed =
        Row({Px(1, 90), Pct(1, 50), Rest(1), Pct(0, 2147483647), Px(4, 2147483647), Pct(3, -1)}, 255);
    FrameSpec many{.name = "T", .barWidth = 255};
    // Every third child is an equal share and the rest ask for 1 << 30 pixels. Positions cycle
    // through 0 to 5, so codes 2 and 4 also appear.
    for (int i = 0; i < 200; ++i) many.children.push_back(i % 3 == 0 ? Rest(i % 6) : Px(i % 6, 1 << 30));
    FrameSpec margins{.name = "T", .margin1 = 255, .margin2 = 255};
    margins.children = {Pct(1, 50), Pct(5, 50)};
    FrameSpec oddModes =
        Row({FrameSpec{.name = "m", .position = 1, .sizeMode = 200, .percent = 40}, Pct(5, 60)});
    const std::pair<const char*, FrameSpec> cases[] = {
        {"mixed modes with huge values", mixed},
        {"200 frames", many},
        {"margins wider than the window", margins},
        {"an unknown size mode", oddModes},
    };
    for (const auto& [what, frames] : cases) {
        auto root = Tree(frames);
        for (FrameRect area : {FrameRect{0, 0, 100, 80}, FrameRect{0, 0, 1, 1}, FrameRect{0, 0, 0, 0},
                               FrameRect{0, 0, 800, 600}}) {
            ArrangeFrames(*root, area);
            ExpectInside(*root, what);
        }
    }
}

// Each test starts from a 30 percent left frame beside a filling frame at 600x400, which gives
// widths of 298 and 299 with the second starting at 301.
class SplitterDrag : public ::testing::Test {
protected:
    void SetUp() override {
        root = Tree(Row({Pct(1, 30), Pct(5, 30)}));
        ArrangeFrames(*root, {0, 0, 600, 400});
    }
    const TOVKFrameNode& Child(int i) const { return *root->Children()[static_cast<std::size_t>(i)]; }
    std::unique_ptr<TOVKFrameNode> root;
};

// Dragging splitter 0 by 50 widens the first frame to 348. The neighbour moves to 351 and keeps
// 600 - 351 = 249. Pixels store the new widths directly.
TEST_F(SplitterDrag, MovesTheNeighbourAndStoresTheNewSizes) {
    ASSERT_EQ(Child(0).rect.width, 298);
    ASSERT_TRUE(DragSplitter(*root, 0, 50));
    EXPECT_EQ(ChildRects(*root), (std::vector<FrameRect>{{0, 0, 348, 400}, {351, 0, 249, 400}}));
    // Percent of the room the splitters leave: 348 x 100 div 597, 249 x 100 div 597.
    EXPECT_EQ(Child(0).record.Percent(), 58);
    EXPECT_EQ(Child(0).record.Pixels(), 348);
    EXPECT_EQ(Child(1).record.Percent(), 41);
    EXPECT_EQ(Child(1).record.Pixels(), 249);
    // A later arrangement keeps the proportions, as far as whole percents can.
    ArrangeFrames(*root, {0, 0, 600, 400});
    EXPECT_NEAR(Child(0).rect.width, 348, 2);
}

// Both stored percents come from the widths after the give-back: 560 x 100 div 597 = 93 and 37 x
// 100 div 597 = 6.
TEST_F(SplitterDrag, ALastFrameSqueezedNarrowGetsThirtyBack) {
    // The drag stops 10 pixels (the bar width) before the edge; the last frame, 7 wide, takes
    // 30 from the first.
    ASSERT_TRUE(DragSplitter(*root, 0, 1000));
    EXPECT_EQ(ChildRects(*root), (std::vector<FrameRect>{{0, 0, 560, 400}, {563, 0, 37, 400}}));
    EXPECT_EQ(Child(0).record.Percent(), 93);
    EXPECT_EQ(Child(1).record.Percent(), 6);
}

TEST_F(SplitterDrag, StopsAtHalfTheBarWidthAndThenChangesNothingStored) {
    // With the default options, a target of 298 - 1000 is held at 5 instead of going negative.
    EXPECT_EQ(SplitterTargetSize(298, -1000, 600, {}), 5);
    // The drag reports false, yet the frame is still shown 5 wide while its stored percent keeps
    // the original 30.
    EXPECT_FALSE(DragSplitter(*root, 0, -1000));
    EXPECT_EQ(Child(0).rect.width, 5);
    EXPECT_EQ(Child(0).record.Percent(), 30);
}

TEST_F(SplitterDrag, OnlySizeableSplittersMove) {
    // Child 1 is the filling frame, and index 5 is past the two children.
    EXPECT_FALSE(DragSplitter(*root, 1, 10)) << "a filling frame has no splitter";
    EXPECT_FALSE(DragSplitter(*root, 5, 10));
    // Only the second frame is marked not sizeable, but that is enough to make child 0's splitter
    // fixed and leave its width at 298.
    auto fixed =
        Tree(Row({Pct(1, 30), FrameSpec{.name = "f", .position = 5, .percent = 30, .sizeable = false}}));
    ArrangeFrames(*fixed, {0, 0, 600, 400});
    EXPECT_FALSE(fixed->Children()[0]->SplitterSizeable());
    EXPECT_FALSE(DragSplitter(*fixed, 0, 50));
    EXPECT_EQ(fixed->Children()[0]->rect.width, 298);
}

// Ending a drag of splitter 0 at 45 gives the first frame 45 and moves the second to 48 at its old
// 38. The last frame, from 89, keeps the 11 left and stores 11 as its pixels.
TEST(FrameLayout, NoEarlierFrameWideEnoughLeavesTheDragAsItIs) {
    // 40 / 100 x 94 = 37.6: frames of 38, 38 and the 18 left.
    auto root = Tree(Row({Pct(1, 40), Pct(1, 40), Pct(5, 20)}));
    ArrangeFrames(*root, {0, 0, 100, 100});
    ASSERT_EQ(root->Children()[2]->rect.width, 18);
    ASSERT_TRUE(EndSplitterDrag(*root, 0, 45));
    EXPECT_EQ(ChildRects(*root),
              (std::vector<FrameRect>{{0, 0, 45, 100}, {48, 0, 38, 100}, {89, 0, 11, 100}}));
    EXPECT_EQ(root->Children()[2]->record.Pixels(), 11);
}

} // namespace
} // namespace morvell
