#pragma once
// The geometry of a table: what its record says (rows, columns, their width modes and widths,
// padding, spacing, border, width rule, backgrounds) and the layout that turns a table width
// into column widths, row heights and cell bounds. The cells themselves are text boxes of
// whichever layer shows the table; the layout only talks to them through TableCell, so the
// reader's widgets and the window-less page share one algorithm.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace morvell {

class OVKRecord;
class PageHost;

// Width mode of a column.
enum class ColumnMode : std::uint8_t { Percent = 0, Pixels = 1, Star = 2 };

// Columns a table record can describe; rows are bounded by their byte.
inline constexpr int kTableMaxColumns = 50;
inline constexpr int kTableMaxRows = 255;
// The width a percent or star start width never goes below, and the start width of a star column.
inline constexpr int kStarStartWidth = 30;
// Width a table takes while its cells are read: wide, so that no cell text wraps yet.
inline constexpr int kLoadingWidth = 30000;
// Width cell boxes get while their text is read.
inline constexpr int kCellLoadingWidth = 3000;
// Cell boxes one page may hold alive, over all its tables and nested tables. A table record
// asks for up to 50 x 255 cells, and a page text can repeat a table tag many times: each cell
// is a text box, so a page past this gets empty tables instead of running out of memory.
inline constexpr int kMaxCellsPerPage = 20000;
// Nesting of tables in cells of tables. Deeper tables are kept as bytes but not shown.
inline constexpr int kMaxTableNesting = 16;

struct TableSpec {
    int rows = 0;
    int columns = 0; // at most kTableMaxColumns
    std::array<ColumnMode, kTableMaxColumns> modes{};
    // Percent or pixels by mode; a star column's measured width after a layout.
    std::array<int, kTableMaxColumns> widths{};
    int padding = 0;
    int spacing = 0;
    int border = 0;
    bool widthIsPercent = false;
    int fixedWidth = 0;
    int percent = 100;
    std::uint32_t background = 0xFFFFFFFFu;
};

// Reads the geometry of a `tabellaHtml` record; a column count above 50 counts as 50, width
// modes other than 0 to 2 count as pixels.
TableSpec ReadTableSpec(const OVKRecord& record);

// What a colour-or-picture value of a table record or cell table means.
struct CellFill {
    enum Kind { Colour, Picture, Transparent } kind = Transparent;
    std::uint32_t colour = 0;  // 0x00BBGGRR, for Colour
    std::int32_t picture = -1; // `immagine` index, for Picture
};
CellFill DecodeFill(std::uint32_t value);

// The per-cell values of a table's data block, row by row (rows x columns of them). Cells past
// the end of a short block are transparent; without a block every cell is.
std::vector<std::uint32_t> CellFillValues(std::string_view dataBlock, int rows, int columns);

// A cell as the layout sees it: a text box with a layout width that lays its text out and
// takes the bounds of the result.
class TableCell {
public:
    virtual ~TableCell() = default;
    virtual int CellLayoutWidth() const = 0;
    // Lays the text out for `layoutWidth` and places the box at (x, y): its width becomes the
    // widest line (at least the layout width), its height the text's.
    virtual void LayOutCell(int layoutWidth, int x, int y) = 0;
    virtual void MoveCell(int x, int y) = 0;
    virtual void SetCellBounds(int x, int y, int width, int height) = 0;
    virtual int CellX() const = 0;
    virtual int CellY() const = 0;
    virtual int CellWidth() const = 0;
    virtual int CellHeight() const = 0;
};

struct TableLayoutResult {
    int width = 0;
    int height = 0;
    std::vector<int> columnWidths; // the final widths of the cells of the first row
    std::vector<int> rowHeights;
};

// Lays the table out for table width `tableWidth`. `cell(r, c)` is never null for r < rows
// and c < columns. `shape.widths` is updated as the stored widths are: a star column keeps its
// measured width, the others keep their stated width.
TableLayoutResult LayOutTable(TableSpec& shape, int tableWidth,
                              const std::function<TableCell*(int, int)>& cell);

// The width rule: the table width W for available width `available`, from the shape, the last
// W and whether the cells are loaded (a percent above 100 then counts as 100).
int TableWidthFor(const TableSpec& shape, int available, int lastTableWidth, bool loaded);

// Cell boxes alive per page. A table acquires its cells before it makes them and releases them
// when it goes; when the page's budget would be exceeded it makes none.
bool AcquireCells(const PageHost* page, int count);
void ReleaseCells(const PageHost* page, int count);
int CellsInUse(const PageHost* page);

} // namespace morvell
