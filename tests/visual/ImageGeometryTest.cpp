// Sizes, stretching, floating placement and zones of pictures on a page.
#include "visual/ImageGeometry.h"
#include "objects/OVKRecord.h"
#include "objects/RecordLayout.h"
#include "visual/MouseRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace morvell {
namespace {

// Fills the placed size and the picture's own size as 16-bit fields. Arguments outside the 16-bit
// range wrap in the cast.
OVKRecord PictureRecord(int placedW, int placedH, int w, int h) {
    OVKRecord r;
    r.SetI16(rec::picture::kPlacedWidth, static_cast<std::int16_t>(placedW));
    r.SetI16(rec::picture::kPlacedHeight, static_cast<std::int16_t>(placedH));
    r.SetI16(rec::picture::kWidth, static_cast<std::int16_t>(w));
    r.SetI16(rec::picture::kHeight, static_cast<std::int16_t>(h));
    return r;
}

TEST(ImageSizes, StoredSizeCorrectionAndDefaults) {
    struct Case {
        const char* name;
        OVKRecord record;
        std::optional<std::pair<int, int>> stored;
        int w, h;
        bool corrected;
    };
    // The stored size is compared with the placed size. When they agree (40 x 30), the record's 80
    // x 60 is shown; when the picture now measures 50 x 20, that size is shown and marked
    // corrected. With no stored size, zero and negative fields fall back to 100 x 100.
    const Case cases[] = {
        {"unchanged picture keeps the displayed size", PictureRecord(40, 30, 80, 60), std::pair{40, 30}, 80,
         60, false},
        {"a picture that changed size takes it", PictureRecord(40, 30, 80, 60), std::pair{50, 20}, 50, 20,
         true},
        {"zero size without a picture is 100", PictureRecord(0, 0, 0, 0), std::nullopt, 100, 100, false},
        {"65535 reads as -1 and counts as zero", PictureRecord(-1, -1, -1, -1), std::nullopt, 100, 100,
         false},
    };
    for (const Case& c : cases) {
        const PictureSizes s = ImageSizes(c.record, c.stored);
        EXPECT_EQ(s.displayedWidth, c.w) << c.name;
        EXPECT_EQ(s.displayedHeight, c.h) << c.name;
        EXPECT_EQ(s.corrected, c.corrected) << c.name;
    }
}

TEST(ImageSizes, JpegIsDrawnAtItsSizeOtherPicturesOnePixelLarger) {
    EXPECT_EQ(StretchRect(PictureFormat::Jpeg, 100, 50), (PictureRect{0, 0, 100, 50}));
    EXPECT_EQ(StretchRect(PictureFormat::Bitmap, 100, 50), (PictureRect{0, 0, 101, 51}));
    EXPECT_EQ(StretchRect(PictureFormat::Gif, 100, 50), (PictureRect{0, 0, 101, 51}));
}

TEST(FloatingPlacement, PixelsPercentAndHostileValues) {
    OVKRecord r;
    r.SetU8(556, 1); // top in percent
    r.SetU8(557, 0);
    r.SetI32(560, 50);
    r.SetI32(564, 7);
    // With top in percent and left in pixels, 50 % of height 400 gives 200, and left stays 7.
    EXPECT_EQ(FloatingPosition(r, 600, 400, 0).top, 200);
    EXPECT_EQ(FloatingPosition(r, 600, 400, 0).left, 7);
    EXPECT_EQ(FloatingPosition(r, 600, 0, 0).top, 0); // no height yet

    // Once left is in percent too, 10000 % of width 600 gives 60000. With a width of 0 the left
    // passed in (3) comes back unchanged.
    r.SetU8(557, 1);
    r.SetI32(564, 10000);
    EXPECT_EQ(FloatingPosition(r, 600, 400, 3).left, 60000); // far to the right, but computed in 64 bits
    EXPECT_EQ(FloatingPosition(r, 0, 400, 3).left, 3);       // no width: left unchanged

    r.SetU8(556, 0);
    r.SetU8(557, 0);
    // Back in pixels, offsets of INT_MIN and INT_MAX are clamped to minus and plus
    // kMaxFloatingOffset.
    r.SetI32(560, INT_MIN);
    r.SetI32(564, INT_MAX);
    EXPECT_EQ(FloatingPosition(r, 600, 400, 0).top, -kMaxFloatingOffset);
    EXPECT_EQ(FloatingPosition(r, 600, 400, 0).left, kMaxFloatingOffset);
}

void SetZone(OVKRecord& r, int entry, std::int32_t link, int left, int top, int width, int height) {
    // Each zone entry is 16 bytes from rec::picture::kZones, so entry 7 starts 112 bytes in. An
    // entry holds a 32-bit link, four zero bytes, then left, top, width and height as 16-bit
    // values.
    const int base = rec::picture::kZones + entry * 16;
    r.SetI32(base, link);
    r.SetI32(base + 4, 0);
    r.SetI16(base + 8, static_cast<std::int16_t>(left));
    r.SetI16(base + 10, static_cast<std::int16_t>(top));
    r.SetI16(base + 12, static_cast<std::int16_t>(width));
    r.SetI16(base + 14, static_cast<std::int16_t>(height));
}

TEST(Zones, TheLowerNumberedZoneWinsAnOverlap) {
    OVKRecord r;
    // All 30 links are set to -1 first, so only the three zones set below are read back, as the
    // size check of 3 shows.
    for (int i = 0; i < 30; ++i) r.SetI32(rec::picture::kZones + i * 16, -1);
    SetZone(r, 7, 0x0A000007, 0, 0, 50, 50);
    SetZone(r, 3, 0x0A000003, 20, 20, 50, 50);
    SetZone(r, 9, 0x0A000009, -5, -5, -10, 30000); // negative width: takes no clicks
    const std::vector<ZoneEntry> zones = ReadZones(r);
    ASSERT_EQ(zones.size(), 3u);
    // (30,30) lies in zone 7 (x 0..49) and in zone 3 (x 20..69), and zone 3 wins. (10,10) is in
    // zone 7 alone, (60,60) in zone 3 alone, and (80,80) in none. Zone 9, with a negative width,
    // still counts among the three zones but covers no point.
    EXPECT_EQ(ZoneAt(zones, 30, 30)->number, 3);
    EXPECT_EQ(ZoneAt(zones, 10, 10)->number, 7);
    EXPECT_EQ(ZoneAt(zones, 60, 60)->number, 3);
    EXPECT_FALSE(ZoneAt(zones, 80, 80).has_value());
    EXPECT_FALSE(ZoneAt(zones, -3, 100).has_value());
}

TEST(MouseRules, MovingNeedsFourPixelsOneWayAndOneTheOther) {
    // Moves along one axis only (100 across and 0 down) and equal small moves (4 and 4) stay
    // clicks, as does 1 across with 10 down; 2 and 10, in either sign, start a move.
    EXPECT_FALSE(StartsMove(1, 10));
    EXPECT_TRUE(StartsMove(2, 10));
    EXPECT_TRUE(StartsMove(-10, -2));
    EXPECT_FALSE(StartsMove(4, 4));
    EXPECT_FALSE(StartsMove(100, 0));
}

} // namespace
} // namespace morvell

#include "visual/GifSchedule.h"

namespace morvell {
namespace {

// Builds a 1 x 1 picture with one frame per delay and the given loop count. The frames carry no
// pixels, since the schedule only reads delays.
DecodedPicture Animation(std::vector<int> delays, int loopCount) {
    DecodedPicture p;
    p.width = p.height = 1;
    p.loopCount = loopCount;
    for (int d : delays) {
        PictureFrame f;
        f.delayMs = d;
        p.frames.push_back(f);
    }
    return p;
}

TEST(GifSchedule, DelaysLoopsAndStillPictures) {
    // Trace: frame 0 waits 50 ms, and frame 1's 0 ms is raised to kShortGifDelayMs. Frame 2 is the
    // last, and the schedule stays on it after the failed Advance.
    GifSchedule once(Animation({50, 0, 10}, -1));
    EXPECT_TRUE(once.Animated());
    EXPECT_EQ(once.DelayMs(), 50);
    ASSERT_TRUE(once.Advance());
    EXPECT_EQ(once.DelayMs(), kShortGifDelayMs); // 0 ms frames do not spin
    ASSERT_TRUE(once.Advance());
    EXPECT_FALSE(once.Advance()); // no loop extension: played once
    EXPECT_EQ(once.Frame(), 2u);

    GifSchedule twice(Animation({30, 30}, 1));
    int steps = 0;
    while (twice.Advance() && steps < 100) ++steps;
    EXPECT_EQ(steps, 3); // 0 -> 1 -> 0 -> 1

    GifSchedule forever(Animation({30, 30}, 0));
    // A loop count of 0 never ends: every one of 1000 advances succeeds.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(forever.Advance());

    GifSchedule still(Animation({0}, 0));
    // A single frame is not animated, and Advance refuses to move it.
    EXPECT_FALSE(still.Animated());
    EXPECT_FALSE(still.Advance());
}

} // namespace
} // namespace morvell
