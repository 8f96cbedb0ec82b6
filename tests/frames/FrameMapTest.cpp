// Reading frame maps: the records, the depth-first tree with its parent-identity rule, the
// older short records, maps read into a frame, and maps no one should be able to crash us with.

#include "frames/FrameMap.h"
#include "frames/TOVKFrameRecord.h"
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

// A frame record with explicit identities, as a hostile or hand-written map has them.
std::string RecordBytes(std::int32_t identity, std::int32_t parent, const std::string& name = "", int code = 0,
                        std::int32_t page = -1, int recordSize = 58) {
    // Only identity, parent, name, position code and page are set; every other field keeps the
    // value a new TOVKFrameRecord has.
    TOVKFrameRecord r;
    r.SetIdentity(identity);
    r.SetParentIdentity(parent);
    r.SetName(name);
    r.SetPositionCode(static_cast<std::uint8_t>(code));
    r.SetPage(page);
    std::string bytes = r.Raw();
    // Padding with zeros or cutting the raw bytes to recordSize lets one helper make short,
    // standard 58-byte and longer records.
    bytes.resize(static_cast<std::size_t>(recordSize), '\0');
    return bytes;
}

std::string MapBytes(const FrameSpec& top, int recordSize = 58) {
    ovkbuild::Builder b;
    return ovkbuild::FrameMapBytes(b, top, recordSize);
}

// Names of the direct children in order, for comparing one level of the tree.
std::vector<std::string> ChildNames(const TOVKFrameNode& frame) {
    std::vector<std::string> names;
    for (const auto& c : frame.Children()) names.push_back(c->Name());
    return names;
}

// The root is named from the page number passed to ReadFrameMap, Pag7, and not from the stored
// name Stored. Children follow the depth-first record order. ForEachLeaf visits A1, A2 and B1, so
// their pages read 3, 4 and 5. The root itself shows no page, and A2's Parent() is A.
TEST(FrameMap, DepthFirstTreeWithPagesAndTopFrameName) {
    FrameSpec top{.name = "Stored", .children = {}};
    FrameSpec a{.name = "A", .position = 1, .children = {}};
    a.children = {FrameSpec{.name = "A1", .position = 0, .page = 3}, FrameSpec{.name = "A2", .position = 3, .page = 4}};
    FrameSpec b{.name = "B", .position = 5, .children = {}};
    b.children = {FrameSpec{.name = "B1", .position = 3, .page = 5}};
    top.children = {a, b};

    auto root = ReadFrameMap(MapBytes(top), 58, 7);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "Pag7");
    EXPECT_TRUE(root->isTop);
    EXPECT_EQ(root->align, FrameAlign::Client);
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ChildNames(*root->Children()[0]), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(ChildNames(*root->Children()[1]), (std::vector<std::string>{"B1"}));
    std::vector<std::int32_t> pages;
    root->ForEachLeaf([&](TOVKFrameNode& leaf) { pages.push_back(leaf.shownPage); });
    EXPECT_EQ(pages, (std::vector<std::int32_t>{3, 4, 5}));
    EXPECT_EQ(root->shownPage, TOVKFrameRecord::kNoPage);
    EXPECT_EQ(root->Children()[0]->Children()[1]->Parent(), root->Children()[0].get());
}

// Each case is a root with identity 1 and parent -1, plus one child with the given code. Codes 0
// and 2 give Top, 1 and 4 give Left, 3 and 5 give Client in directions 1 and 0. Codes 6 and 255
// fall back to Top, direction 1, without a splitter.
TEST(FrameMap, PositionCodeGivesPlaceDirectionAndSplitter) {
    struct Case {
        int code;
        FrameAlign align;
        int direction;
        bool splitter;
    };
    const Case cases[] = {
        {0, FrameAlign::Top, 1, true},     {1, FrameAlign::Left, 0, true},   {2, FrameAlign::Top, 1, true},
        {3, FrameAlign::Client, 1, false}, {4, FrameAlign::Left, 0, true},   {5, FrameAlign::Client, 0, false},
        {6, FrameAlign::Top, 1, false},    {255, FrameAlign::Top, 1, false},
    };
    for (const Case& c : cases) {
        const std::string map = RecordBytes(1, -1) + RecordBytes(2, 1, "c", c.code);
        auto root = ReadFrameMap(map, 58, 0);
        ASSERT_TRUE(root);
        ASSERT_EQ(root->Children().size(), 1u);
        const TOVKFrameNode& child = *root->Children()[0];
        EXPECT_EQ(child.align, c.align) << c.code;
        EXPECT_EQ(child.direction, c.direction) << c.code;
        EXPECT_EQ(child.hasSplitter, c.splitter) << c.code;
    }
}

// A parent is looked up only on the path from the root to the last frame read. The 99 record ends
// the map, so B is never read and 2 frames remain. Once B follows A, a record naming A is also
// unknown. In the last case, C's parent 1 matches again, which reuses the root's identity and is
// nearer on the path, so C becomes a grandchild of A and the root keeps only A.
TEST(FrameMap, ParentIdentityDecidesWhereTheTreeEnds) {
    struct Case {
        const char* what;
        std::string map;
        std::vector<std::string> rootChildren;
        std::size_t frames;
    };
    const Case cases[] = {
        {"an unknown parent ends the map", RecordBytes(1, -1) + RecordBytes(2, 1, "A") + RecordBytes(3, 99, "X") +
                                               RecordBytes(4, 1, "B"),
         {"A"}, 2},
        {"a grandchild, then back to the root", RecordBytes(1, -1) + RecordBytes(2, 1, "A") +
                                                    RecordBytes(3, 2, "A1") + RecordBytes(4, 1, "B"),
         {"A", "B"}, 4},
        {"an earlier sibling is no longer a parent", RecordBytes(1, -1) + RecordBytes(2, 1, "A") +
                                                         RecordBytes(3, 1, "B") + RecordBytes(4, 2, "late"),
         {"A", "B"}, 3},
        {"a child naming the root's identity as its own",
         RecordBytes(1, -1) + RecordBytes(2, 1, "A") + RecordBytes(1, 2, "again") + RecordBytes(5, 1, "C"),
         {"A"}, 4},
    };
    for (const Case& c : cases) {
        auto root = ReadFrameMap(c.map, 58, 0);
        ASSERT_TRUE(root) << c.what;
        EXPECT_EQ(ChildNames(*root), c.rootChildren) << c.what;
        EXPECT_EQ(root->CountFrames(), c.frames) << c.what;
    }
}

// The 40-byte records keep percent 30, but the stored 77 pixels read as 20. The stored bar width
// of 9 reads as 0 for the left frame and 3 for the filling one. Border style and margin read as 0,
// and the splitter colour as kButtonFace.
TEST(FrameMap, OlderShortRecordsTakeTheNewerFieldsDefaults) {
    FrameSpec top{.name = "T"};
    // Stored as 1 and 9, read as percent mode and the older bar widths.
    top.children = {FrameSpec{.name = "plain", .position = 1, .sizeMode = 1, .percent = 30, .pixels = 77, .barWidth = 9},
                    FrameSpec{.name = "margins", .position = 5, .sizeMode = 1, .percent = 70, .barWidth = 9,
                              .borderStyle = 1, .margin1 = 2, .margin2 = 0}};
    auto root = ReadFrameMap(MapBytes(top, 40), 40, 0);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 2u);
    const TOVKFrameRecord& plain = root->Children()[0]->record;
    const TOVKFrameRecord& margins = root->Children()[1]->record;
    EXPECT_EQ(plain.SizeMode(), 0);
    EXPECT_EQ(plain.Percent(), 30);
    EXPECT_EQ(plain.Pixels(), 20);
    EXPECT_EQ(plain.BarWidth(), 0);
    EXPECT_EQ(margins.BarWidth(), 3);
    EXPECT_EQ(margins.BorderStyle(), 0);
    EXPECT_EQ(margins.Margin(), 0);
    EXPECT_EQ(margins.SplitterColour(), TOVKFrameRecord::kButtonFace);

    // Current records keep all of it.
    root = ReadFrameMap(MapBytes(top, 58), 58, 0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Children()[1]->record.SizeMode(), 1);
    EXPECT_EQ(root->Children()[1]->record.BarWidth(), 9);
    EXPECT_EQ(root->Children()[1]->record.Margin(), 2);
}

// The tree cases cover a root with 10 000 children, a frame 2 followed by 40 records naming frame
// 2 as both identity and parent, and a chain 10 000 levels deep. The other cases cover a stream or
// record size under the 8 bytes that the two 32-bit identities need, and a record size of 0 or
// below.
TEST(FrameMap, MapsThatCannotBeReadGiveNoTree) {
    std::string flat = RecordBytes(1, -1);
    for (int i = 0; i < 10000; ++i) flat += RecordBytes(i + 2, 1, "F");
    std::string selfChain = RecordBytes(1, -1) + RecordBytes(2, 1);
    for (int i = 0; i < 40; ++i) selfChain += RecordBytes(2, 2);
    std::string deep = RecordBytes(1, -1);
    for (int i = 0; i < 10000; ++i) deep += RecordBytes(i + 2, i + 1);
    struct Case {
        const char* what;
        std::string map;
        int recordSize;
    };
    const Case cases[] = {
        {"empty stream", "", 58},
        {"shorter than the identities", std::string(7, '\1'), 58},
        {"record size 0", RecordBytes(1, -1), 0},
        {"negative record size", RecordBytes(1, -1), -58},
        {"record size below the identities", RecordBytes(1, -1), 7},
        {"10 000 frames", flat, 58},
        {"a frame that is its own parent, again and again", selfChain, 58},
        {"10 000 levels", deep, 58},
    };
    // A null pointer means no tree was read.
    for (const Case& c : cases) EXPECT_FALSE(ReadFrameMap(c.map, c.recordSize, 0)) << c.what;
}

// An 8-byte record leaves the percent at the new-frame value of 100. A 100-byte record still
// yields page 6, with the extra bytes skipped. A stride of 1 << 30 reads only the top frame. A
// 7-byte tail is dropped, while a 20-byte one is long enough to carry the name cut.
TEST(FrameMap, OddRecordSizesStillRead) {
    // Only identities: the rest of the record keeps a new frame's values.
    auto root = ReadFrameMap(RecordBytes(1, -1, "", 0, -1, 8) + RecordBytes(2, 1, "", 0, -1, 8), 8, 3);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0]->record.Percent(), 100);
    // Longer records than ours: the tail of each is skipped.
    std::string wide = RecordBytes(1, -1, "", 0, -1, 100) + RecordBytes(2, 1, "W", 3, 6, 100);
    root = ReadFrameMap(wide, 100, 3);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0]->shownPage, 6);
    // A stride past the end of the stream reads the top frame alone.
    root = ReadFrameMap(RecordBytes(1, -1) + RecordBytes(2, 1), 1 << 30, 3);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsLeaf());
    // A trailing piece too short for the identities is dropped; a longer one is read.
    root = ReadFrameMap(RecordBytes(1, -1) + RecordBytes(2, 1).substr(0, 7), 58, 3);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsLeaf());
    root = ReadFrameMap(RecordBytes(1, -1) + RecordBytes(2, 1, "cut").substr(0, 20), 58, 3);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0]->Name(), "cut");
}

// Find matches mAIN regardless of case. Reading into Main takes identity 77, size mode 1 and bar
// width 6 from the inner map's top. It keeps Main's name, parent identity, Client alignment and
// percent 75. Main and its new children X and Y are marked temporary, and Find reaches them from
// the outer root.
TEST(FrameMap, AMapReadIntoAFrameKeepsItsNameAndPlace) {
    FrameSpec outer{.name = "T"};
    outer.children = {FrameSpec{.name = "Left", .position = 1, .percent = 25, .page = 1},
                      FrameSpec{.name = "Main", .position = 5, .percent = 75, .page = 2}};
    auto root = ReadFrameMap(MapBytes(outer), 58, 0);
    ASSERT_TRUE(root);
    TOVKFrameNode* main = root->Find("mAIN");
    ASSERT_TRUE(main);
    const std::int32_t parentIdentity = main->record.ParentIdentity();

    FrameSpec inner{.name = "Other", .position = 1, .sizeMode = 1, .page = 9, .barWidth = 6, .identity = 77};
    inner.children = {FrameSpec{.name = "X", .position = 0, .page = 3}, FrameSpec{.name = "Y", .position = 3, .page = 4}};
    ASSERT_TRUE(ReadFrameMapInto(*main, MapBytes(inner), 58));
    EXPECT_EQ(main->Name(), "Main");
    EXPECT_EQ(main->record.ParentIdentity(), parentIdentity);
    EXPECT_EQ(main->align, FrameAlign::Client);
    EXPECT_EQ(main->record.Identity(), 77);
    EXPECT_EQ(main->record.SizeMode(), 1);
    EXPECT_EQ(main->record.BarWidth(), 6);
    EXPECT_EQ(main->record.Percent(), 75);
    EXPECT_TRUE(main->temporary);
    EXPECT_EQ(ChildNames(*main), (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(main->Children()[1]->temporary);
    EXPECT_EQ(main->Children()[1]->shownPage, 4);
    EXPECT_EQ(root->Find("y"), main->Children()[1].get());

    // An unreadable map leaves the frame as it was.
    EXPECT_FALSE(ReadFrameMapInto(*main, "", 58));
    EXPECT_EQ(main->Children().size(), 2u);

    // Showing a page in a frame with children makes it a leaf.
    main->ShowPage(5);
    EXPECT_TRUE(main->IsLeaf());
    EXPECT_EQ(main->shownPage, 5);
    EXPECT_FALSE(main->record.HasChildren());
    EXPECT_EQ(root->Find("X"), nullptr);
}

// The Twin under A is reached before the root's own twin, so page 1 is found. The root matches its
// Pag4 name, and a prefix or an empty name finds nothing.
TEST(FrameMap, FindIsDepthFirstAndIgnoresCase) {
    FrameSpec top{.name = "T"};
    FrameSpec a{.name = "A", .position = 1};
    a.children = {FrameSpec{.name = "Twin", .position = 0, .page = 1}, FrameSpec{.name = "Leaf", .position = 3}};
    top.children = {a, FrameSpec{.name = "twin", .position = 5, .page = 2}};
    auto root = ReadFrameMap(MapBytes(top), 58, 4);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Find("TWIN")->shownPage, 1);
    EXPECT_EQ(root->Find("pag4"), root.get());
    EXPECT_EQ(root->Find("Twi"), nullptr);
    EXPECT_EQ(root->Find(""), nullptr);
}

// The second argument picks the direction: true gives kDirectionLone and false gives
// kDirectionNone. The frame is named and shows the page it was given.
TEST(FrameMap, SingleFrameShowsThePage) {
    auto single = SingleFrame(12, true);
    EXPECT_EQ(single->Name(), "Pag12");
    EXPECT_EQ(single->shownPage, 12);
    EXPECT_EQ(single->direction, TOVKFrameNode::kDirectionLone);
    EXPECT_EQ(SingleFrame(12, false)->direction, TOVKFrameNode::kDirectionNone);
}

} // namespace
} // namespace morvell
