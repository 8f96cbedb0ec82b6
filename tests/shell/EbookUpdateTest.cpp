// Where an ebook's update comes from, and moving the ebook aside under the first free backup name.
#include "shell/EbookUpdate.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace morvell;
using morvell::test::ReadFile;
using morvell::test::TempDir;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

namespace {

TEST(UpdateAddress, AppendsTheFileNameEncodedForAUrl) {
    EXPECT_EQ(UpdateAddress("http://example.org/up/", "guida.ovk"), "http://example.org/up/guida.ovk");
    EXPECT_EQ(UpdateAddress("http://example.org/", "la mia guida\xC3\xA8#1?.ovk"),
              "http://example.org/la%20mia%20guida%C3%A8%231%3F.ovk");
}

TEST(RenameToBackup, TakesTheSmallestFreeNumberAndNeverReplacesAFile) {
    TempDir dir;
    const std::string ebook = (dir / "guida.ovk").string();
    WriteFile(ebook, "current");
    WriteFile(dir / "old-1-guida.ovk", "first");
    WriteFile(dir / "old-3-guida.ovk", "third");
    EXPECT_EQ(RenameToBackup(ebook), (dir / "old-2-guida.ovk").string());
    EXPECT_FALSE(fs::exists(ebook));
    EXPECT_EQ(ReadFile(dir / "old-2-guida.ovk"), "current");
    EXPECT_EQ(ReadFile(dir / "old-1-guida.ovk"), "first");
    // Nothing to move: no backup, nothing touched.
    EXPECT_EQ(RenameToBackup(ebook), std::nullopt);
    EXPECT_EQ(ReadFile(dir / "old-3-guida.ovk"), "third");
}

} // namespace
