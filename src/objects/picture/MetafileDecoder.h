#pragma once
// Windows metafiles (the clip-art of ebooks made on Windows). WMF is played through libwmf's
// own raster device; EMF is turned into SVG text by libemf2svg, and the SVG is drawn into
// pixels by a rasteriser the program installs (the reader installs one over Qt SVG; without
// one an EMF decodes to the empty picture).
//
// Both libraries trust their input more than an ebook deserves, so every file is walked
// record by record here first: a header or record that does not fit the file, a WMF record
// larger than the header's largest-record field (libwmf sizes its record buffer from it) or a
// file without its end record is refused before a library sees a byte.

#include "objects/picture/DecodedPicture.h"
#include "objects/picture/PictureLimits.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvell {

// The widest or tallest a metafile is drawn. A metafile can claim any size in its header;
// larger ones are drawn scaled down, keeping their proportions, so that the longer side is
// this many pixels.
inline constexpr int kMaxMetafileDimension = 4096;

// Records a metafile may hold; real clip-art has hundreds to a few thousand. More is refused.
inline constexpr std::size_t kMaxMetafileRecords = 200000;

// Pixels times records a metafile may cost to draw. Every record can fill the whole picture, so
// a file of many records is drawn smaller, keeping its proportions, until records x pixels fits:
// up to a few hundred records draw at the full 4096 x 4096, 10 000 at about 650 x 650.
inline constexpr std::int64_t kMetafileWorkBudget = std::int64_t{1} << 32;

enum class MetafileKind { None, Wmf, Emf };

// The kind by content: a placeable WMF (key 0x9AC6CDD7), a standard WMF header (type 1 or 2,
// header of 9 words, version 0x100 or 0x300) or an EMF header record (type 1, " EMF" at
// offset 40). Only the signature is looked at, not whether the rest is sound.
MetafileKind MetafileKindOfBytes(std::string_view bytes);

// The record walks the decoders make before a library is called: the number of records, end
// record included, when every record lies inside the file, the end record is reached and there
// are at most kMaxMetafileRecords; 0 when the file is refused.
std::size_t WmfRecordCount(std::string_view bytes);
std::size_t EmfRecordCount(std::string_view bytes);

// A claimed w x h (in pixels, any size) of a metafile of `records` records, brought within
// kMaxMetafileDimension and kMetafileWorkBudget, proportions kept, each side at least 1;
// 0 x 0 when either side is not positive.
struct MetafileSize {
    int width = 0;
    int height = 0;
};
MetafileSize CapMetafileSize(std::int64_t width, std::int64_t height, std::size_t records = 1);

// Decodes a WMF or EMF (whichever the bytes are) into a one-frame picture; the empty picture
// when the file is refused, the library fails, or (EMF) no rasteriser is installed.
DecodedPicture DecodeMetafile(std::string_view bytes, const DecodeLimits& limits = {});

// Draws SVG text into a width x height bitmap; an empty bitmap when it cannot.
using SvgRasterizer = Bitmap (*)(std::string_view svg, int width, int height);
void SetSvgRasterizer(SvgRasterizer rasterizer);
SvgRasterizer CurrentSvgRasterizer();

} // namespace morvell
