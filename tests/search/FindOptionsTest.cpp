/*
 * Checks that the find window's settings go into the "finds" section of the options store and come
 * back, and that a stored value that cannot be read leaves its field as it was.
 */
#include "search/FindOptions.h"
#include "platform/Options.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace morvell::test {
namespace {

TEST(FindOptions, RoundTripThroughTheStoreAndIgnoreOtherValues) {
    TempHome home;
    FindOptions defaults;
    defaults.Load(); // nothing stored: the window's defaults stay
    EXPECT_FALSE(defaults.wholeWord);
    EXPECT_TRUE(defaults.ignoreCaps);
    EXPECT_FALSE(defaults.Types().WholeWord());
    EXPECT_FALSE(defaults.Types().MatchCase());

    // The fields are given in the order wholeWord, ignoreCaps, startFrom, conf1, as the loads
    // below read them back; booleans are stored as "1" or "0".
    FindOptions saved{true, false, 3, true, false};
    saved.Save();
    EXPECT_EQ(options::ReadSection("finds", "wholeword"), "1");
    EXPECT_EQ(options::ReadSection("finds", "ignorecaps"), "0");
    EXPECT_EQ(options::ReadSection("finds", "startFrom"), "3");
    FindOptions loaded;
    loaded.Load();
    EXPECT_TRUE(loaded.wholeWord);
    EXPECT_FALSE(loaded.ignoreCaps);
    EXPECT_EQ(loaded.startFrom, 3);
    EXPECT_TRUE(loaded.conf1);
    // Whole word on and case kept (ignoreCaps false) give bits 3.
    EXPECT_EQ(loaded.Types().bits, 3);

    // Values that are not a plain flag or number leave wholeWord and startFrom as kept was built,
    // while the still readable ignorecaps "0" overrides its true.
    options::WriteSection("finds", "wholeword", "yes");
    options::WriteSection("finds", "startFrom", "x7");
    FindOptions kept{false, true, 5, false, false};
    kept.Load();
    EXPECT_FALSE(kept.wholeWord);
    EXPECT_EQ(kept.startFrom, 5);
    EXPECT_FALSE(kept.ignoreCaps);
}

} // namespace
} // namespace morvell::test
