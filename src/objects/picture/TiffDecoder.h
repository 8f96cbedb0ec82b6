#pragma once
// TIFF pictures through libtiff: the first image of the file, in any of the layouts libtiff can
// turn into RGBA (strips or tiles, any compression it was built with, palette, grey, CMYK).

#include "objects/picture/DecodedPicture.h"
#include "objects/picture/PictureLimits.h"

#include <string_view>

namespace morvell {

// Decodes the first image of a TIFF file held in memory into a one-frame picture that keeps
// its alpha. A size beyond `limits`, damaged data or a layout libtiff cannot convert gives an
// empty picture; libtiff's messages are swallowed (an ebook's picture never speaks).
DecodedPicture DecodeTiff(std::string_view bytes, const DecodeLimits& limits = {});

bool IsTiffSignature(std::string_view bytes);

} // namespace morvell
