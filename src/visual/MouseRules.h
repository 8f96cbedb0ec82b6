#pragma once
// When a press on a page control turns into moving it. A click with a shaky hand must not
// move a picture: the pointer has to travel more than 4 pixels along one axis and more than
// 1 along the other, so a straight vertical or horizontal twitch stays a click.

#include <cstdlib>

namespace morvell {

inline constexpr int kMoveMajorThreshold = 4;
inline constexpr int kMoveMinorThreshold = 1;

inline bool StartsMove(int dx, int dy) {
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    return (ax > kMoveMajorThreshold && ay > kMoveMinorThreshold) ||
           (ay > kMoveMajorThreshold && ax > kMoveMinorThreshold);
}

} // namespace morvell
