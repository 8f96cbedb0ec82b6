/*
 * Writes a one-colour RGBA image with libtiff to a temporary file and returns that file's bytes.
 * The folder is removed when the function returns, and "" is returned when TIFFOpen fails.
 */
#include "support/TiffFixture.h"

#include "support/TestSupport.h"

#include <tiffio.h>

#include <vector>

namespace morvell::test {

std::string MakeTiff(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    TempDir dir;
    const std::string path = (dir / "t.tif").string();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Marks the fourth sample as unassociated alpha, stored without premultiplying the colour.
    const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    // One row of four bytes per pixel, reused for every scanline because all rows are the same.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    for (int x = 0; x < w; ++x) {
        row[4 * x] = r;
        row[4 * x + 1] = g;
        row[4 * x + 2] = b;
        row[4 * x + 3] = a;
    }
    for (int y = 0; y < h; ++y) TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
    TIFFClose(tiff);
    return ReadFile(path);
}

} // namespace morvell::test
