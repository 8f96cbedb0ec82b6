// Decoding the presentation of an ebook: window mode from the header, flags and sizes from its
// "rdwindow" string, including strings that are damaged or hostile.
#include "shell/Presentation.h"

#include "document/TOVKset.h"
#include "support/PresentationBook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace morvell {
namespace {

struct Expected {
    bool size, noMenu, noBars, noBorder;
    std::int32_t width, height, left, top;
    std::optional<bool> caption;
};

struct Case {
    const char* name;
    int mode;
    std::string text;
    Expected want;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

constexpr auto kNone = std::nullopt;

const Case kCases[] = {
    // No string: flags follow the mode, sizes their defaults, caption untouched.
    {"EmptyInNormalMode", 0, "", {false, false, false, false, 100, 100, 0, 0, kNone}},
    {"EmptyMaximisedHidesEverything", 1, "", {false, true, true, true, 100, 100, 0, 0, kNone}},
    {"EmptyFullScreenHidesEverything", 10, "", {false, true, true, true, 100, 100, 0, 0, kNone}},
    {"EmptyCentredShowsEverything", 2, "", {false, false, false, false, 100, 100, 0, 0, kNone}},
    // The two strings an author writes most.
    {"SizeOnly", 0, "1,0,0,0,640,480,0,0,", {true, false, false, false, 640, 480, 0, 0, kNone}},
    {"BareWindowWithPageTitles", 0, "0,1,1,1,0,0,0,0,1,", {false, true, true, true, 0, 0, 0, 0, true}},
    {"PlacedWindow", 3, "1,0,0,0,300,200,40,-10,0,", {true, false, false, false, 300, 200, 40, -10, false}},
    // A present flag wins over the mode's default, either way.
    {"StringShowsBarsWhenMaximised", 1, "0,0,0,0,", {false, false, false, false, 100, 100, 0, 0, kNone}},
    // Flags: only the first character counts, and only a non-zero digit sets.
    {"FlagCharactersNotDigitsReadZero", 0, "y,T,-,x,", {false, false, false, false, 100, 100, 0, 0, kNone}},
    {"FlagFieldLongerThanOneCharacter", 0, "10,01,9z,,", {true, false, true, false, 100, 100, 0, 0, kNone}},
    // Missing commas: a field without its terminating comma is missing.
    {"LastNumberWithoutComma", 0, "1,0,0,0,640,480,5,7", {true, false, false, false, 640, 480, 5, 0, kNone}},
    {"CaptionWithoutCommaLeavesCaption",
     0,
     "0,0,0,0,1,2,3,4,1",
     {false, false, false, false, 1, 2, 3, 4, kNone}},
    {"FlagsWithoutCommasUseModeDefaults", 10, "0,0", {false, true, true, true, 100, 100, 0, 0, kNone}},
    {"NoCommaAtAll", 0, "1111640480", {false, false, false, false, 100, 100, 0, 0, kNone}},
    // Garbage and huge numbers read as the field's default.
    {"GarbageNumbers", 0, "1,0,0,0,wide,48o,,--3,", {true, false, false, false, 100, 100, 0, 0, kNone}},
    {"NumbersPastThirtyTwoBits",
     0,
     "1,0,0,0,2147483648,-2147483649,99999999999999999999,0x10,",
     {true, false, false, false, 100, 100, 0, 0, kNone}},
    {"LimitsOfThirtyTwoBits",
     0,
     "1,0,0,0,2147483647,-2147483648,+12, 8 ,",
     {true, false, false, false, 2147483647, -2147483647 - 1, 12, 8, kNone}},
    // Text after the caption flag is ignored, commas and all.
    {"ExtraFieldsIgnored", 0, "0,0,0,0,1,2,3,4,0,5,6,7,", {false, false, false, false, 1, 2, 3, 4, false}},
    {"EmbeddedNul",
     0,
     std::string("1,0,0,0,6\0"
                 "4,480,0,0,",
                 20),
     {true, false, false, false, 100, 480, 0, 0, kNone}},
};

class DecodePresentationTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecodePresentationTest, Decodes) {
    const Case& c = GetParam();
    const Presentation p = DecodePresentation(c.mode, c.text);
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.sizeFlag, c.want.size);
    EXPECT_EQ(p.noMenu, c.want.noMenu);
    EXPECT_EQ(p.noBars, c.want.noBars);
    EXPECT_EQ(p.noBorder, c.want.noBorder);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
    EXPECT_EQ(p.left, c.want.left);
    EXPECT_EQ(p.top, c.want.top);
    EXPECT_EQ(p.captionFlag, c.want.caption);
}

INSTANTIATE_TEST_SUITE_P(Strings, DecodePresentationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Presentation, SizeIsAppliedOnlyOutsideTheMaximisedModes) {
    const char* withSize = "1,0,0,0,640,480,0,0,";
    for (int mode : {0, 2, 3, 11, 7}) EXPECT_TRUE(DecodePresentation(mode, withSize).AppliesSize()) << mode;
    for (int mode : {1, 10}) EXPECT_FALSE(DecodePresentation(mode, withSize).AppliesSize()) << mode;
}

TEST(Presentation, HugeStringIsDecodedFromItsFirstFields) {
    std::string text = "1,1,0,0,800,600,0,0,1,";
    text.append(8u << 20, ',');
    const Presentation p = DecodePresentation(0, text);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.captionFlag, true);
}

// Through a real ebook: the full-screen byte outranks the window-mode byte, the cover page is
// the start page, and the property list carries the string.
TEST(Presentation, OfAnOpenEbook) {
    struct Book {
        int fullScreen, windowMode;
        const char* rdwindow; // nullptr: no property list at all
        int wantMode;
        bool wantNoMenu;
    };
    const Book books[] = {
        {0, 3, "0,0,0,0,320,240,12,34,", 3, false},
        {1, 3, nullptr, 10, true},
        {0, 11, nullptr, 11, false},
        {0, 200, "", 200, false},
    };
    for (const Book& book : books) {
        test::TempDir dir;
        test::WritePresentationBook(dir / "p.ovk", book.fullScreen, book.windowMode, book.rdwindow);
        TOVKset doc;
        ASSERT_TRUE(doc.SetOVKFileName((dir / "p.ovk").string()));
        const Presentation p = PresentationOf(doc);
        EXPECT_EQ(p.mode, book.wantMode) << book.windowMode;
        EXPECT_EQ(p.startPage, 1);
        EXPECT_EQ(p.noMenu, book.wantNoMenu) << book.windowMode;
        if (book.wantMode == 3) {
            EXPECT_EQ(p.width, 320);
            EXPECT_EQ(p.left, 12);
            EXPECT_EQ(p.top, 34);
        }
    }
}

} // namespace
} // namespace morvell
