// The TIFF and PNG decoders and the choice of a format by signature on arbitrary bytes. The
// first byte picks the decoder, so one corpus grows inputs for both.
#include "objects/picture/PictureFormat.h"
#include "objects/picture/StbDecoder.h"
#include "objects/picture/TiffDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    morvell::DecodeLimits limits;
    limits.maxPixels = 4 * 1024 * 1024;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    morvell::DecodedPicture picture;
    switch (data[0] % 3) {
    case 0: picture = morvell::DecodeTiff(bytes, limits); break;
    case 1: picture = morvell::DecodePng(bytes, limits); break;
    default: picture = morvell::DecodePicture(bytes, morvell::PictureFormatOfBytes(bytes), limits); break;
    }
    if (picture.PixelCount() > limits.maxPixels) __builtin_trap();
    return 0;
}
