#pragma once
// Pixel arithmetic for layout, hit testing and drawing. Coordinates are built from ebook
// fields (margins, spacing, indents, line heights, object sizes) that a hostile file can set
// to any int, so a sum of two of them can leave the int range. Every such sum is taken in 64
// bits, where a handful of ints cannot overflow, and clamped back to int where it is stored or
// handed on: a coordinate far off the page stays far off the page instead of wrapping round
// onto it (or being undefined behaviour).

#include <algorithm>
#include <cstdint>
#include <limits>

namespace morvell {

using WideCoord = std::int64_t;

constexpr int ClampInt(WideCoord v) {
    return static_cast<int>(
        std::clamp<WideCoord>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr int SatAdd(WideCoord a, WideCoord b) { return ClampInt(a + b); }
constexpr int SatSub(WideCoord a, WideCoord b) { return ClampInt(a - b); }

} // namespace morvell
