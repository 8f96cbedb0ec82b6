#include "objects/picture/MetafileDecoder.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/gd/gd.h>
// libwmf defines U16, S32 and the like as macros; the byte readers below are named apart.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace morvell {

namespace {

// Metafiles are drawn at the resolution of a common screen, as Windows shows them.
constexpr std::int64_t kDotsPerInch = 96;

constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kWmfHeaderBytes = 18;
constexpr std::size_t kEmfHeaderMinBytes = 88;
constexpr std::uint32_t kEmfEof = 14;

std::atomic<SvgRasterizer> g_svgRasterizer{nullptr};

std::uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t Le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(Le16(b, at)) | (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}
std::int16_t Sg16(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(Le16(b, at)); }
std::int32_t Sg32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(Le32(b, at)); }

bool IsPlaceable(std::string_view b) { return b.size() >= 4 && Le32(b, 0) == 0x9AC6CDD7u; }

bool IsWmfHeaderAt(std::string_view b, std::size_t at) {
    if (b.size() < at + kWmfHeaderBytes) return false;
    const std::uint16_t type = Le16(b, at);
    const std::uint16_t version = Le16(b, at + 4);
    return (type == 1 || type == 2) && Le16(b, at + 2) == 9 && (version == 0x0100 || version == 0x0300);
}

bool IsEmfHeader(std::string_view b) {
    return b.size() >= kEmfHeaderMinBytes && Le32(b, 0) == 1 && Le32(b, 40) == 0x464D4520u;
}

// Neither library is documented as safe to run twice at once (libwmf sets up fonts, libemf2svg
// keeps parser state); metafiles are rare, so they are decoded one at a time.
std::mutex g_metafileMutex;

// libwmf leaves the image it drew to its caller and exports no way to free it; this frees what
// its gd allocates for a true-colour image, all with malloc.
void DestroyGdImage(void* image) {
    auto* im = static_cast<gdImage*>(image);
    if (im == nullptr) return;
    if (im->tpixels != nullptr) {
        if (im->_tpixels != nullptr) {
            std::free(im->_tpixels);
        } else {
            for (int y = 0; y < im->sy; ++y) std::free(im->tpixels[y]);
        }
        std::free(im->tpixels);
    }
    if (im->pixels != nullptr) {
        for (int y = 0; y < im->sy; ++y) std::free(im->pixels[y]);
        std::free(im->pixels);
    }
    std::free(im->polyInts);
    std::free(im->style);
    if (im->clip != nullptr) {
        std::free(im->clip->list);
        std::free(im->clip);
    }
    std::free(im);
}

struct WmfApi {
    wmfAPI* api = nullptr;
    bool open = false;
    ~WmfApi() {
        if (!api) return;
        if (wmf_gd_t* device = WMF_GD_GetData(api)) DestroyGdImage(device->gd_image);
        if (open) wmf_mem_close(api);
        wmf_api_destroy(api);
    }
};

DecodedPicture DecodeWmf(std::string_view bytes, const DecodeLimits& limits) {
    const std::size_t records = WmfRecordCount(bytes);
    if (records == 0) return {};
    std::lock_guard<std::mutex> lock(g_metafileMutex);
    // libwmf reads through a non-const pointer; it gets a copy so the ebook's bytes stay ours.
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    // Errors about a picture's contents are the picture's problem: no output, keep going
    // where the library can.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    WmfApi w;
    if (wmf_api_create(&w.api, flags, &options) != wmf_E_None) return {};
    if (wmf_mem_open(w.api, data.data(), static_cast<long>(data.size())) != wmf_E_None) return {};
    w.open = true;
    wmfD_Rect bbox{};
    if (wmf_scan(w.api, 0, &bbox) != wmf_E_None) return {};
    unsigned int width = 0, height = 0;
    if (wmf_display_size(w.api, &width, &height, kDotsPerInch, kDotsPerInch) != wmf_E_None) return {};
    const MetafileSize size = CapMetafileSize(width, height, records);
    if (!limits.Fits(size.width, size.height)) return {};
    wmf_gd_t* device = WMF_GD_GetData(w.api);
    device->type = wmf_gd_image;
    device->bbox = bbox;
    device->width = static_cast<unsigned int>(size.width);
    device->height = static_cast<unsigned int>(size.height);
    if (wmf_play(w.api, 0, &bbox) != wmf_E_None || device->gd_image == nullptr) return {};
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    if (pixels == nullptr) return {};
    Bitmap bitmap(size.width, size.height);
    const std::size_t count = bitmap.PixelCount();
    std::uint32_t* out = bitmap.Data();
    for (std::size_t i = 0; i < count; ++i) {
        // gd's true colour: 7-bit alpha where 0 is opaque and 127 transparent, then RGB.
        const auto p = static_cast<std::uint32_t>(pixels[i]);
        const std::uint32_t gdAlpha = (p >> 24) & 0x7F;
        const auto alpha = static_cast<std::uint8_t>((127 - gdAlpha) * 255 / 127);
        out[i] = Bitmap::Premultiplied(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p), alpha);
    }
    return StillPicture(std::move(bitmap));
}

// The drawing's size in pixels from the EMF header: the bounds in device units when they are
// set, else the frame (hundredths of a millimetre) at screen resolution.
MetafileSize EmfPixelSize(std::string_view b, std::size_t records) {
    const std::int64_t boundsW = std::int64_t{Sg32(b, 16)} - Sg32(b, 8) + 1;
    const std::int64_t boundsH = std::int64_t{Sg32(b, 20)} - Sg32(b, 12) + 1;
    if (boundsW > 1 && boundsH > 1) return CapMetafileSize(boundsW, boundsH, records);
    const std::int64_t frameW = std::int64_t{Sg32(b, 32)} - Sg32(b, 24);
    const std::int64_t frameH = std::int64_t{Sg32(b, 36)} - Sg32(b, 28);
    return CapMetafileSize(frameW * kDotsPerInch / 2540, frameH * kDotsPerInch / 2540, records);
}

DecodedPicture DecodeEmf(std::string_view bytes, const DecodeLimits& limits) {
    const std::size_t records = EmfRecordCount(bytes);
    if (records == 0) return {};
    const SvgRasterizer rasterize = CurrentSvgRasterizer();
    if (rasterize == nullptr) return {};
    const MetafileSize size = EmfPixelSize(bytes, records);
    if (!limits.Fits(size.width, size.height)) return {};
    // A few zero bytes after the file: a string the library reads up to its terminator stops
    // there rather than beyond our buffer.
    std::vector<char> data(bytes.begin(), bytes.end());
    data.resize(data.size() + 8, '\0');
    generatorOptions options{};
    // No namespace prefix: plain <svg> elements, and libemf2svg keeps no copy of a prefix
    // that it would then not free.
    char nameSpace[] = "";
    options.nameSpace = nameSpace;
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = size.width;
    options.imgHeight = size.height;
    std::string text;
    int ok = 0;
    {
        std::lock_guard<std::mutex> lock(g_metafileMutex);
        char* svg = nullptr;
        std::size_t svgLength = 0;
        ok = emf2svg(data.data(), bytes.size(), &svg, &svgLength, &options);
        if (svg != nullptr) text.assign(svg, svgLength);
        std::free(svg);
    }
    if (!ok || text.empty()) return {};
    Bitmap bitmap = rasterize(text, size.width, size.height);
    if (bitmap.Width() != size.width || bitmap.Height() != size.height) return {};
    return StillPicture(std::move(bitmap));
}

} // namespace

MetafileKind MetafileKindOfBytes(std::string_view bytes) {
    if (IsPlaceable(bytes)) return MetafileKind::Wmf;
    if (IsEmfHeader(bytes)) return MetafileKind::Emf;
    if (IsWmfHeaderAt(bytes, 0)) return MetafileKind::Wmf;
    return MetafileKind::None;
}

MetafileSize CapMetafileSize(std::int64_t width, std::int64_t height, std::size_t records) {
    if (width <= 0 || height <= 0) return {};
    const std::int64_t longer = std::max(width, height);
    if (longer > kMaxMetafileDimension) {
        // Scaled in 64 bits: both sides are below 2^33 here, the products below 2^46.
        width = std::max<std::int64_t>(1, width * kMaxMetafileDimension / longer);
        height = std::max<std::int64_t>(1, height * kMaxMetafileDimension / longer);
    }
    // Both sides are now at most 4096 and records at most 200 000: the product fits in 64 bits.
    const auto work = static_cast<double>(width) * static_cast<double>(height) *
                      static_cast<double>(std::max<std::size_t>(records, 1));
    if (work > static_cast<double>(kMetafileWorkBudget)) {
        const double scale = std::sqrt(static_cast<double>(kMetafileWorkBudget) / work);
        width = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(width) * scale));
        height = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(height) * scale));
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

std::size_t WmfRecordCount(std::string_view b) {
    std::size_t pos = 0;
    if (IsPlaceable(b)) {
        if (b.size() < kPlaceableHeaderBytes) return 0;
        // The bounding box (in units of which `inch` make an inch) must enclose something.
        const int left = Sg16(b, 6), top = Sg16(b, 8), right = Sg16(b, 10), bottom = Sg16(b, 12);
        if (Le16(b, 14) == 0 || left == right || top == bottom) return 0;
        pos = kPlaceableHeaderBytes;
    }
    if (!IsWmfHeaderAt(b, pos)) return 0;
    const std::uint32_t maxRecordWords = Le32(b, pos + 12);
    pos += kWmfHeaderBytes;
    if (maxRecordWords < 3 || maxRecordWords > (b.size() - pos) / 2) return 0;
    for (std::size_t records = 1; records <= kMaxMetafileRecords && b.size() - pos >= 6; ++records) {
        const std::uint32_t words = Le32(b, pos);
        const std::uint16_t function = Le16(b, pos + 4);
        if (words < 3 || words > maxRecordWords || words > (b.size() - pos) / 2) return 0;
        if (function == 0) return records;
        pos += std::size_t{words} * 2;
    }
    return 0;
}

std::size_t EmfRecordCount(std::string_view b) {
    if (!IsEmfHeader(b)) return 0;
    const std::uint32_t headerBytes = Le32(b, 4);
    if (headerBytes < kEmfHeaderMinBytes || headerBytes % 4 != 0 || headerBytes > b.size()) return 0;
    // libemf2svg reads the header's text field (UTF-16 characters) and pixel format where the
    // header points, without checking they lie inside it; it reads at the text's offset even
    // when its length is 0.
    const std::uint64_t descriptionChars = Le32(b, 60);
    const std::uint64_t descriptionAt = Le32(b, 64);
    if ((descriptionChars != 0 || descriptionAt != 0) &&
        (descriptionAt < kEmfHeaderMinBytes || descriptionAt + descriptionChars * 2 > headerBytes))
        return 0;
    if (headerBytes >= kEmfHeaderMinBytes + 12) {
        const std::uint64_t pixelFormatBytes = Le32(b, 88);
        const std::uint64_t pixelFormatAt = Le32(b, 92);
        if (pixelFormatBytes != 0 &&
            (pixelFormatAt < kEmfHeaderMinBytes || pixelFormatAt + pixelFormatBytes > headerBytes))
            return 0;
    }
    std::size_t pos = 0;
    for (std::size_t records = 1; records <= kMaxMetafileRecords && b.size() - pos >= 8; ++records) {
        const std::uint32_t type = Le32(b, pos);
        const std::uint32_t bytes = Le32(b, pos + 4);
        if (bytes < 8 || bytes % 4 != 0 || bytes > b.size() - pos) return 0;
        if (type == kEmfEof) return records;
        pos += bytes;
    }
    return 0;
}

DecodedPicture DecodeMetafile(std::string_view bytes, const DecodeLimits& limits) {
    switch (MetafileKindOfBytes(bytes)) {
    case MetafileKind::Wmf:
        return DecodeWmf(bytes, limits);
    case MetafileKind::Emf:
        return DecodeEmf(bytes, limits);
    case MetafileKind::None:
        break;
    }
    return {};
}

void SetSvgRasterizer(SvgRasterizer rasterizer) { g_svgRasterizer.store(rasterizer); }
SvgRasterizer CurrentSvgRasterizer() { return g_svgRasterizer.load(); }

} // namespace morvell
