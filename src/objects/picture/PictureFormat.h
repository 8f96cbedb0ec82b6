#pragma once
// Which decoder a picture file goes to. The extension of the file's name decides, compared
// without regard to case. A name whose extension names no format we know is decoded by the
// signature its bytes start with, because authors rename picture files.
#include "objects/picture/DecodedPicture.h"
#include "objects/picture/PictureLimits.h"

#include <string>
#include <string_view>

namespace morvell {

enum class PictureFormat {
    None,     // an extension we do not load
    Bitmap,   // "bmp"
    Icon,     // "ico"
    Metafile, // "wmf", "emf": which of the two is told by the bytes
    Jpeg,     // "jpg", "jpeg"
    Gif,      // "gif"
    Png,      // "png"
    Tiff,     // "tif", "tiff"
};

// The extension of the last component of `name` ("\" and "/" both separate), lower-cased,
// without the dot; "" when there is none.
std::string PictureExtension(std::string_view name);
PictureFormat PictureFormatOfName(std::string_view name);
// The format by the first bytes of a picture file; None when no signature matches.
PictureFormat PictureFormatOfBytes(std::string_view bytes);
// The format of picture file `name` holding `bytes`: by the extension, else by the bytes.
PictureFormat PictureFormatOf(std::string_view name, std::string_view bytes);
bool IsPngSignature(std::string_view bytes);

// Decodes with the decoder of `format`; an empty picture for None and bad data.
DecodedPicture DecodePicture(std::string_view bytes, PictureFormat format, const DecodeLimits& limits = {});

} // namespace morvell
