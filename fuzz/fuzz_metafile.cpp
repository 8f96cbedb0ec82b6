// WMF and EMF pictures: detection by signature, the record walks, and the libraries behind
// them. EMF goes as far as libemf2svg's SVG text; the rasteriser here only checks its size,
// since drawing SVG is the UI's part.
#include "objects/picture/MetafileDecoder.h"
#include "objects/picture/PictureFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

morvell::Bitmap NoPixels(std::string_view, int width, int height) {
    if (width <= 0 || height <= 0 || width > morvell::kMaxMetafileDimension ||
        height > morvell::kMaxMetafileDimension)
        __builtin_trap();
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvell::SetSvgRasterizer(&NoPixels);
    morvell::DecodeLimits limits;
    limits.maxPixels = 1024 * 1024;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const morvell::DecodedPicture picture =
        morvell::DecodePicture(bytes, morvell::PictureFormatOfName("clip.wmf"), limits);
    if (picture.PixelCount() > limits.maxPixels) __builtin_trap();
    return 0;
}
