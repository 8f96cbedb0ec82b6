/*
 * Chooses a picture's decoder: the file name's extension, matched case-insensitively, decides
 * first, and only a name with no known extension falls back to the first bytes of the file.
 * DecodePicture then hands the bytes to the matching decoder, and None gives the empty picture.
 */
#include "objects/picture/PictureFormat.h"

#include "objects/picture/GifDecoder.h"
#include "objects/picture/JpegDecoder.h"
#include "objects/picture/MetafileDecoder.h"
#include "objects/picture/StbDecoder.h"
#include "objects/picture/TiffDecoder.h"
#include "platform/AsciiText.h"

namespace morvell {

std::string PictureExtension(std::string_view name) {
    // Both separators are accepted, so "Dir.v2\Pic.JPG" gives "jpg", and a dot in a directory name
    // is never taken as the extension.
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    // A name ending in "." yields an empty substring, so it too has no extension.
    if (dot == std::string_view::npos) return {};
    return LowerAscii(last.substr(dot + 1));
}

PictureFormat PictureFormatOfName(std::string_view name) {
    const std::string ext = PictureExtension(name);
    if (ext == "bmp") return PictureFormat::Bitmap;
    if (ext == "ico") return PictureFormat::Icon;
    if (ext == "wmf" || ext == "emf") return PictureFormat::Metafile;
    if (ext == "jpg" || ext == "jpeg") return PictureFormat::Jpeg;
    if (ext == "gif") return PictureFormat::Gif;
    if (ext == "png") return PictureFormat::Png;
    if (ext == "tif" || ext == "tiff") return PictureFormat::Tiff;
    return PictureFormat::None;
}

bool IsPngSignature(std::string_view bytes) {
    // For shorter input, substr returns the whole input, which cannot equal the 8-byte signature,
    // so the answer is false.
    return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

// Here rather than beside the decoder, which is loaded with libtiff only when a TIFF is shown.
bool IsTiffSignature(std::string_view bytes) {
    // The explicit length keeps the embedded NUL in each signature; without it, the literal would
    // end at that NUL.
    return bytes.substr(0, 4) == std::string_view("II*\0", 4) || bytes.substr(0, 4) == std::string_view("MM\0*", 4);
}

PictureFormat PictureFormatOfBytes(std::string_view bytes) {
    if (IsPngSignature(bytes)) return PictureFormat::Png;
    if (bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
    if (bytes.substr(0, 4) == "GIF8") return PictureFormat::Gif;
    if (bytes.substr(0, 2) == "BM") return PictureFormat::Bitmap;
    if (IsTiffSignature(bytes)) return PictureFormat::Tiff;
    if (bytes.substr(0, 4) == std::string_view("\0\0\1\0", 4)) return PictureFormat::Icon;
    // Metafiles are tested last, by their header content, after every fixed signature.
    if (MetafileKindOfBytes(bytes) != MetafileKind::None) return PictureFormat::Metafile;
    return PictureFormat::None;
}

PictureFormat PictureFormatOf(std::string_view name, std::string_view bytes) {
    const PictureFormat byName = PictureFormatOfName(name);
    // The extension wins even when the bytes disagree: a PNG named ".jpg" goes to the JPEG
    // decoder.
    return byName != PictureFormat::None ? byName : PictureFormatOfBytes(bytes);
}

DecodedPicture DecodePicture(std::string_view bytes, PictureFormat format, const DecodeLimits& limits) {
    switch (format) {
    case PictureFormat::Bitmap: return DecodeBmp(bytes, limits);
    case PictureFormat::Icon: return DecodeIco(bytes, limits);
    case PictureFormat::Jpeg: return DecodeJpeg(bytes, limits);
    case PictureFormat::Gif: return DecodeGif(bytes, limits);
    case PictureFormat::Png: return DecodePng(bytes, limits);
    case PictureFormat::Tiff: return DecodeTiff(bytes, limits);
    case PictureFormat::Metafile: return DecodeMetafile(bytes, limits);
    case PictureFormat::None: break;
    }
    return {};
}

} // namespace morvell
