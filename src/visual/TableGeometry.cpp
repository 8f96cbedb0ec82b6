/*
 * Reads a table record into a TableSpec, decodes colour-or-picture values, lays a table's cells
 * out for a given width, chooses that width, and counts the cell boxes each page holds.
 * LayOutTable makes several passes over the same cells, all reached through the `cell` callback,
 * so the caller owns them. It measures fixed and star columns, places each row with percent
 * columns sharing what is left, widens each column to its widest cell, may give a star column the
 * leftover, and then sets equal row heights. One static map, shared by AcquireCells, ReleaseCells
 * and CellsInUse, holds the per-page counts.
 */
#include "visual/TableGeometry.h"

#include "objects/OVKRecord.h"
#include "objects/RecordLayout.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

namespace morvell {

namespace {

// Keeps products of hostile widths and percentages inside int.
int ClampToInt(std::int64_t v) {
    // A quarter of the int range leaves room to add a few clamped values in int without overflow;
    // for example 3,000,000,000 becomes INT_MAX / 4 = 536,870,911.
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN / 4, INT_MAX / 4));
}

} // namespace

TableSpec ReadTableSpec(const OVKRecord& record) {
    TableSpec shape;
    shape.rows = record.U8(rec::table::kRows);
    // Rows need no clamp here because they come from a single byte, at most 255.
    shape.columns = std::min<int>(record.U8(rec::table::kColumns), kTableMaxColumns);
    for (int i = 0; i < kTableMaxColumns; ++i) {
        const int mode = record.U8(rec::table::kColumnModes + i);
        // All 50 modes and widths are read whatever the column count. Mode byte 0 is Percent, 2 is
        // Star, and 1 or any value from 3 to 255 is Pixels.
        shape.modes[static_cast<std::size_t>(i)] = mode == 0   ? ColumnMode::Percent
                                                  : mode == 2 ? ColumnMode::Star
                                                              : ColumnMode::Pixels;
        // Widths are signed 16-bit values, two bytes per column.
        shape.widths[static_cast<std::size_t>(i)] = record.I16(rec::table::kColumnWidths + 2 * i);
    }
    shape.widthIsPercent = record.U8(rec::table::kWidthIsPercent) != 0;
    shape.fixedWidth = record.I16(rec::table::kFixedWidth);
    shape.percent = record.U8(rec::table::kLayout + 1);
    shape.padding = record.U8(rec::table::kLayout + 2);
    shape.spacing = record.U8(rec::table::kLayout + 3);
    shape.border = record.U8(rec::table::kLayout + 4);
    shape.background = record.U32(rec::table::kBackground);
    return shape;
}

CellFill DecodeFill(std::uint32_t value) {
    CellFill fill;
    // Values below 0x02000000 are colours and keep their low 24 bits. 0x03000005 is picture 5.
    // Everything else, 0x02xxxxxx and from 0x04000000 up including 0xFFFFFFFF, stays Transparent.
    if (value < 0x02000000u) {
        fill.kind = CellFill::Colour;
        fill.colour = value & 0xFFFFFFu;
    } else if (value >= 0x03000000u && value <= 0x03FFFFFFu) {
        fill.kind = CellFill::Picture;
        fill.picture = static_cast<std::int32_t>(value & 0xFFFFFFu);
    }
    return fill;
}

std::vector<std::uint32_t> CellFillValues(std::string_view dataBlock, int rows, int columns) {
    const std::size_t count =
        static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(std::max(columns, 0));
    // 0xFFFFFFFF decodes as Transparent, so cells without a stored value need no further work.
    std::vector<std::uint32_t> values(count, 0xFFFFFFFFu);
    // Trailing bytes short of four are ignored. For example, a 10-byte block for 2 x 2 cells
    // stores 2 values and leaves 2 transparent.
    const std::size_t stored = std::min(count, dataBlock.size() / 4);
    const ByteSpan bytes = AsBytes(dataBlock);
    for (std::size_t i = 0; i < stored; ++i) values[i] = le::U32(bytes, static_cast<std::int64_t>(4 * i));
    return values;
}

TableLayoutResult LayOutTable(TableSpec& shape, int tableWidth,
                              const std::function<TableCell*(int, int)>& cell) {
    const int s = shape.spacing;
    const int rows = std::clamp(shape.rows, 0, kTableMaxRows);
    const int n = std::clamp(shape.columns, 0, kTableMaxColumns);
    auto mode = [&](int i) { return shape.modes[static_cast<std::size_t>(i)]; };
    auto width = [&](int i) -> int& { return shape.widths[static_cast<std::size_t>(i)]; };

    // Spacing takes n + 1 gaps: a 400-pixel table with 3 columns and spacing 2 leaves 392.
    int available = ClampToInt(std::int64_t{tableWidth} - std::int64_t{n + 1} * s);
    if (available < 0) available = 10;

    // Fixed and star columns are as wide as their widest cell, at least their start width.
    std::array<int, kTableMaxColumns> stated{};
    // First pass: percent columns are skipped. Pixel columns remember their stated width so it can
    // be restored at the end. Each cell is laid out at a provisional position and at the width
    // grown so far, so later cells in the column see a wider start.
    for (int i = 0; i < n; ++i) {
        if (mode(i) == ColumnMode::Percent) continue;
        int current = mode(i) == ColumnMode::Pixels ? width(i) : kStarStartWidth;
        if (mode(i) == ColumnMode::Pixels) stated[static_cast<std::size_t>(i)] = width(i);
        for (int r = 0; r < rows; ++r) {
            TableCell* c = cell(r, i);
            c->LayOutCell(current, 20, s);
            current = std::max(current, c->CellWidth());
        }
        width(i) = current;
    }

    // The percent columns share what the others leave; the remainders of the division are
    // carried so that the columns together lose less than one pixel per row.
    std::int64_t fixedSum = 0;
    // The measured width replaces the stored one, and the sums below use it.
    std::int64_t percentSum = 0;
    bool anyPercent = false;
    for (int i = 0; i < n; ++i) {
        if (mode(i) == ColumnMode::Percent) {
            percentSum += width(i);
            anyPercent = true;
        } else {
            fixedSum += width(i);
        }
    }
    // Without percent columns, or with percents summing to 0, the divisor is 1 and every share is
    // 0, so no division by zero.
    const std::int64_t percentDivisor = (!anyPercent || percentSum == 0) ? 1 : percentSum;
    {
        int y = s;
        for (int r = 0; r < rows; ++r) {
            const std::int64_t rest = std::int64_t{available} - fixedSum;
            std::int64_t carry = 0;
            int x = s;
            int rowHeight = 0;
            for (int i = 0; i < n; ++i) {
                int layoutWidth = width(i);
                if (mode(i) == ColumnMode::Percent) {
                    // Each percent column gets rest * percent / percentSum. With rest 300 and
                    // percents 50 and 50, each gets 150. When carried remainders exceed the
                    // divisor, the column gets one more pixel and the carry drops by the divisor.
                    const std::int64_t share = rest * width(i);
                    std::int64_t w = share / percentDivisor;
                    carry += share % percentDivisor;
                    if (carry > percentDivisor) {
                        ++w;
                        carry -= percentDivisor;
                    }
                    // A negative share (fixed columns wider than the table) leaves no room.
                    layoutWidth = ClampToInt(std::max<std::int64_t>(w, 0));
                }
                TableCell* c = cell(r, i);
                // A cell already laid out at this width is only moved, which avoids laying its
                // text out again.
                if (c->CellLayoutWidth() == layoutWidth)
                    c->MoveCell(x, y);
                else
                    c->LayOutCell(layoutWidth, x, y);
                // The next cell starts after this cell's real width, which can exceed its layout
                // width when a line cannot wrap.
                x = ClampToInt(std::int64_t{x} + c->CellWidth() + s);
                rowHeight = std::max(rowHeight, c->CellHeight());
            }
            y = ClampToInt(std::int64_t{y} + rowHeight + s);
        }
    }

    // Every column takes the width of its widest cell, except the star column, which is given
    // what is left when there are no percent columns to take it.
    int star = -1;
    // A star column gets the leftover only without percent widths. With several star columns, the
    // last one is chosen.
    if (percentSum == 0)
        for (int i = 0; i < n; ++i)
            if (mode(i) == ColumnMode::Star) star = i;
    std::int64_t rest = available;
    {
        int x = s;
        for (int i = 0; i < n; ++i) {
            if (i == star) continue;
            int columnWidth = 0;
            // Cells narrower than the column's widest cell are laid out again at that width and
            // keep their row position.
            for (int r = 0; r < rows; ++r) columnWidth = std::max(columnWidth, cell(r, i)->CellWidth());
            for (int r = 0; r < rows; ++r) {
                TableCell* c = cell(r, i);
                if (c->CellLayoutWidth() != columnWidth) c->LayOutCell(columnWidth, x, c->CellY());
            }
            x = ClampToInt(std::int64_t{x} + columnWidth + s);
            rest -= columnWidth;
            // Restoring the stated pixel width keeps the spec as the record says. Star columns
            // keep their measured width.
            if (mode(i) == ColumnMode::Pixels) width(i) = stated[static_cast<std::size_t>(i)];
        }
    }
    // The star column is widened only when the leftover beats its measured width; otherwise its
    // cells keep their width.
    if (star >= 0 && width(star) < rest) {
        const int starWidth = ClampToInt(rest);
        for (int r = 0; r < rows; ++r) {
            TableCell* c = cell(r, star);
            c->LayOutCell(starWidth, c->CellX(), c->CellY());
        }
    }

    TableLayoutResult result;
    int y = s;
    int lastX = std::max(s, 0);
    for (int r = 0; r < rows; ++r) {
        int rowHeight = 0;
        // Every cell of a row gets the tallest cell's height. Column widths are taken from the
        // first row.
        for (int i = 0; i < n; ++i) rowHeight = std::max(rowHeight, cell(r, i)->CellHeight());
        int x = s;
        for (int i = 0; i < n; ++i) {
            TableCell* c = cell(r, i);
            const int w = c->CellWidth();
            c->SetCellBounds(x, y, w, rowHeight);
            if (r == 0) result.columnWidths.push_back(w);
            x = ClampToInt(std::int64_t{x} + w + s);
        }
        lastX = x;
        result.rowHeights.push_back(rowHeight);
        y = ClampToInt(std::int64_t{y} + rowHeight + s);
    }
    // With 3 columns and spacing 2, an empty table is 8 wide and 2 high.
    if (rows == 0) {
        // No cells: the spacing frames an empty table.
        lastX = ClampToInt(std::int64_t{n + 1} * s);
        result.columnWidths.assign(static_cast<std::size_t>(n), 0);
    }
    result.width = lastX;
    result.height = y;
    return result;
}

int TableWidthFor(const TableSpec& shape, int available, int lastTableWidth, bool loaded) {
    // With available 600 and percent 150, the width is 900 while loading and 600 once loaded. A
    // fixed table keeps its last width from 30 up, else the record's fixed width.
    if (shape.widthIsPercent) {
        const int p = loaded ? std::min(shape.percent, 100) : shape.percent;
        return ClampToInt(std::int64_t{available} * p / 100);
    }
    return lastTableWidth >= 30 ? lastTableWidth : shape.fixedWidth;
}

namespace {
std::unordered_map<const PageHost*, int>& CellCounts() {
    // The map is keyed by page pointer and never dereferences it.
    static std::unordered_map<const PageHost*, int> counts;
    return counts;
}
} // namespace

bool AcquireCells(const PageHost* page, int count) {
    // operator[] leaves a zero entry for an unknown page even when the request is refused. The sum
    // is checked in 64 bits, so a huge count cannot wrap past the budget.
    int& used = CellCounts()[page];
    if (count < 0 || used + std::int64_t{count} > kMaxCellsPerPage) return false;
    used += count;
    return true;
}

void ReleaseCells(const PageHost* page, int count) {
    auto it = CellCounts().find(page);
    if (it == CellCounts().end()) return;
    // Releasing more than is held floors at zero. An entry that reaches zero is removed, so
    // CellsInUse reports 0 for it.
    it->second = std::max(0, it->second - count);
    if (it->second == 0) CellCounts().erase(it);
}

int CellsInUse(const PageHost* page) {
    auto it = CellCounts().find(page);
    return it == CellCounts().end() ? 0 : it->second;
}

} // namespace morvell
