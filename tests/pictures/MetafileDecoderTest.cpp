/*
 * Checks that WMF and EMF bytes are recognised as metafiles and are decoded either to one frame of
 * a capped size or to the empty picture, which has zero size and no frames, when the file is
 * malformed. A fixture installs a grey rasteriser around each of its tests and keeps the last SVG
 * it was given, so the EMF path, which goes through SVG, can be inspected. Without a rasteriser,
 * EMF decoding gives nothing. CapMetafileSize is tested on its own for how claimed sizes shrink
 * under a 4096 side limit and under a work budget that scales with the record count. Loading
 * through TOVKpicture shows that the kind is chosen from the bytes and not from the file
 * extension.
 */
#include "objects/picture/MetafileDecoder.h"
#include "objects/TOVKpicture.h"
#include "objects/picture/PictureFormat.h"
#include "support/MetafileFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace morvell {
namespace {

using test::EmfShape;
using test::MakeEmf;
using test::MakeWmf;

// Stands in for the reader's Qt SVG rasteriser: an opaque grey bitmap of the asked size,
// and the SVG it was given.
std::string g_lastSvg;
// Keeps the SVG in a global so that tests can read it afterwards. Every pixel is opaque grey 128,
// so the bitmap's size is all the decode tests compare.
Bitmap GreyRasterizer(std::string_view svg, int width, int height) {
    g_lastSvg = std::string(svg);
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, Bitmap::Opaque(128, 128, 128));
    return bitmap;
}

// SetUp installs the rasteriser and TearDown removes it, so the global setting does not reach
// tests outside this fixture, such as MetafileSize.
class MetafileDecoding : public ::testing::Test {
protected:
    void SetUp() override { SetSvgRasterizer(&GreyRasterizer); }
    void TearDown() override { SetSvgRasterizer(nullptr); }
};

// A width of 0 in a case means decoding must give no frames; any other width means exactly one
// frame whose bitmap has that width. Every case, broken or not, must still be recognised as a
// metafile from its bytes. For example, 2880 by 1440 units at 1440 units an inch is 2 by 1 inches,
// which is expected as 192 by 96 pixels, that is 96 pixels an inch.
TEST_F(MetafileDecoding, HandMadeFilesDecodeToTheirSizeOrToTheEmptyPicture) {
    const std::string wmf = MakeWmf();
    const std::string emf = MakeEmf();
    struct Case {
        const char* what;
        std::string bytes;
        int width; // 0: the empty picture
        int height;
    };
    const Case cases[] = {
        {"placeable WMF", wmf, 200, 100},
        {"placeable WMF at 1440 units an inch", MakeWmf({.right = 2880, .bottom = 1440, .inch = 1440}), 192,
         96},
        {"EMF", emf, 200, 100},
        {"EMF of a huge size is drawn at most 4096 wide",
         MakeEmf({.right = 1'999'999'999, .bottom = 999'999'999}), 4096, 2048},
        {"WMF of a huge size is drawn at most 4096 wide",
         MakeWmf({.right = 32000, .bottom = 16000, .inch = 1}), 4096, 2048},
        {"truncated WMF", wmf.substr(0, wmf.size() - 4), 0, 0},
        {"WMF cut in its header", wmf.substr(0, 30), 0, 0},
        {"WMF record below the 3-word minimum", MakeWmf({.recordWordsOverride = 2}), 0, 0},
        {"WMF record past the end of the file", MakeWmf({.recordWordsOverride = 5000}), 0, 0},
        {"WMF record larger than the header's largest", MakeWmf({.maxRecordOverride = 5}), 0, 0},
        {"WMF whose largest record is beyond the file", MakeWmf({.maxRecordOverride = 100000}), 0, 0},
        {"placeable WMF of no width", MakeWmf({.right = 0}), 0, 0},
        {"placeable WMF of 0 units an inch", MakeWmf({.inch = 0}), 0, 0},
        {"truncated EMF", emf.substr(0, emf.size() - 8), 0, 0},
        {"EMF without its end record", MakeEmf({.withEof = false}), 0, 0},
        {"EMF record size not a multiple of 4", MakeEmf({.rectangleBytesOverride = 22}), 0, 0},
        {"EMF record past the end of the file", MakeEmf({.rectangleBytesOverride = 4000}), 0, 0},
        {"EMF record size below a record header", MakeEmf({.rectangleBytesOverride = 4}), 0, 0},
        {"EMF of empty bounds and frame",
         [] {
             // Zeroes the 16 bytes from offset 24 after asking for a right and bottom of -1, so
             // the header is left describing no area.
             std::string b = MakeEmf({.right = -1, .bottom = -1});
             std::fill(b.begin() + 24, b.begin() + 40, '\0');
             return b;
         }(),
         0, 0},
        {"EMF whose description runs past its header",
         [] {
             std::string b = MakeEmf();
             b[60] = 40; // 40 UTF-16 characters at offset 88: beyond the 88-byte header
             b[64] = 88;
             return b;
         }(),
         0, 0},
        {"EMF of more records than we draw", MakeEmf({.extraRecords = 200000}), 0, 0},
        {"EMF signature alone",
         std::string("\1\0\0\0", 4) + std::string(36, '\0') + " EMF" + std::string(44, '\0'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PictureFormatOfBytes(c.bytes), PictureFormat::Metafile);
        const DecodedPicture picture = DecodePicture(c.bytes, PictureFormat::Metafile);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // This is an ASSERT rather than an EXPECT, so a wrong frame count ends the case before
        // frames[0] is read.
        ASSERT_EQ(picture.frames.size(), c.width ? 1u : 0u);
        if (c.width) {
            EXPECT_EQ(picture.frames[0].bitmap.Width(), c.width);
        }
    }
}

// For example, 8192 by 1 is halved to 4096, but the 1-pixel side stays 1 and does not round to 0.
// 4096 by 4096 with 256 records is exactly the budget and keeps its size. With 10000 records the
// same size is allowed about 4096·4096·256/10000 ≈ 429,497 pixels, whose square root gives 655 a
// side. A zero or negative side gives 0 by 0.
TEST(MetafileSize, ClaimedSizesAreBoundedBySideAndByDrawingWork) {
    struct Case {
        std::int64_t width, height;
        std::size_t records;
        int wantWidth, wantHeight;
    };
    const Case cases[] = {
        {200, 100, 7, 200, 100},
        {4096, 4096, 256, 4096, 4096}, // exactly the work budget
        {8192, 1, 1, 4096, 1},         // the short side never drops to 0
        {1'000'000'000'000, 500'000'000'000, 1, 4096, 2048},
        {4096, 4096, 10000, 655, 655},
        {4000, 2000, 200000, 207, 103},
        {0, 100, 1, 0, 0},
        {100, -5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.records));
        const MetafileSize size = CapMetafileSize(c.width, c.height, c.records);
        EXPECT_EQ(size.width, c.wantWidth);
        EXPECT_EQ(size.height, c.wantHeight);
    }
}

// The EMF claims 4000 by 2000 with 20000 extra records. The drawn area times the record count of
// 20006 that the test uses must fit within kMetafileWorkBudget, and the 2:1 aspect must hold to
// within 2 pixels of rounding.
TEST_F(MetafileDecoding, AFileOfManyRecordsIsDrawnSmaller) {
    const DecodedPicture picture =
        DecodeMetafile(MakeEmf({.right = 3999, .bottom = 1999, .extraRecords = 20000}));
    ASSERT_FALSE(picture.Empty());
    EXPECT_LE(std::int64_t{picture.width} * picture.height * 20006, kMetafileWorkBudget);
    EXPECT_NEAR(picture.width, 2 * picture.height, 2);
}

// Pixel (50, 50) lies in the red rectangle and (100, 50) lies in the gap. Failing values are
// printed in hex.
TEST_F(MetafileDecoding, WmfIsPlayedIntoPixels) {
    const DecodedPicture picture = DecodeMetafile(MakeWmf());
    ASSERT_EQ(picture.frames.size(), 1u);
    const Bitmap& b = picture.frames[0].bitmap;
    // libwmf fits the drawing's extent to the picture, so the rectangle that starts 10 units in
    // starts at the left edge; the gap between the rectangle and the ellipse stays paper.
    EXPECT_EQ(b.Pixel(50, 50), Bitmap::Opaque(255, 0, 0)) << std::hex << b.Pixel(50, 50);
    EXPECT_EQ(b.Pixel(100, 50), Bitmap::Opaque(255, 255, 255)) << std::hex << b.Pixel(100, 50);
}

// The captured SVG must contain "svg" and an ellipse from the fixture's shape. After the
// rasteriser is removed, the same EMF decodes empty, so EMF pictures are drawn only while a
// rasteriser is set. TearDown clearing it again does no harm.
TEST_F(MetafileDecoding, EmfIsHandedToTheRasteriserAsSvgAndIsEmptyWithoutOne) {
    g_lastSvg.clear();
    EXPECT_FALSE(DecodeMetafile(MakeEmf()).Empty());
    EXPECT_NE(g_lastSvg.find("svg"), std::string::npos);
    EXPECT_NE(g_lastSvg.find("ellipse"), std::string::npos) << g_lastSvg;
    SetSvgRasterizer(nullptr);
    EXPECT_TRUE(DecodeMetafile(MakeEmf()).Empty());
}

// The names cover no extension, a non-picture extension, upper and mixed case, and each metafile
// extension paired with the other kind's bytes. A non-placeable WMF is included. Every case must
// load as Metafile with a positive width.
TEST_F(MetafileDecoding, ARenamedMetafileIsFoundByItsBytesAndEitherExtensionTakesEitherKind) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"clip.bin", MakeWmf()}, {"clip", MakeWmf({.placeable = false})},
        {"clip.dat", MakeEmf()}, {"CLIP.WMF", MakeEmf()},
        {"clip.Emf", MakeWmf()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOVKpicture picture;
        EXPECT_TRUE(picture.LoadFromBytes(c.bytes, c.name));
        EXPECT_EQ(picture.Format(), PictureFormat::Metafile);
        EXPECT_GT(picture.Width(), 0);
    }
}

} // namespace
} // namespace morvell
