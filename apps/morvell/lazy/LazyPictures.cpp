// TIFF and metafile pictures through the "pictures" module (libtiff, libwmf, libemf2svg, Qt SVG),
// loaded when the first such picture is shown. A module that cannot be loaded leaves the picture
// empty, as an undecodable one is; the loader says why on standard error, once.
#include "modules/ModuleTables.h"
#include "objects/qt/SvgRasterizerQt.h"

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

// The reader installs this one as its SVG rasterizer at start; it reaches Qt SVG only when an EMF
// picture is drawn, by then from inside the module's own metafile decoder.
Bitmap RasterizeSvgQt(std::string_view svg, int width, int height) {
    const auto* pictures = Pictures();
    return pictures ? pictures->rasterizeSvg(svg, width, height) : Bitmap{};
}

} // namespace morvell
