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

#include "objects/picture/MetafileBytes.h"

namespace morvell {

using namespace metafile_bytes;

namespace {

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

} // namespace morvell
