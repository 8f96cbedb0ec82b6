#include "services/PopupPlacement.h"

#include <algorithm>
#include <cstdint>

namespace morvell {

PopupPlace PlaceAtClick(int screenWidth, int screenHeight, int clickX, int clickY, int width, int height) {
    // In 64 bits: window records can carry any 32-bit size and position.
    std::int64_t x = clickX, y = clickY;
    const std::int64_t w = width, h = height, sw = screenWidth, sh = screenHeight;
    if (x > 50) x -= 50;
    if (x + w > sw) x = sw - w;
    PopupPlace place;
    place.height = height;
    if (y + h > sh) {
        y = y - h - 10; // above the click, clear of it
        if (y < 0) {
            y = 0;
            if (h > sh) place.height = screenHeight;
        }
    }
    auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    place.left = clamp(x);
    place.top = clamp(y);
    return place;
}

} // namespace morvell
