/*
 * Tests the picture services GetPicture, RolloverPicture, IsObjectOpaque, ReleasePictures and
 * LoadExternalPicture against in-memory fakes. FakeObject records what the services read and set
 * on it. FakeHost keeps the document's images in a vector, caches pictures by object address and
 * logs every drop. Objects of kind kKindImmagineNew refer to other images through slot indices
 * into host.images, which the ImageNew helper fills in.
 */
#include "PictureFixtures.h"
#include "support/TestSupport.h"

#include "objects/picture/PictureServices.h"

#include <gtest/gtest.h>

#include <map>

namespace morvell {
namespace {

using test::Rgb;

Rgb Grey(int, int) { return Rgb{90, 90, 90}; }

// Records byte reads and both size setters so tests can assert them. Every slot defaults to -1,
// which names no image.
struct FakeObject : PictureObject {
    int kind = kKindImmagine;
    std::string fileName;
    std::string bytes;
    // mutable because PictureBytes is const but must count reads. Tests use the count to prove
    // cache hits.
    mutable int bytesRead = 0;
    int storedWidth = -1, storedHeight = -1;
    // PictureIndex uses at(), so all three slots must always be present in the map.
    std::map<PictureSlot, std::int32_t> slots{
        {PictureSlot::Picture, -1}, {PictureSlot::Extra, -1}, {PictureSlot::Rollover, -1}};
    std::unique_ptr<TOVKpicture> own;
    int shownWidth = -1, shownHeight = -1;

    int PictureKind() const override { return kind; }
    std::string StoredFileName() const override { return fileName; }
    std::string PictureBytes() const override {
        ++bytesRead;
        return bytes;
    }
    void SetStoredPictureSize(std::uint16_t w, std::uint16_t h) override {
        storedWidth = w;
        storedHeight = h;
    }
    std::int32_t PictureIndex(PictureSlot slot) const override { return slots.at(slot); }
    TOVKpicture* OwnPicture() const override { return own.get(); }
    void SetOwnPicture(std::unique_ptr<TOVKpicture> picture) override { own = std::move(picture); }
    void SetOriginalAndDisplayedSize(std::int16_t w, std::int16_t h) override {
        shownWidth = w;
        shownHeight = h;
    }
};

// A document with a few `immagine` objects and an unbounded cache.
struct FakeHost : PictureHost {
    // Tests push every image before taking references, because growing the vector would invalidate
    // cache keys and references.
    std::vector<FakeObject> images;
    // Keyed by object address and never evicted.
    std::map<const PictureObject*, std::unique_ptr<CachedPicture>> cache;
    std::vector<const PictureObject*> dropped;

    // A negative or out-of-range index gives null. Index 7 in one test relies on this.
    PictureObject* ImmagineAt(std::int32_t index) override {
        return index >= 0 && index < static_cast<std::int32_t>(images.size()) ? &images[static_cast<std::size_t>(index)]
                                                                               : nullptr;
    }
    CachedPicture* CachedPictureOf(const PictureObject& o) override {
        auto it = cache.find(&o);
        return it != cache.end() ? it->second.get() : nullptr;
    }
    CachedPicture* AddCachedPicture(PictureObject& o, std::unique_ptr<CachedPicture> p) override {
        // Replaces any existing entry and returns the stored pointer.
        return (cache[&o] = std::move(p)).get();
    }
    void DropCachedPicture(const PictureObject& o) override {
        // Logs the drop, in call order, even when nothing was cached.
        dropped.push_back(&o);
        cache.erase(&o);
    }
};

FakeObject Image(std::string name, std::string bytes) {
    FakeObject o;
    o.fileName = std::move(name);
    o.bytes = std::move(bytes);
    return o;
}

// Omitted extra and rollover slots are -1.
FakeObject ImageNew(std::int32_t picture, std::int32_t extra = -1, std::int32_t rollover = -1) {
    FakeObject o;
    o.kind = kKindImmagineNew;
    o.slots = {{PictureSlot::Picture, picture}, {PictureSlot::Extra, extra}, {PictureSlot::Rollover, rollover}};
    return o;
}

TEST(PictureServices, ImmagineIsDecodedOnceFillsItsSizeAndIsCached) {
    FakeHost host;
    host.images.push_back(Image("FOTO.JPG", test::MakeJpeg(12, 5, Grey)));
    FakeObject& image = host.images[0];

    TOVKpicture* first = GetPicture(host, image);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Format(), PictureFormat::Jpeg);
    EXPECT_EQ(image.storedWidth, 12);
    EXPECT_EQ(image.storedHeight, 5);
    EXPECT_EQ(image.bytesRead, 1);

    // Resetting the sizes makes a second SetStoredPictureSize call visible.
    image.storedWidth = image.storedHeight = -1;
    EXPECT_EQ(GetPicture(host, image), first);
    EXPECT_EQ(image.bytesRead, 1) << "served from the cache without reading the data block";
    EXPECT_EQ(image.storedWidth, -1);
}

TEST(PictureServices, UnloadablePictureIsAnEmptyCachedPicture) {
    FakeHost host;
    // Carries a PNG signature but a damaged body.
    host.images.push_back(Image("sfondo.png", "\x89PNG\r\n\x1a\n damaged"));
    TOVKpicture* picture = GetPicture(host, host.images[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsEmpty());
    // A failed decode still stores size 0.
    EXPECT_EQ(host.images[0].storedWidth, 0);
    EXPECT_TRUE(IsObjectOpaque(host, host.images[0]));
    GetPicture(host, host.images[0]);
    // The empty result is cached, so the bytes are read only once.
    EXPECT_EQ(host.images[0].bytesRead, 1);
}

TEST(PictureServices, ImmagineNewShowsItsOwnPictureOrTheOneItNames) {
    FakeHost host;
    host.images.push_back(Image("a.bmp", test::MakeBmp(3, 3, Grey)));
    host.images.push_back(Image("b.gif", [] {
        test::GifSpec gifShape;
        gifShape.globalMap = {{0, 0, 0}, {9, 9, 9}};
        test::GifFrameSpec f;
        f.indices = {0};
        f.transparentIndex = 0;
        gifShape.frames = {f};
        return test::MakeGif(gifShape);
    }()));

    // The picture slot points at the bitmap and the rollover slot at the GIF.
    FakeObject shows = ImageNew(0, -1, 1);
    EXPECT_EQ(GetPicture(host, shows), GetPicture(host, host.images[0]));
    EXPECT_EQ(RolloverPicture(host, shows), GetPicture(host, host.images[1]));
    // Opacity comes from the referenced bitmap.
    EXPECT_TRUE(IsObjectOpaque(host, shows));

    FakeObject none = ImageNew(-1, -1, 7);
    EXPECT_EQ(GetPicture(host, none), nullptr);
    EXPECT_EQ(RolloverPicture(host, none), nullptr) << "rollover index names no object";
    EXPECT_TRUE(IsObjectOpaque(host, none));

    // With no picture index, the object's own picture is returned.
    none.own = std::make_unique<TOVKpicture>();
    EXPECT_EQ(GetPicture(host, none), none.own.get());

    FakeObject transparent = ImageNew(1);
    // The GIF's first frame declares transparent index 0, so the object is not opaque.
    EXPECT_FALSE(IsObjectOpaque(host, transparent));

    FakeObject other = ImageNew(0, -1, 1);
    // Kind 3 is neither picture kind, so every lookup gives null.
    other.kind = 3;
    EXPECT_EQ(GetPicture(host, other), nullptr);
    EXPECT_EQ(RolloverPicture(host, other), nullptr);
    EXPECT_EQ(RolloverPicture(host, host.images[0]), nullptr);
}

TEST(PictureServices, ReleaseDropsThePictureAndRolloverButKeepsTheExtraOne) {
    FakeHost host;
    for (int i = 0; i < 3; ++i) host.images.push_back(Image("p.bmp", test::MakeBmp(2, 2, Grey)));
    FakeObject object = ImageNew(0, 1, 2);
    ReleasePictures(host, object);
    // The Picture slot (0) and Rollover slot (2) are dropped in that order. The Extra slot (1) is
    // not dropped.
    EXPECT_EQ(host.dropped, (std::vector<const PictureObject*>{&host.images[0], &host.images[2]}));

    host.dropped.clear();
    ReleasePictures(host, host.images[1]);
    // A plain immagine drops its own cache entry.
    EXPECT_EQ(host.dropped, (std::vector<const PictureObject*>{&host.images[1]}));

    host.dropped.clear();
    FakeObject other = ImageNew(0, 1, 2);
    other.kind = 12;
    ReleasePictures(host, other);
    EXPECT_TRUE(host.dropped.empty());
}

TEST(PictureServices, ExternalFileGivesAnOwnPictureOfItsSize) {
    test::TempDir dir;
    const std::string path = (dir / "ext.bmp").string();
    test::WriteFile(path, test::MakeBmp(40, 25, Grey));

    FakeObject object = ImageNew(-1);
    // Loads into the object's own picture and reports the bitmap's 40x25 size.
    EXPECT_TRUE(LoadExternalPicture(object, path));
    ASSERT_NE(object.own, nullptr);
    EXPECT_EQ(object.shownWidth, 40);
    EXPECT_EQ(object.shownHeight, 25);
    EXPECT_EQ(object.own->ImageNameL(), path);

    FakeObject missing = ImageNew(-1);
    // A missing file and an empty path both fail and leave the object untouched.
    EXPECT_FALSE(LoadExternalPicture(missing, (dir / "nothere.bmp").string()));
    EXPECT_FALSE(LoadExternalPicture(missing, ""));
    EXPECT_EQ(missing.own, nullptr);
    EXPECT_EQ(missing.shownWidth, -1);

    FakeObject linked = ImageNew(0);
    // An object whose picture slot names an image refuses an external file.
    EXPECT_FALSE(LoadExternalPicture(linked, path)) << "an object that names a picture keeps it";
    EXPECT_EQ(linked.own, nullptr);
}

} // namespace
} // namespace morvell
