/*
 * Tests TOVKpicture decoding and related helpers using pictures built by the fixture makers. The
 * format comes from the extension of the last name component; when that names no format, the byte
 * signature decides. The tests cover failure handling that clears the picture and its name, and
 * file loading through an optional name resolver. They also cover opacity rules, decoded frames
 * that outlive Clear, and the byte layout of the picture clipboard block. RecordingMessages checks
 * that failures show no messages.
 */
#include "PictureFixtures.h"
#include "support/TestSupport.h"
#include "support/TiffFixture.h"

#include "objects/TOVKpicture.h"
#include "objects/picture/PictureClipboardBlock.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace morvell {
namespace {

using test::MakeTiff;
using test::Rgb;

Rgb Grey(int, int) { return Rgb{128, 128, 128}; }

// Two 2x2 frames that use only index 1 (red). The second frame always declares index 0
// transparent, while the first does so only when asked. Opacity therefore depends on that
// first-frame declaration alone.
std::string SmallGif(bool transparentFirst) {
    test::GifSpec gifShape;
    gifShape.width = 2;
    gifShape.height = 2;
    gifShape.globalMap = {{0, 0, 0}, {255, 0, 0}};
    test::GifFrameSpec f;
    f.width = 2;
    f.height = 2;
    f.indices = {1, 1, 1, 1};
    f.transparentIndex = transparentFirst ? 0 : -1;
    test::GifFrameSpec second = f;
    second.transparentIndex = 0;
    gifShape.frames = {f, second};
    return test::MakeGif(gifShape);
}

// Only the text after the last slash or backslash counts. The extension is matched
// case-insensitively and the last dot wins. An empty extension gives None.
TEST(PictureFormat, ChosenByTheExtensionOfTheLastNameComponent) {
    struct Case {
        const char* name;
        PictureFormat format;
    };
    const Case cases[] = {
        {"photo.jpg", PictureFormat::Jpeg},
        {"PHOTO.JPG", PictureFormat::Jpeg},
        {"a.Jpeg", PictureFormat::Jpeg},
        {"anim.gif", PictureFormat::Gif},
        {"C:\\pics\\back.BMP", PictureFormat::Bitmap},
        {"/tmp/x/icon.ico", PictureFormat::Icon},
        {"drawing.wmf", PictureFormat::Metafile},
        {"drawing.EMF", PictureFormat::Metafile},
        {"image.png", PictureFormat::Png},
        {"scan.tiff", PictureFormat::Tiff},
        {"x.png.jpg", PictureFormat::Jpeg},
        {"dir.jpg\\file", PictureFormat::None},
        {"dir.gif/file", PictureFormat::None},
        {"noextension", PictureFormat::None},
        {"", PictureFormat::None},
        {"trailingdot.", PictureFormat::None},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureFormatOfName(c.name), c.format) << c.name;
}

TEST(TOVKpicture, LoadsBytesByTheNameItIsGiven) {
    // Captures messages so the test can check that failed loads stay silent.
    RecordingMessages messages;
    ScopedMessages scoped(messages);
    const std::string jpeg = test::MakeJpeg(10, 6, Grey);

    TOVKpicture picture;
    EXPECT_TRUE(picture.LoadFromBytes(jpeg, "SFONDO.JPG"));
    EXPECT_EQ(picture.Format(), PictureFormat::Jpeg);
    EXPECT_EQ(picture.ImageNameL(), "SFONDO.JPG");
    EXPECT_EQ(picture.Width(), 10);
    EXPECT_EQ(picture.Height(), 6);
    EXPECT_EQ(picture.FrameCount(), 1u);
    EXPECT_FALSE(picture.IsGif());

    // The same bytes under the wrong decoder, or as a metafile, give nothing.
    for (const char* name : {"sfondo.png", "sfondo.gif", "sfondo.wmf"}) {
        SCOPED_TRACE(name);
        // A failed load also clears the earlier JPEG and its name.
        EXPECT_FALSE(picture.LoadFromBytes(jpeg, name));
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(picture.ImageNameL(), "");
        EXPECT_EQ(picture.Width(), 0);
        EXPECT_EQ(picture.Frame(0), nullptr);
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST(TOVKpicture, TiffPicturesLoadByNameOrSignature) {
    const std::string tiff = MakeTiff(5, 3, 200, 100, 50, 255);
    ASSERT_FALSE(tiff.empty());
    // ".TIF" and ".tiff" select TIFF by name; an unknown extension falls back to the signature.
    for (const char* name : {"scan.TIF", "scan.tiff", "renamed.scan"}) {
        TOVKpicture picture;
        ASSERT_TRUE(picture.LoadFromBytes(tiff, name)) << name;
        EXPECT_EQ(picture.Format(), PictureFormat::Tiff);
        EXPECT_EQ(picture.Width(), 5);
        EXPECT_EQ(picture.Height(), 3);
        // (4,2) is the bottom-right pixel of the 5x3 picture.
        EXPECT_EQ(picture.Frame(0)->bitmap.Pixel(4, 2), Bitmap::Opaque(200, 100, 50));
        EXPECT_TRUE(IsPictureOpaque(&picture));
    }
    TOVKpicture seeThrough;
    // Alpha 0 makes the TIFF not opaque.
    ASSERT_TRUE(seeThrough.LoadFromBytes(MakeTiff(2, 2, 10, 10, 10, 0), "clear.tif"));
    EXPECT_FALSE(IsPictureOpaque(&seeThrough));
    TOVKpicture broken;
    // Truncated data fails.
    EXPECT_FALSE(broken.LoadFromBytes(tiff.substr(0, 12), "cut.tif"));
    EXPECT_FALSE(broken.LoadFromBytes(std::string("II*\0\xff\xff\xff\x7f", 8), "lying.tif"));
}

TEST(TOVKpicture, ANameThatNamesNoFormatIsDecodedByItsSignature) {
    struct Case {
        const char* name;
        std::string bytes;
        PictureFormat format;
    };
    const Case cases[] = {
        {"renamed.pic", test::MakeJpeg(10, 6, Grey), PictureFormat::Jpeg},
        {"sfondo", test::MakePng(3, 2, {1, 2, 3}, 128), PictureFormat::Png},
        {"foto.PNG", test::MakePng(3, 2, {1, 2, 3}, 255), PictureFormat::Png},
        {"noise.dat", "not a picture at all", PictureFormat::None},
    };
    for (const Case& c : cases) {
        TOVKpicture picture;
        EXPECT_EQ(picture.LoadFromBytes(c.bytes, c.name), c.format != PictureFormat::None) << c.name;
        EXPECT_EQ(picture.Format(), c.format) << c.name;
    }
    TOVKpicture seeThrough;
    ASSERT_TRUE(seeThrough.LoadFromBytes(test::MakePng(3, 2, {1, 2, 3}, 128), "a.png"));
    // Alpha 128 makes the PNG not opaque.
    EXPECT_FALSE(IsPictureOpaque(&seeThrough));
}

TEST(TOVKpicture, ImageNameLoadsTheFileOnceAndForgetsFailures) {
    RecordingMessages messages;
    ScopedMessages scoped(messages);
    test::TempDir dir;
    const std::string gifPath = (dir / "anim.GIF").string();
    test::WriteFile(gifPath, SmallGif(false));

    TOVKpicture picture;
    picture.SetImageNameL(gifPath);
    EXPECT_EQ(picture.ImageNameL(), gifPath);
    EXPECT_TRUE(picture.IsGif());
    EXPECT_EQ(picture.FrameCount(), 2u);

    // Setting the same name again does not reload: the file can be gone by then.
    std::filesystem::remove(gifPath);
    picture.SetImageNameL(gifPath);
    EXPECT_EQ(picture.FrameCount(), 2u);

    // A missing file empties the picture and forgets the name.
    picture.SetImageNameL((dir / "missing.jpg").string());
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.ImageNameL(), "");

    const std::string damaged = (dir / "bad.bmp").string();
    test::WriteFile(damaged, "BM this is not a bitmap at all");
    picture.SetImageNameL(damaged);
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.ImageNameL(), "");

    // A directory with a picture extension also fails.
    const std::string folder = (dir / "folder.bmp").string();
    std::filesystem::create_directory(folder);
    picture.SetImageNameL(folder);
    EXPECT_TRUE(picture.IsEmpty());

    picture.SetImageNameL("");
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST(TOVKpicture, ResolverMapsAStoredNameToTheFileRead) {
    test::TempDir dir;
    const std::string local = (dir / "real.bmp").string();
    test::WriteFile(local, test::MakeBmp(7, 3, Grey));
    std::string asked;
    TOVKpicture picture;
    // The resolver receives the stored name and returns the path that is actually read. ImageNameL
    // still reports the stored name.
    picture.SetImageNameL("C:\\Ebook\\Pics\\Real.BMP", [&](const std::string& name) {
        asked = name;
        return local;
    });
    EXPECT_EQ(asked, "C:\\Ebook\\Pics\\Real.BMP");
    EXPECT_EQ(picture.ImageNameL(), "C:\\Ebook\\Pics\\Real.BMP");
    EXPECT_EQ(picture.Width(), 7);
    // A resolver that finds nothing.
    picture.SetImageNameL("other.bmp", [](const std::string&) { return std::string(); });
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.ImageNameL(), "");
}

TEST(TOVKpicture, SharedFramesOutliveTheClearedPicture) {
    TOVKpicture picture;
    ASSERT_TRUE(picture.LoadFromBytes(SmallGif(false), "a.gif"));
    // The shared_ptr keeps the decoded frames alive after Clear.
    const std::shared_ptr<const DecodedPicture> frames = picture.Shared();
    picture.Clear();
    EXPECT_TRUE(picture.IsEmpty());
    ASSERT_EQ(frames->frames.size(), 2u);
    // Frame 1's pixels use index 1, so they stay opaque red despite its transparent index 0.
    EXPECT_EQ(frames->frames[1].bitmap.Pixel(1, 1), Bitmap::Opaque(255, 0, 0));
}

TEST(TOVKpicture, Opacity) {
    auto loaded = [](const std::string& bytes, const char* name) {
        auto p = std::make_unique<TOVKpicture>();
        p->LoadFromBytes(bytes, name);
        return p;
    };
    test::IconImage icon;
    icon.width = 2;
    icon.height = 2;
    icon.colour = Grey;
    icon.masked = [](int x, int) { return x == 0; };
    struct Case {
        const char* name;
        std::unique_ptr<TOVKpicture> picture;
        bool opaque;
    };
    // No picture and an empty picture both count as opaque. An icon mask does not make a picture
    // transparent. GIFs are judged by their first frame only.
    Case cases[] = {
        {"no picture", nullptr, true},
        {"empty picture", std::make_unique<TOVKpicture>(), true},
        {"bitmap", loaded(test::MakeBmp(2, 2, Grey), "a.bmp"), true},
        {"jpeg", loaded(test::MakeJpeg(8, 8, Grey), "a.jpg"), true},
        {"icon with a mask", loaded(test::MakeIco({icon}), "a.ico"), true},
        {"gif, first frame transparent", loaded(SmallGif(true), "a.gif"), false},
        {"gif, only a later frame transparent", loaded(SmallGif(false), "a.gif"), true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPictureOpaque(c.picture.get()), c.opaque) << c.name;
}

TEST(PictureClipboardBlock, LaysOutAnImmagineCopy) {
    PictureClipboardParts parts;
    parts.supportForms = {"PIC"};
    parts.instanceForm = "INST";
    const std::string block = BuildPictureClipboardBlock(parts);
    using namespace std::string_literals;
    const std::string want = "\x03\0\0\0"s       // version
                             "\0\0\0\0"s         // no links
                             "\x01\0\0\0\x05\0\0\0PIC"s
                             "\x01\0\0\0\x10\0\0\0\x01\0\0\0INST"s
                             "\x01\0\0\0<Z S0 ><$FF000001>\0"s;
    EXPECT_EQ(block, want);

    // One link record with fields 2, 0x6F000001 and "L".
    parts.links = {{2, 0x6F000001, "L"}};
    const std::string withLink = BuildPictureClipboardBlock(parts);
    // The link count 1 replaces the zero count after the version, followed by the fields: 2 and
    // 0x6F000001 little-endian, then "L".
    EXPECT_EQ(withLink.substr(4, 13), "\x01\0\0\0\x02\0\0\0\x01\0\0\x6FL"s);
}

TEST(PictureClipboardBlock, InstanceNameKeepsThirtyTwoCharacters) {
    // Names are cut to 32 characters and always end with "=", even when empty.
    EXPECT_EQ(CopyInstanceName("sfondo"), "sfondo=");
    EXPECT_EQ(CopyInstanceName(std::string(40, 'a')), std::string(32, 'a') + "=");
    EXPECT_EQ(CopyInstanceName(""), "=");
}

} // namespace
} // namespace morvell
