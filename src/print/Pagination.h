#pragma once
// Cutting a laid-out page into sheet-high slices. Paragraphs move whole to the next sheet when
// they fit on one; taller ones, and tables, are drawn on every sheet they cross. The rules
// work on the paragraphs' vertical extents alone, so they are tested without a printer.

#include <cstdint>
#include <vector>

namespace morvell {

// One paragraph of the page's text box, in printer pixels from the top of the box.
struct PrintBand {
    int top = 0;
    int bottom = 0;
    bool startsWithTable = false;
    // For a paragraph that starts with a table: the pictures inside its cells, top and
    // bottom in the same coordinates.
    struct Extent {
        int top = 0;
        int bottom = 0;
    };
    std::vector<Extent> pictures;
};

struct PrintSlice {
    int top = 0;    // first printer pixel row of the box on this sheet
    int bottom = 0; // top + slice height
    std::vector<int> paragraphs; // indices of the paragraphs drawn on the sheet, in order
};

struct PaginationInput {
    int sliceHeight = 0;  // H, the printable height
    int bottomMargin = 0; // from the slice's bottom to the sheet's bottom edge
    int sheetHeight = 0;  // the whole sheet, for the two-thirds rule of pictures in tables
};

// A page that would need more sheets than this is cut off there (a page is rarely longer
// than a few dozen sheets; hostile spacing could ask for billions).
inline constexpr int kMaxSheetsPerPage = 10000;

struct PaginationResult {
    std::vector<PrintSlice> slices; // at least one when the slice height is positive
    bool truncated = false;         // the sheet limit was reached
};

// Empty result for a slice height of 0 or less: such a sheet cannot hold anything.
PaginationResult Paginate(const std::vector<PrintBand>& paragraphs, const PaginationInput& input);

} // namespace morvell
