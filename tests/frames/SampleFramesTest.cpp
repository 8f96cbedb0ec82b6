// The bundled sample's framed page: the frames its contents links name must exist, or the
// links would open separate windows instead; and its first slide must move on by itself.

#include "document/TOVKset.h"
#include "frames/PageFrames.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Manifest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace morvell {
namespace {

TEST(SampleFrames, ContentsLinksNameFramesOfTheFramedPage) {
    test::TempDir dir;
    const std::string path = (dir / "welcome.ovk").string();
    ovkbuild::BuildFromManifestFile(std::string(MORVELL_SOURCE_DIR) + "/samples/welcome/manifest.json")
        .Write(path);
    TOVKset doc;
    ASSERT_TRUE(doc.SetOVKFileName(path));

    std::unique_ptr<TOVKFrameNode> framed;
    for (std::int32_t p = 0; p < doc.PageCount() && !framed; ++p) {
        PageFrames frames = BuildPageFrames(doc, p, true);
        if (frames.fromMap) framed = std::move(frames.root);
    }
    ASSERT_TRUE(framed) << "the sample has a page with a frame layout";
    EXPECT_GE(framed->Children().size(), 2u);

    int namedFrameLinks = 0;
    for (std::int32_t i = 0; i < doc.Count(TOggettiHel::speclink); ++i) {
        const OVKRecord& link = doc.Object(TOggettiHel::speclink, i)->Record();
        if (link.U8(4) != 1 || link.U8(18) != 1) continue;
        ++namedFrameLinks;
        const std::string name = link.Str(19, 44);
        EXPECT_TRUE(framed->Find(name)) << name;
    }
    EXPECT_GT(namedFrameLinks, 0);

    int slides = 0;
    for (std::int32_t p = 0; p < doc.PageCount(); ++p) {
        auto advance = SlideAdvanceOf(doc.Object(TOggettiHel::testoHtml, p)->Record());
        if (!advance) continue;
        ++slides;
        EXPECT_TRUE(doc.ObjectByRef(advance->target)) << "page " << p;
    }
    EXPECT_GT(slides, 0);
}

} // namespace
} // namespace morvell
