/*
 * Reads a picture record's zone table, sizes and floating position and turns them into rectangles
 * and pixel offsets. Each function takes an OVKRecord and returns a plain value with no shared
 * state, so calls may come in any order. Values read from the file are bounded here: displayed
 * sides by Side, floating offsets by ClampOffset.
 */
#include "visual/ImageGeometry.h"

#include "objects/OVKRecord.h"
#include "objects/RecordLayout.h"

#include <algorithm>
#include <cstdint>

namespace morvell {

namespace {

// The floating block holds two flag bytes, then top and left as int32 at +4 and +8; bytes +2 and
// +3 are not read.
constexpr int kTopIsPercent = rec::picture::kFloatingPosition;      // uint8
constexpr int kLeftIsPercent = rec::picture::kFloatingPosition + 1; // uint8
constexpr int kTop = rec::picture::kFloatingPosition + 4;           // int32
constexpr int kLeft = rec::picture::kFloatingPosition + 8;          // int32

// The clamp is done in 64 bits, so a percent product such as 2000 times a huge int32 cannot
// overflow before it reaches the ±1000000 bound.
int ClampOffset(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -kMaxFloatingOffset, kMaxFloatingOffset));
}

// Example: 0 or -5 becomes 100, 40000 becomes 32767, and 250 stays 250.
int Side(int v) { return v <= 0 ? kDefaultPictureSide : std::min(v, kMaxPictureSide); }

} // namespace

std::vector<ZoneEntry> ReadZones(const OVKRecord& record) {
    std::vector<ZoneEntry> zones;
    for (int i = 0; i < kZoneCount; ++i) {
        const int base = rec::picture::kZones + i * rec::zone::kSize;
        const std::int32_t link = record.I32(base + rec::zone::kLink);
        if (link == -1) continue;
        ZoneEntry zone;
        // The number is the table position, so unused entries leave gaps: with only entries 0 and
        // 2 used, the zones are numbered 0 and 2.
        zone.number = i;
        zone.link = link;
        zone.bounds.x = record.I16(base + 8);
        zone.bounds.y = record.I16(base + 10);
        // A negative width or height becomes 0, which makes Contains reject every point.
        zone.bounds.width = std::max<int>(record.I16(base + 12), 0);
        zone.bounds.height = std::max<int>(record.I16(base + 14), 0);
        zones.push_back(zone);
    }
    return zones;
}

std::optional<ZoneEntry> ZoneAt(const std::vector<ZoneEntry>& zones, int x, int y) {
    // Every zone is scanned instead of stopping at the first hit, so the result does not depend on
    // vector order.
    const ZoneEntry* best = nullptr;
    for (const ZoneEntry& zone : zones)
        if (zone.bounds.Contains(x, y) && (!best || zone.number < best->number)) best = &zone;
    if (!best) return std::nullopt;
    return *best;
}

PictureSizes ImageSizes(const OVKRecord& picture, std::optional<std::pair<int, int>> storedPictureSize) {
    PictureSizes sizes;
    sizes.originalWidth = picture.I16(rec::picture::kPlacedWidth);
    sizes.originalHeight = picture.I16(rec::picture::kPlacedHeight);
    sizes.displayedWidth = picture.I16(rec::picture::kWidth);
    sizes.displayedHeight = picture.I16(rec::picture::kHeight);
    // A matching stored size keeps the record's displayed size. Example: original 200x100 and
    // displayed 400x200 with stored 200x100 stays 400x200. With stored 300x150, all four sizes
    // become 300x150 and corrected is set.
    if (storedPictureSize) {
        const auto [w, h] = *storedPictureSize;
        if (sizes.originalWidth != w || sizes.originalHeight != h) {
            sizes.originalWidth = sizes.displayedWidth = w;
            sizes.originalHeight = sizes.displayedHeight = h;
            sizes.corrected = true;
        }
    }
    // Side runs in both cases, so a stored 0x0 still displays at 100x100 while the original stays
    // 0x0.
    sizes.displayedWidth = Side(sizes.displayedWidth);
    sizes.displayedHeight = Side(sizes.displayedHeight);
    return sizes;
}

PictureRect StretchRect(PictureFormat format, int displayedWidth, int displayedHeight) {
    // Bitmaps and the other formats were always drawn one pixel past the displayed size;
    // JPEG pictures exactly into it. Pages are laid out around that difference.
    const int extra = format == PictureFormat::Jpeg ? 0 : 1;
    return {0, 0, displayedWidth + extra, displayedHeight + extra};
}

FloatingPlace FloatingPosition(const OVKRecord& picture, int clientWidth, int clientHeight, int currentLeft) {
    FloatingPlace place;
    const std::int64_t top = picture.I32(kTop);
    const std::int64_t left = picture.I32(kLeft);
    // Example: client height 600 and top 25 give 150. Division truncates toward zero, so -25 with
    // 601 gives -150.
    if (picture.U8(kTopIsPercent) != 0)
        place.top = clientHeight > 0 ? ClampOffset(clientHeight * top / 100) : 0;
    else
        place.top = ClampOffset(top);
    if (picture.U8(kLeftIsPercent) != 0)
        place.left = clientWidth > 0 ? ClampOffset(clientWidth * left / 100) : currentLeft;
    else
        place.left = ClampOffset(left);
    return place;
}

bool IsFloatingPlacement(const OVKRecord& picture) {
    const int placement = picture.U8(rec::picture::kPlacement);
    return placement == 254 || placement == 255;
}

} // namespace morvell
