#include "objects/picture/TiffDecoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace morvell {

namespace {

// The file in memory as libtiff reads it.
struct MemoryFile {
    std::string_view bytes;
    toff_t position = 0;
};

tsize_t Read(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->position >= file->bytes.size()) return 0;
    const auto n = static_cast<tsize_t>(
        std::min<toff_t>(static_cast<toff_t>(size), file->bytes.size() - file->position));
    std::memcpy(buffer, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += static_cast<toff_t>(n);
    return n;
}

tsize_t Write(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    if (whence == SEEK_END) base = file->bytes.size();
    const toff_t target = base + offset;
    // Seeking past the end is allowed; reads there find nothing.
    file->position = target;
    return target;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

// libtiff's warnings and errors about a picture's data are of no use to the reader.
void Quiet(const char*, const char*, va_list) {}

} // namespace

DecodedPicture DecodeTiff(std::string_view bytes, const DecodeLimits& limits) {
    if (!IsTiffSignature(bytes)) return {};
    TIFFSetErrorHandler(Quiet);
    TIFFSetWarningHandler(Quiet);
    MemoryFile file{bytes, 0};
    // "m": never map the file; the bytes are ours, libtiff only reads them through the calls.
    TIFF* tiff = TIFFClientOpen("picture", "rm", &file, Read, Write, Seek, Close, Size, Map, Unmap);
    if (!tiff) return {};
    struct Closer {
        TIFF* t;
        ~Closer() { TIFFClose(t); }
    } closer{tiff};
    std::uint32_t w = 0, h = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h)) return {};
    if (!limits.Fits(w, h)) return {};
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
    if (!TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) return {};
    Bitmap bitmap(static_cast<int>(w), static_cast<int>(h));
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint32_t* out = bitmap.Row(static_cast<int>(y));
        const std::uint32_t* in = raster.data() + static_cast<std::size_t>(y) * w;
        for (std::uint32_t x = 0; x < w; ++x)
            // libtiff's RGBA is already associated (premultiplied) alpha.
            out[x] = (TIFFGetA(in[x]) << 24) | (TIFFGetR(in[x]) << 16) | (TIFFGetG(in[x]) << 8) | TIFFGetB(in[x]);
    }
    return StillPicture(std::move(bitmap));
}

} // namespace morvell
