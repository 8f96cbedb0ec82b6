#pragma once
// The SVG rasteriser EMF pictures are drawn with (libemf2svg turns them into SVG text): Qt SVG.
// It sits in a source of its own so that the reader can take it from its pictures module, loaded
// with the first EMF picture, and start without Qt SVG; the other programs link it directly.

#include "objects/picture/Bitmap.h"

#include <string_view>

namespace morvell {

// `svg` drawn over a transparent bitmap of `width` x `height`, scaled to fill it; an empty bitmap
// when the text is not SVG Qt can draw or the size is not positive.
Bitmap RasterizeSvgQt(std::string_view svg, int width, int height);

} // namespace morvell
