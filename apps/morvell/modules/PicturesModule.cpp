/*
 * Exports the pictures module's stamped table: TIFF decoding and SVG rasterizing are entered
 * directly, metafiles through a wrapper.
 */
#include "modules/ModuleTables.h"
#include "objects/qt/SvgRasterizerQt.h"

using namespace morvell;

namespace {

// Installs the reader's rasterizer before every decode, so each metafile uses the reader's current
// choice.
DecodedPicture DecodeMetafileWith(std::string_view bytes, const DecodeLimits& limits, SvgRasterizer rasterizer) {
    SetSvgRasterizer(rasterizer);
    return DecodeMetafile(bytes, limits);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const void* morvell_module_table() {
    static const modules::PicturesTable table{modules::StampOf<modules::PicturesTable>(), &DecodeTiff,
                                              &DecodeMetafileWith, &RasterizeSvgQt};
    return &table;
}
