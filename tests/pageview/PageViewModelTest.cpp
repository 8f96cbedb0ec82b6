// Page-view rules without a window: tiling, scroll-bar modes, wheel steps, anchor scrolling,
// the numbered control list and the undo list.
#include "pageview/PageViewModel.h"
#include "pageview/TOVKUndoIndiciList.h"
#include "pageview/TOVKUndoList.h"
#include "objects/TOVKoggetto.h"

#include <gtest/gtest.h>

namespace {

using namespace morvell;
using namespace morvell::pageview;

// Tile origins are multiples of the picture size, starting at or below the clip's top-left. Here x
// starts at 40 (under 50) and steps to 120, the last origin under 130; y is 60, then 90, the last
// under 95.
TEST(TileOriginsTest, TilesAlignToTheOriginAndCoverTheClip) {
    // A 40 x 30 picture painted into (50, 70)-(130, 95).
    const auto tiles = TileOrigins(50, 70, 130, 95, 40, 30);
    std::vector<TilePoint> expected;
    for (int y : {60, 90})
        for (int x : {40, 80, 120}) expected.push_back({x, y});
    EXPECT_EQ(tiles, expected);
}

// A zero tile width or height, or a clip whose left equals its right, gives no tiles.
TEST(TileOriginsTest, DegenerateSizesAndClipsGiveNoTiles) {
    EXPECT_TRUE(TileOrigins(0, 0, 100, 100, 0, 30).empty());
    EXPECT_TRUE(TileOrigins(0, 0, 100, 100, 30, 0).empty());
    EXPECT_TRUE(TileOrigins(10, 10, 10, 50, 8, 8).empty());
    // Left of the origin the tiles start at the multiple below, not towards zero.
    EXPECT_EQ(TileOrigins(-5, -5, 1, 1, 10, 10).front(), (TilePoint{-10, -10}));
}

// The first origin is 2147482800, the multiple of 300 at or below the clip start. Then come
// 2147483100 and 2147483400, and the next step would pass INT_MAX, so the list has to stop at
// three.
TEST(TileOriginsTest, ClipNearTheIntLimitEnds) {
    const auto tiles = TileOrigins(2147483000, 0, 2147483647, 1, 300, 1);
    EXPECT_EQ(tiles.size(), 3u);
}

// Read-only views hide the bars in modes 0 and 1, show them in 2 and 3, and leave them unchanged
// in mode 7; editable views show them in both modes tried.
TEST(ScrollBarModeTest, ReadOnlyViewsFollowTheModeEditableViewsShowBoth) {
    struct Case {
        int mode;
        bool readOnly;
        BarVisibility expected;
    } cases[] = {
        {0, true, BarVisibility::Hidden},    {1, true, BarVisibility::Hidden},
        {2, true, BarVisibility::Shown},     {3, true, BarVisibility::Shown},
        {7, true, BarVisibility::Unchanged}, {1, false, BarVisibility::Shown},
        {7, false, BarVisibility::Shown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollBarVisibility(c.mode, c.readOnly), c.expected) << c.mode << " " << c.readOnly;
}

// From 300, a positive or zero delta moves 100 up to 200, and a negative delta moves 100 down to
// 400.
TEST(WheelTest, ZeroAndForwardDeltasScrollUp) {
    EXPECT_EQ(WheelPosition(300, 120), 200);
    EXPECT_EQ(WheelPosition(300, 0), 200);
    EXPECT_EQ(WheelPosition(300, -120), 400);
}

// Arguments are the line's position, the current scroll position and the client height. Going up,
// the line lands 3 below the top (100 becomes 97); going down, 6 below (2000 becomes 1994).
TEST(AnchorScrollTest, AnchorLandsThreeBelowTheTopGoingUpAndSixGoingDown) {
    const int client = 400;
    EXPECT_EQ(AnchorScrollPosition(100, 500, client), 97);  // up to it
    EXPECT_EQ(AnchorScrollPosition(2000, 0, client), 1994); // down to it
    // The band is nearly a whole client high, so only a line 3 to 6 pixels below the top
    // stays where it is.
    EXPECT_EQ(AnchorScrollPosition(104, 100, client), 100);
    // 200 is past the band below 100, so the view scrolls to put it 6 below the top: 194.
    EXPECT_EQ(AnchorScrollPosition(200, 100, client), 194);
}

// The number at kAnchorNumberOffset only counts for the anchor sub-kind; the automatic-link
// sub-kind gives -1 with the same field set.
TEST(AnchorNumberTest, OnlyShortObjAnchorsHaveNumbers) {
    auto anchor = TOVKoggetto::Create(TOggettiHel::shortObj);
    anchor->Record().SetU8(4, kAnchorSubKind);
    anchor->Record().SetI32(kAnchorNumberOffset, 42);
    EXPECT_EQ(AnchorNumber(*anchor), 42);
    anchor->Record().SetU8(4, kAutomaticLinkSubKind);
    EXPECT_EQ(AnchorNumber(*anchor), -1);

    MarkerList<TOVKoggetto> list;
    auto first = TOVKoggetto::Create(TOggettiHel::shortObj);
    auto second = TOVKoggetto::Create(TOggettiHel::shortObj);
    for (auto* o : {first.get(), second.get()}) {
        o->Record().SetU8(4, kAnchorSubKind);
        o->Record().SetI32(kAnchorNumberOffset, 7);
    }
    EXPECT_TRUE(list.Add(first.get()));
    EXPECT_TRUE(list.Add(second.get()));
    // Adding an object already in the list is refused.
    EXPECT_FALSE(list.Add(first.get()));
    // The projection from list entry to object is the identity, since the list holds the objects
    // themselves.
    auto id = [](TOVKoggetto* o) { return o; };
    // Two anchors with one number: the first made wins.
    EXPECT_EQ(FindAnchor(list, 7, id), first.get());
    EXPECT_EQ(FindAnchor(list, -1, id), nullptr);
    EXPECT_EQ(FindAnchor(list, 8, id), nullptr);
}

// Indices keep growing after Forget, so c gets 2, not the freed 0. At past the end gives nullptr,
// and Put at 5 grows the list to six with the gap left null.
TEST(IndiciListTest, NumbersAreNeverReusedAndPutExtends) {
    TOVKundoIndiciList<int> list;
    int a = 1, b = 2, c = 3;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&b), 1);
    list.Forget(&a);
    EXPECT_EQ(list.Add(&c), 2);
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(list.At(5), nullptr);
    list.Put(5, &a);
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.At(5), &a);
    EXPECT_EQ(list.At(4), nullptr);
}

// Fifteen undo steps leave kDepth + 1 in the list, while all fifteen redo steps are kept. Clear
// empties both lists.
TEST(UndoListTest, KeepsDepthPlusOneStepsAndEmptiesBothLists) {
    TOVKundoList undo;
    for (int i = 0; i < 15; ++i) undo.AddUndo(std::make_unique<TimBackup>(nullptr, &undo));
    EXPECT_EQ(undo.Undo().size(), static_cast<std::size_t>(TOVKundoList::kDepth + 1));
    for (int i = 0; i < 15; ++i) undo.AddRedo(std::make_unique<TimBackup>(nullptr, &undo));
    EXPECT_EQ(undo.Redo().size(), 15u);
    EXPECT_EQ(undo.Undo().front().first, "Muovi zona cliccabile");
    undo.Clear();
    EXPECT_TRUE(undo.Empty());
}

// A point with either coordinate at -1 is taken as (0, 0), as StartAfter shows with (1, -1). The
// stored stream gains a terminating zero byte.
TEST(BackupTest, TextBoxBackupTakesMissingPositionsAsTheStart) {
    TboBackup b(nullptr, nullptr, "typing", {-1, -1}, {2, 3}, {1, -1}, {4, 5}, "<Z S0 >x");
    EXPECT_EQ(b.StartBefore(), (TextPoint{0, 0}));
    EXPECT_EQ(b.EndBefore(), (TextPoint{2, 3}));
    EXPECT_EQ(b.StartAfter(), (TextPoint{0, 0}));
    EXPECT_EQ(b.FirstStream(), std::string("<Z S0 >x") + '\0');
}

// No copy is made of an unregistered object. A registered one is copied with its fields but
// without the registered flag.
TEST(BackupTest, ObjectBackupCopiesOnlyRegisteredObjects) {
    auto object = TOVKoggetto::Create(TOggettiHel::keyword);
    object->Record().SetI32(10, 1234);
    TogBackup loose(nullptr, nullptr, "x", *object);
    EXPECT_EQ(loose.Copy(), nullptr);
    object->SetRegistered(true);
    TogBackup kept(nullptr, nullptr, "x", *object);
    ASSERT_NE(kept.Copy(), nullptr);
    EXPECT_EQ(kept.Copy()->Record().I32(10), 1234);
    EXPECT_FALSE(kept.Copy()->Registered());
}

} // namespace
