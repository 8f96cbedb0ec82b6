#include "print/Pagination.h"

#include <algorithm>
#include <limits>

namespace morvell {

namespace {

int SatAdd(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Where the next sheet starts when a paragraph that begins with a table runs past this one:
// at the highest picture of the table that would be cut by the sheet's edge, so the picture
// moves whole to the next sheet; otherwise one slice further.
int NextTopAfterTable(const PrintBand& band, int sliceTop, int sliceBottom, const PaginationInput& in) {
    const int edge = SatAdd(sliceBottom, in.bottomMargin);
    const long long twoThirds = static_cast<long long>(in.sheetHeight) * 2 / 3;
    int highest = std::numeric_limits<int>::max();
    for (const PrintBand::Extent& picture : band.pictures) {
        const long long height = static_cast<long long>(picture.bottom) - picture.top;
        if (picture.bottom > edge && height < twoThirds) highest = std::min(highest, picture.top);
    }
    if (highest == std::numeric_limits<int>::max() || highest >= sliceBottom || highest <= sliceTop)
        return SatAdd(sliceTop, in.sliceHeight);
    return highest;
}

} // namespace

PaginationResult Paginate(const std::vector<PrintBand>& paragraphs, const PaginationInput& in) {
    PaginationResult result;
    if (in.sliceHeight <= 0) return result;
    const int h = in.sliceHeight;
    result.slices.push_back({0, h, {}});
    std::size_t i = 0;
    while (i < paragraphs.size()) {
        PrintSlice& slice = result.slices.back();
        const PrintBand& p = paragraphs[i];
        const int top = std::max(p.top, 0);
        const int bottom = std::max(p.bottom, top);
        const int bandTop = std::max(top - 1, 0);
        const int bandBottom = SatAdd(bottom, 1);
        const bool meets = bandTop < slice.bottom && bandBottom > slice.top;
        int next;
        if (meets && bottom <= slice.bottom) {
            slice.paragraphs.push_back(static_cast<int>(i));
            ++i;
            continue;
        }
        if (meets) {
            if (p.startsWithTable) {
                slice.paragraphs.push_back(static_cast<int>(i));
                next = NextTopAfterTable(p, slice.top, slice.bottom, in);
            } else if (static_cast<long long>(bottom) - top > h) {
                slice.paragraphs.push_back(static_cast<int>(i));
                next = SatAdd(slice.top, h);
            } else if (top < slice.top) {
                next = SatAdd(slice.top, h);
            } else {
                next = top; // the paragraph moves whole to the next sheet
            }
        } else {
            // A paragraph the slices have already passed has been drawn where it met them;
            // it must not start a sheet of its own.
            if (bandBottom <= slice.top) {
                ++i;
                continue;
            }
            next = SatAdd(slice.top, h);
        }
        if (next <= slice.top) next = SatAdd(slice.top, h);
        if (next <= slice.top || result.slices.size() >= static_cast<std::size_t>(kMaxSheetsPerPage)) {
            result.truncated = true;
            break;
        }
        result.slices.push_back({next, SatAdd(next, h), {}});
    }
    return result;
}

} // namespace morvell
