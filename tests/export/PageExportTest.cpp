// Whole pages converted into the export file, and the folder it goes into.

#include "ExportFixture.h"

#include "export/TOVKtoTxt.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace morvell::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(PageExport, PagesGoIntoTheExportFileWithoutTerminators) {
    TempHome home; // the default export folder lies in its temporary folder
    ovkbuild::Builder b;
    ovkbuild::AddPage(b, "One", "<Z S0 >a<Z S0 >b\0"s);
    ovkbuild::AddPage(b, "Two", "<Z S0 >c\0"s);
    const fs::path ebook = home.Path() / "p.ovk";
    b.Write(ebook);
    RecordingMessages messages;
    ScopedMessages scoped(messages);
    TOVKset doc;
    ASSERT_TRUE(doc.SetOVKFileName(ebook.string()));

    TOVKtoTxt converter;
    converter.SetLinkedOVKset(&doc);
    // Making a converter creates nothing; the first export makes its folder, closed to others.
    const fs::path folder = converter.ExportPath();
    EXPECT_EQ(converter.ExportFileName(), folder.string() + "temp");
    EXPECT_FALSE(fs::exists(folder));
    std::vector<int> progress;
    converter.OnExpProgress = [&](TOVKconv&, int position, int kind, int total) {
        progress.push_back(kind * 100 + position * 10 + total);
    };
    EXPECT_TRUE(converter.ExportPages({0, 1}));
    EXPECT_EQ(ReadFile(converter.ExportFileName()), "a\r\nbc");
    EXPECT_EQ(progress, (std::vector<int>{2, 112, 122, 222}));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A page that does not exist is reported; the others are still written.
    EXPECT_FALSE(converter.ExportPage(5));
    EXPECT_TRUE(converter.ExportPage(1));
    EXPECT_EQ(ReadFile(converter.ExportFileName()), "c");
}

TEST(PageExport, AFolderThatIsALinkIsRefused) {
    TempDir dir;
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "link");
    TOVKtoTxt converter;
    EXPECT_FALSE(converter.SetExportPath((dir / "link").string()));
    EXPECT_EQ(converter.ExportPath(), (dir / "link").string() + "/");
    EXPECT_TRUE(converter.SetExportPath((dir / "mine").string()));
    EXPECT_TRUE(fs::is_directory(dir / "mine"));
}

} // namespace
} // namespace morvell::test
