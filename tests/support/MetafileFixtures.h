#pragma once
// Small hand-made Windows metafiles: a rectangle and an ellipse, with knobs that break them.

#include <cstdint>
#include <string>

namespace morvell::test {

struct WmfShape {
    bool placeable = true;
    int right = 200, bottom = 100, inch = 96; // placeable bounding box, from (0, 0)
    int recordWordsOverride = 0;              // replaces the size of the rectangle record
    int maxRecordOverride = 0;                // replaces the header's largest-record field
};

// A red rectangle (10, 10)-(90, 90) and a red ellipse (110, 10)-(190, 90) on a 200 x 100 window.
std::string MakeWmf(const WmfShape& shape = {});

struct EmfShape {
    std::int64_t right = 199, bottom = 99; // inclusive bounds in device pixels, from (0, 0)
    int rectangleBytesOverride = 0;        // replaces the size of the rectangle record
    bool withEof = true;
    int extraRecords = 0; // more SelectObject records before the end
};

// A green rectangle (10, 10)-(90, 90) and a green ellipse (110, 10)-(190, 90), 200 x 100
// device pixels.
std::string MakeEmf(const EmfShape& shape = {});

} // namespace morvell::test
