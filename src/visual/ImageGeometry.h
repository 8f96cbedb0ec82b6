#pragma once
// The rules that size and place a picture on a page and find its clickable zones: the
// displayed size (with the correction when the stored picture changed size), the rectangle
// the picture is stretched into, the position of a floating picture, and the zone table of
// an `immagineNew` record where the lower-numbered zone wins an overlap.

#include "objects/picture/PictureFormat.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace morvell {

class OVKRecord;

// Zone entries of a picture record.
inline constexpr int kZoneCount = 30;
// A floating picture is never placed further than this from the page's origin: positions come
// from the file as any int32, and window systems misbehave far outside their coordinate range.
inline constexpr int kMaxFloatingOffset = 1000000;
// Size a picture takes when its record gives a width or height of 0 or less.
inline constexpr int kDefaultPictureSide = 100;
// Largest displayed side: a record can say 32767; larger would only make windows the system
// refuses.
inline constexpr int kMaxPictureSide = 32767;

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px - x < width && py - y < height; }
    bool operator==(const PictureRect&) const = default;
};

struct ZoneEntry {
    int number = 0;         // 0 to 29, its position in the table
    std::int32_t link = -1; // link reference
    PictureRect bounds;     // relative to the displayed picture
};

// The zones of a record in entry order; entries with link -1 are no zones. A zone with a
// negative width or height is kept with an empty rectangle (it takes no clicks).
std::vector<ZoneEntry> ReadZones(const OVKRecord& record);
// The zone under (x, y): where zones overlap the one with the lower number lies on top.
std::optional<ZoneEntry> ZoneAt(const std::vector<ZoneEntry>& zones, int x, int y);

struct PictureSizes {
    int originalWidth = 0;
    int originalHeight = 0;
    int displayedWidth = 0;
    int displayedHeight = 0;
    bool corrected = false; // the original and displayed sizes were replaced by the picture's
};
// The sizes an image shows at. With a stored picture size (`immagine` offsets 85, 87): when
// the record's original size differs from it, both the original and the displayed sizes
// become the picture's. Without one, a width or height of 0 or less becomes 100.
PictureSizes ImageSizes(const OVKRecord& picture, std::optional<std::pair<int, int>> storedPictureSize);

// The rectangle a picture of `format` is drawn into for a displayed size: a JPEG exactly that,
// every other picture one pixel wider and higher, as pictures have always been drawn.
PictureRect StretchRect(PictureFormat format, int displayedWidth, int displayedHeight);

// Position of a floating picture in its page view: top and left in pixels, or in percent of the
// client height and width when their flags are set. A percent top with no client height is 0;
// a percent left with no client width keeps `currentLeft`.
struct FloatingPlace {
    int left = 0;
    int top = 0;
};
FloatingPlace FloatingPosition(const OVKRecord& picture, int clientWidth, int clientHeight, int currentLeft);

// The record describes a floating picture (placement 254 or 255).
bool IsFloatingPlacement(const OVKRecord& picture);

} // namespace morvell
