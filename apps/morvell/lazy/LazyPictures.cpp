// TIFF and metafile pictures through the "pictures" module (libtiff, libwmf, libemf2svg), loaded
// when the first such picture is shown. A module that cannot be loaded leaves the picture empty,
// as an undecodable one is; the loader says why on standard error, once.
#include "modules/ModuleTables.h"

namespace morvell {

namespace {

const modules::PicturesTable* Pictures() {
    std::string error;
    return LoadModule<modules::PicturesTable>(modules::kPictures, error);
}

} // namespace

DecodedPicture DecodeTiff(std::string_view bytes, const DecodeLimits& limits) {
    const auto* pictures = Pictures();
    return pictures ? pictures->decodeTiff(bytes, limits) : DecodedPicture{};
}

DecodedPicture DecodeMetafile(std::string_view bytes, const DecodeLimits& limits) {
    const auto* pictures = Pictures();
    return pictures ? pictures->decodeMetafile(bytes, limits, CurrentSvgRasterizer()) : DecodedPicture{};
}

} // namespace morvell
