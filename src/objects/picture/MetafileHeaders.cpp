/*
 * Sorts a metafile by its signature, walks WMF and EMF files record by record to count their
 * records, brings a claimed drawing size within the dimension and work limits, and keeps the one
 * SVG rasteriser the program installs. The record walks check only framing: each record's size
 * against the file and, for WMF, against the header's largest-record field, and they stop at the
 * end record. Every check works on the raw bytes, and a refused file yields 0 or the empty kind.
 */
#include "objects/picture/MetafileDecoder.h"

#include "objects/picture/MetafileBytes.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace morvell {

using namespace metafile_bytes;

namespace {

// Atomic so that installing a rasteriser and reading it from another thread do not race; it is
// null until SetSvgRasterizer is called.
std::atomic<SvgRasterizer> g_svgRasterizer{nullptr};

} // namespace

MetafileKind MetafileKindOfBytes(std::string_view bytes) {
    // A placeable file is known by its key alone; the plain WMF header is looked for only at
    // offset 0.
    if (IsPlaceable(bytes)) return MetafileKind::Wmf;
    if (IsEmfHeader(bytes)) return MetafileKind::Emf;
    if (IsWmfHeaderAt(bytes, 0)) return MetafileKind::Wmf;
    return MetafileKind::None;
}

// Example: 8000 x 2000 with 1 record becomes 4096 x 1024 (work 4 194 304, under budget); 4096 x
// 4096 with 10 000 records has work 2^24 x 10 000, scale sqrt(0.0256) = 0.16, giving 655 x 655.
MetafileSize CapMetafileSize(std::int64_t width, std::int64_t height, std::size_t records) {
    if (width <= 0 || height <= 0) return {};
    const std::int64_t longer = std::max(width, height);
    if (longer > kMaxMetafileDimension) {
        // Scaled in 64 bits: both sides are below 2^33 here, the products below 2^46.
        width = std::max<std::int64_t>(1, width * kMaxMetafileDimension / longer);
        // Integer division truncates, so a very thin side can reach 0; 100000 x 10 gives 10 x 4096
        // / 100000 = 0, raised to 1.
        height = std::max<std::int64_t>(1, height * kMaxMetafileDimension / longer);
    }
    // Both sides are now at most 4096 and records at most 200 000: the product fits in 64 bits.
    const auto work = static_cast<double>(width) * static_cast<double>(height) *
                      static_cast<double>(std::max<std::size_t>(records, 1));
    if (work > static_cast<double>(kMetafileWorkBudget)) {
        // Both sides shrink by the same factor, so the area shrinks by its square; the square root
        // brings the pixel count, and with it the work, down to the budget.
        const double scale = std::sqrt(static_cast<double>(kMetafileWorkBudget) / work);
        width = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(width) * scale));
        height = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(height) * scale));
    }
    // Both sides are at most 4096 here, so the casts to int keep their values.
    return {static_cast<int>(width), static_cast<int>(height)};
}

std::size_t WmfRecordCount(std::string_view b) {
    std::size_t pos = 0;
    if (IsPlaceable(b)) {
        if (b.size() < kPlaceableHeaderBytes) return 0;
        // The bounding box (in units of which `inch` make an inch) must enclose something.
        const int left = Sg16(b, 6), top = Sg16(b, 8), right = Sg16(b, 10), bottom = Sg16(b, 12);
        if (Le16(b, 14) == 0 || left == right || top == bottom) return 0;
        pos = kPlaceableHeaderBytes;
    }
    if (!IsWmfHeaderAt(b, pos)) return 0;
    const std::uint32_t maxRecordWords = Le32(b, pos + 12);
    pos += kWmfHeaderBytes;
    // Three words is the smallest record (a 32-bit size and a 16-bit function); the largest-record
    // field must also fit in what follows the header.
    if (maxRecordWords < 3 || maxRecordWords > (b.size() - pos) / 2) return 0;
    // The loop needs 6 bytes for a record's size and function; running out of bytes or past
    // kMaxMetafileRecords without an end record falls through to 0.
    for (std::size_t records = 1; records <= kMaxMetafileRecords && b.size() - pos >= 6; ++records) {
        const std::uint32_t words = Le32(b, pos);
        const std::uint16_t function = Le16(b, pos + 4);
        if (words < 3 || words > maxRecordWords || words > (b.size() - pos) / 2) return 0;
        if (function == 0) return records;
        // The checks above keep pos within the file, so b.size() - pos cannot wrap below zero.
        pos += std::size_t{words} * 2;
    }
    return 0;
}

std::size_t EmfRecordCount(std::string_view b) {
    if (!IsEmfHeader(b)) return 0;
    const std::uint32_t headerBytes = Le32(b, 4);
    if (headerBytes < kEmfHeaderMinBytes || headerBytes % 4 != 0 || headerBytes > b.size()) return 0;
    // libemf2svg reads the header's text field (UTF-16 characters) and pixel format where the
    // header points, without checking they lie inside it; it reads at the text's offset even
    // when its length is 0.
    const std::uint64_t descriptionChars = Le32(b, 60);
    // Read into 64 bits so the offset plus twice the length cannot overflow.
    const std::uint64_t descriptionAt = Le32(b, 64);
    if ((descriptionChars != 0 || descriptionAt != 0) &&
        (descriptionAt < kEmfHeaderMinBytes || descriptionAt + descriptionChars * 2 > headerBytes))
        return 0;
    // The pixel-format fields exist only in a header at least 12 bytes past the minimum.
    if (headerBytes >= kEmfHeaderMinBytes + 12) {
        const std::uint64_t pixelFormatBytes = Le32(b, 88);
        const std::uint64_t pixelFormatAt = Le32(b, 92);
        if (pixelFormatBytes != 0 &&
            (pixelFormatAt < kEmfHeaderMinBytes || pixelFormatAt + pixelFormatBytes > headerBytes))
            return 0;
    }
    // The walk starts at offset 0, so the header record itself is record 1.
    std::size_t pos = 0;
    for (std::size_t records = 1; records <= kMaxMetafileRecords && b.size() - pos >= 8; ++records) {
        const std::uint32_t type = Le32(b, pos);
        const std::uint32_t bytes = Le32(b, pos + 4);
        if (bytes < 8 || bytes % 4 != 0 || bytes > b.size() - pos) return 0;
        if (type == kEmfEof) return records;
        pos += bytes;
    }
    return 0;
}

void SetSvgRasterizer(SvgRasterizer rasterizer) { g_svgRasterizer.store(rasterizer); }
SvgRasterizer CurrentSvgRasterizer() { return g_svgRasterizer.load(); }

} // namespace morvell
