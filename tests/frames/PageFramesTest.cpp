// The frames a page of an ebook shows in: its map read when nested frames are on, a single
// frame otherwise or when the map is missing or damaged; and the timed advance of slides.

#include "document/TOVKset.h"
#include "frames/PageFrames.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/FrameMaps.h"
#include "ovkbuild/Manifest.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// Frames in the cases name only the fields that matter to them; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace morvell {
namespace {

using ovkbuild::Builder;
using ovkbuild::FrameSpec;

// Builds a top frame with two children: Contents shows page 1 with 25 percent, and Main shows page
// 2 with 75 percent. The tests use it as the map of page 0, and as map 0 in the damaged-map cases.
FrameSpec ContentsAndMain() {
    FrameSpec top{.name = "T"};
    top.children = {FrameSpec{.name = "Contents", .position = 1, .percent = 25, .page = 1},
                    FrameSpec{.name = "Main", .position = 5, .percent = 75, .page = 2}};
    return top;
}

class PageFramesTest : public ::testing::Test {
protected:
    // m_scoped is built from m_messages, so warnings raised while opening or building frames land
    // in m_messages for the checks. This works because m_messages is declared first and is
    // therefore constructed before m_scoped.
    PageFramesTest() : m_scoped(m_messages) {}

    // Page 0 uses map 0; page 3 names map `otherMap`.
    TOVKset& Open(Builder& b, std::int32_t otherMap = -1) {
        // Pages are added in order, so Framed is page 0, Contents page 1, Main page 2 and Other
        // page 3. The map's page numbers 1 and 2 refer to these.
        ovkbuild::AddPage(b, "Framed", "<Z S0 >framed");
        ovkbuild::AddPage(b, "Contents", "<Z S0 >contents");
        ovkbuild::AddPage(b, "Main", "<Z S0 >main");
        ovkbuild::AddPage(b, "Other", "<Z S0 >other");
        ovkbuild::LinkFrameMap(b, 0, ovkbuild::AddFrameMap(b, "Layout", ContentsAndMain()));
        // With the default -1, page 3 names no map.
        ovkbuild::LinkFrameMap(b, 3, otherMap);
        const std::string path = (m_dir / "book.ovk").string();
        b.Write(path);
        // EXPECT rather than ASSERT: gtest's fatal assertions only compile in functions returning
        // void, and Open returns a reference.
        EXPECT_TRUE(m_doc.SetOVKFileName(path));
        return m_doc;
    }

    test::TempDir m_dir;
    RecordingMessages m_messages;
    ScopedMessages m_scoped;
    TOVKset m_doc;
};

TEST_F(PageFramesTest, APageWithAMapShowsItsFramesWhenNestedFramesAreOn) {
    Builder b;
    TOVKset& doc = Open(b);
    // Asked for nested frames, page 0 builds from its map.
    PageFrames nested = BuildPageFrames(doc, 0, true);
    ASSERT_TRUE(nested.fromMap);
    // The root takes the page's name "Pag0", not the stored top frame's name "T".
    EXPECT_EQ(nested.root->Name(), "Pag0");
    ASSERT_EQ(nested.root->Children().size(), 2u);
    // Find is given lower-case names and still reaches "Main" and "Contents", so the lookup
    // ignores case.
    EXPECT_EQ(nested.root->Find("main")->shownPage, 2);
    EXPECT_EQ(nested.root->Find("contents")->shownPage, 1);

    // With nested frames off, the same page gives one leaf frame that shows page 0 itself.
    PageFrames single = BuildPageFrames(doc, 0, false);
    EXPECT_FALSE(single.fromMap);
    EXPECT_TRUE(single.root->IsLeaf());
    EXPECT_EQ(single.root->shownPage, 0);
    EXPECT_EQ(single.root->Name(), "Pag0");
    // Neither build may warn.
    EXPECT_TRUE(m_messages.Entries().empty());
}

// Every case must fall back to a single frame showing page 1. Only the maps that exist but are
// damaged (no stream, record size 0) warn "Map problem.". The absent ones (-1, index 7 past the
// two maps, a free slot) fall back silently.
TEST_F(PageFramesTest, MissingAndDamagedMaps) {
    struct Case {
        const char* what;
        std::function<std::int32_t(Builder&)> addMap; // the index page 3 names
        bool warns;
    };
    const Case cases[] = {
        {"no map", [](Builder&) { return -1; }, false},
        {"an index past the maps", [](Builder&) { return 7; }, false},
        {"a free map slot",
         [](Builder& b) {
             // The record is built by hand and stored with AddRecord instead of AddFrameMap, so
             // that byte 4 can be set before it is added.
             ovkbuild::Record r = ovkbuild::FrameMapRecord(b, "Free", {}, 58);
             r.U8(4, 1);
             b.AddRecord(TOggettiHel::mappaFrame, r);
             // AddRecord appends, so the new record is the last one: count minus one.
             return b.Count(TOggettiHel::mappaFrame) - 1;
         },
         false},
        {"a map without a stream", [](Builder& b) { return ovkbuild::AddFrameMap(b, "Empty", std::string()); }, true},
        {"a map with records of size 0",
         [](Builder& b) { return ovkbuild::AddFrameMap(b, "Zero", ovkbuild::FrameMapBytes(b, ContentsAndMain()), 0); },
         true},
    };
    for (const Case& c : cases) {
        // Clearing first means each case's expected list covers only its own warnings. Each case
        // rewrites the same file, so the document is closed before it is written again.
        m_messages.Clear();
        m_doc.Close();
        Builder b;
        // The case's map goes after map 0, which Open adds first.
        std::int32_t index = -1;
        // Map 0 comes first, so a map the case adds gets index 1 or later.
        ovkbuild::AddFrameMap(b, "Layout", ContentsAndMain());
        index = c.addMap(b);
        // Here the maps come before the pages: Framed is page 0 and Other is page 1, and only page
        // 1 names the case's map.
        ovkbuild::AddPage(b, "Framed", "<Z S0 >framed");
        ovkbuild::AddPage(b, "Other", "<Z S0 >other");
        ovkbuild::LinkFrameMap(b, 1, index);
        const std::string path = (m_dir / "damaged.ovk").string();
        b.Write(path);
        ASSERT_TRUE(m_doc.SetOVKFileName(path)) << c.what;
        PageFrames frames = BuildPageFrames(m_doc, 1, true);
        EXPECT_FALSE(frames.fromMap) << c.what;
        EXPECT_TRUE(frames.root->IsLeaf()) << c.what;
        EXPECT_EQ(frames.root->shownPage, 1) << c.what;
        // An empty list for the silent cases also catches any stray message.
        const std::vector<std::string> expected =
            c.warns ? std::vector<std::string>{"Map problem."} : std::vector<std::string>{};
        EXPECT_EQ(m_messages.Texts(), expected) << c.what;
    }
}

TEST_F(PageFramesTest, ManifestsWriteFrameMapsAndSlides) {
    const nlohmann::json manifest = nlohmann::json::parse(R"({
      "records": {
        "testoHtml": [
          {"template": "page", "title": "Framed", "frameMap": 0},
          {"template": "page", "title": "Left"},
          {"template": "page", "title": "Right", "slideDelay": 4, "nextSlide": 1}
        ],
        "mappaFrame": [
          {"template": "mappaFrame", "name": "Two", "recordSize": 40,
           "frames": {"name": "Top", "children": [
             {"name": "Left", "position": 1, "percent": 40, "page": 1, "margins": [1, 0]},
             {"name": "Right", "position": 5, "percent": 60, "page": 2}]}}
        ]
      }
    })");
    // The manifest puts three frames (Top, Left, Right) in one map of 40-byte records, and gives
    // page 2 a 4-second delay to page 1.
    Builder b = ovkbuild::BuildFromManifest(manifest, m_dir.Path());
    const std::string path = (m_dir / "manifest.ovk").string();
    b.Write(path);
    ASSERT_TRUE(m_doc.SetOVKFileName(path));
    const TOVKoggetto* map = m_doc.Object(TOggettiHel::mappaFrame, 0);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Record().I32(maprec::kRecordSize), 40);
    // One 40-byte record per frame: 3 x 40 = 120 bytes.
    EXPECT_EQ(map->DataBytes().size(), 3u * 40);
    PageFrames frames = BuildPageFrames(m_doc, 0, true);
    ASSERT_TRUE(frames.fromMap);
    // Left has margins [1, 0] and reads a bar width of 3; Right has no margins and reads 0.
    EXPECT_EQ(frames.root->Find("left")->record.BarWidth(), 3);
    EXPECT_EQ(frames.root->Find("right")->record.BarWidth(), 0);
    EXPECT_EQ(frames.root->Find("right")->shownPage, 2);

    auto advance = SlideAdvanceOf(m_doc.Object(TOggettiHel::testoHtml, 2)->Record());
    ASSERT_TRUE(advance);
    EXPECT_EQ(advance->target, 1);
    // The delay is given in seconds: 4 x 1000 = 4000 ms.
    EXPECT_EQ(advance->intervalMs, 4000);
    // Page 1 sets neither slide field, so it has no advance.
    EXPECT_FALSE(SlideAdvanceOf(m_doc.Object(TOggettiHel::testoHtml, 1)->Record()));
}

TEST(SlideAdvance, DelayInSecondsAtLeastATenthOfASecond) {
    struct Case {
        std::int16_t delay;
        std::int32_t next;
        int expectedMs; // -1: no advance
    };
    // Each delay is multiplied by 1000 with a floor of 100 ms: 5 gives 5000, while 0 and -2 both
    // give 100. The largest 16-bit delay, 32767, gives 32767000, which still fits a 32-bit int. A
    // next slide of -1 means no advance whatever the delay.
    const Case cases[] = {{5, 3, 5000}, {0, 3, 100}, {-2, 3, 100}, {32767, 3, 32767000}, {5, -1, -1}};
    for (const Case& c : cases) {
        OVKRecord r;
        r.SetI16(pagerec::kSlideDelay, c.delay);
        r.SetI32(pagerec::kNextSlide, c.next);
        auto advance = SlideAdvanceOf(r);
        if (c.expectedMs < 0) {
            EXPECT_FALSE(advance) << c.delay;
            continue;
        }
        ASSERT_TRUE(advance) << c.delay;
        EXPECT_EQ(advance->intervalMs, c.expectedMs) << c.delay;
        EXPECT_EQ(advance->target, c.next);
    }
}

} // namespace
} // namespace morvell
