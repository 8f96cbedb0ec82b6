// The reader's modules, reached through the same forwarding functions the reader links in place of
// their code: each loads, does its real work, and a missing or foreign module is refused with a
// message instead of being called.
#include "modules/ModuleTables.h"
#include "objects/qt/SvgRasterizerQt.h"

#include "support/LocalServers.h"
#include "support/MetafileFixtures.h"
#include "support/PdfTools.h"
#include "support/TestSupport.h"
#include "support/TiffFixture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace morvell {
namespace {

namespace fs = std::filesystem;

// For each of three modules, the start of the loaded table is read as a ModuleStamp. It must carry
// this build's version and the table size the caller asked for.
TEST(Modules, EachModuleLoadsWithTheStampOfThisBuild) {
    struct Case {
        const char* name;
        std::size_t tableSize;
    };
    for (const Case& c : {Case{modules::kNet, sizeof(modules::NetTable)}, Case{modules::kPdf, sizeof(modules::PdfTable)},
                          Case{modules::kPictures, sizeof(modules::PicturesTable)}}) {
        std::string error;
        const auto* stamp = static_cast<const ModuleStamp*>(LoadModuleTable(c.name, c.tableSize, error));
        ASSERT_NE(stamp, nullptr) << c.name << ": " << error;
        EXPECT_STREQ(stamp->version, MORVELL_VERSION);
        EXPECT_EQ(stamp->tableSize, c.tableSize);
    }
}

TEST(Modules, AMissingOrForeignModuleIsRefusedWithAMessage) {
    std::string error;
    // A name with no module file gives nullptr and an error naming the file morvell-nosuch.so.
    EXPECT_EQ(LoadModuleTable("nosuch", 16, error), nullptr);
    EXPECT_NE(error.find("Impossibile caricare il componente morvell-nosuch.so"), std::string::npos) << error;

    // A module whose table has another layout (one of another build) is not called.
    test::TempDir dir;
    // The module folder comes from the environment; the real PDF module is copied from it under
    // another name into a temporary folder.
    const char* modulesDir = std::getenv("MORVELL_MODULE_DIR");
    ASSERT_NE(modulesDir, nullptr);
    fs::copy_file(fs::path(modulesDir) / ModuleFileName(modules::kPdf), dir / ModuleFileName("foreign"));
    // Copied into a std::string because setenv may invalidate the pointer getenv returned.
    const std::string saved = modulesDir;
    setenv("MORVELL_MODULE_DIR", dir.Path().c_str(), 1);
    error.clear();
    // Asking for a table 8 bytes larger than PdfTable makes the real PDF module look like one with
    // another layout.
    EXPECT_EQ(LoadModuleTable("foreign", sizeof(modules::PdfTable) + 8, error), nullptr);
    // Restored at once, so later tests in this process load modules from the real folder.
    setenv("MORVELL_MODULE_DIR", saved.c_str(), 1);
    EXPECT_NE(error.find("not a module of this build"), std::string::npos) << error;
}

TEST(Modules, WebRequestsAndDownloadsGoThroughTheNetModule) {
    test::LocalHttpServer server;
    // Skipped rather than failed when the local server cannot start.
    if (server.Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
    WebRequest request;
    request.address = server.Base() + "/form";
    request.body = "a=1";
    const WebResult web = PerformWebRequest(request, TransferLimits{}, nullptr);
    EXPECT_TRUE(web.Ok()) << web.statusText;

    test::TempDir dir;
    DownloadProgress progress;
    const DownloadResult download =
        DownloadToFile(server.Base() + "/file", (dir / "answer").string(), DownloadSettings{}, progress);
    EXPECT_TRUE(download.Ok()) << download.statusText;
    EXPECT_EQ(test::ReadFile(dir / "answer"), "ok");

    // The server should have seen the POST with its form body first, then the download's request
    // for /file.
    const auto seen = server.Requests(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "a=1");
    EXPECT_EQ(seen[1].path, "/file");
}

// A one-page PDF with a correct cross-reference table.
std::string OnePagePdf() {
    const char* objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    std::string pdf = "%PDF-1.4\n";
    // Object 0 is the head of the free list, with generation 65535.
    std::string xref = "xref\n0 4\n0000000000 65535 f \n";
    for (int i = 0; i < 3; ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t at = pdf.size();
    return pdf + xref + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

TEST(Modules, PrintedPartsAreJoinedAndOutlinedThroughThePdfModule) {
    test::TempDir dir;
    test::WriteFile(dir / "a.pdf", OnePagePdf());
    test::WriteFile(dir / "b.pdf", OnePagePdf());
    const std::string out = (dir / "joined.pdf").string();
    std::string error;
    ASSERT_TRUE(JoinPdfFiles({(dir / "a.pdf").string(), (dir / "b.pdf").string()}, out, error)) << error;
    // Two one-page inputs give two pages.
    EXPECT_EQ(test::PdfPages(out), 2);
    EXPECT_TRUE(AddPdfOutline(out, {PdfOutlineEntry{"Second", 1, {}}}, {}, error)) << error;
    // A missing input fails, and the error names that file.
    EXPECT_FALSE(AddPdfOutline((dir / "missing.pdf").string(), {}, {}, error));
    EXPECT_NE(error.find("missing.pdf"), std::string::npos) << error;
}

// Ignores the SVG text and fills the asked size with opaque grey 128. A decoded EMF then shows
// whether this rasterizer was called.
Bitmap Grey(std::string_view, int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, Bitmap::Opaque(128, 128, 128));
    return bitmap;
}

TEST(Modules, TiffAndMetafilePicturesDecodeThroughThePicturesModule) {
    const DecodedPicture tiff = DecodeTiff(test::MakeTiff(5, 3, 200, 100, 50, 255));
    EXPECT_EQ(tiff.width, 5);
    EXPECT_EQ(tiff.height, 3);
    EXPECT_FALSE(DecodeMetafile(test::MakeWmf()).Empty());
    // EMF needs the reader's SVG rasterizer, which lives outside the module.
    SetSvgRasterizer(nullptr);
    // Without a rasterizer EMF decodes to nothing, while the WMF above needs none.
    EXPECT_TRUE(DecodeMetafile(test::MakeEmf()).Empty());
    SetSvgRasterizer(&Grey);
    const DecodedPicture emf = DecodeMetafile(test::MakeEmf());
    // Reset right after use, since the rasterizer stays set for later tests in the process.
    SetSvgRasterizer(nullptr);
    ASSERT_FALSE(emf.Empty());
    EXPECT_EQ(emf.frames[0].bitmap.Pixel(1, 1), Bitmap::Opaque(128, 128, 128));
}

TEST(Modules, TheReadersSvgRasterizerDrawsInThePicturesModule) {
    // The reader installs the forwarding RasterizeSvgQt; Qt SVG itself is in the module.
    int argc = 1;
    char name[] = "test_modules";
    char* argv[] = {name, nullptr};
    // Qt's SVG drawing needs a QGuiApplication to exist.
    QGuiApplication app(argc, argv);
    SetSvgRasterizer(&RasterizeSvgQt);
    const DecodedPicture emf = DecodeMetafile(test::MakeEmf());
    SetSvgRasterizer(nullptr);
    ASSERT_FALSE(emf.Empty());
    const Bitmap& bitmap = emf.frames[0].bitmap;
    EXPECT_EQ(bitmap.Pixel(50, 50), Bitmap::Opaque(0, 255, 0)) << "inside the green rectangle";
    EXPECT_EQ(bitmap.Pixel(100, 50), 0u) << "between the shapes nothing is drawn";
    // Text that is not SVG gives an empty bitmap.
    EXPECT_TRUE(RasterizeSvgQt("not svg", 4, 4).Empty());
}

} // namespace
} // namespace morvell
