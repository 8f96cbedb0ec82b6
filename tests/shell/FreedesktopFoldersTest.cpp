// Where the desktop integration writes: the XDG base folders, relative values ignored.

#include "shell/FreedesktopIntegration.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace morvell {
namespace {

using test::ScopedEnv;
using test::TempHome;

// XDG_DATA_HOME and XDG_CONFIG_HOME count only when absolute; a relative value falls back to the
// home's .local/share and .config.
TEST(FreedesktopFolders, RelativeValuesAreIgnored) {
    TempHome home;
    const std::string h = home.Path().string();
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/share");
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(FreedesktopIntegration::DataHome(), h + "/.local/share");
        EXPECT_EQ(FreedesktopIntegration::ConfigHome(), h + "/.config");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "/srv/data");
        ScopedEnv config("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(FreedesktopIntegration::DataHome(), "/srv/data");
        EXPECT_EQ(FreedesktopIntegration::ConfigHome(), "/srv/config");
    }
    // In the colon-separated list, empty and relative entries ("share", "./x") are dropped and the
    // absolute ones kept in their order.
    ScopedEnv dirs("XDG_DATA_DIRS", "share:/srv/share::./x:/usr/share");
    EXPECT_EQ(FreedesktopIntegration::DataDirs(), (std::vector<std::string>{"/srv/share", "/usr/share"}));
}

} // namespace
} // namespace morvell
