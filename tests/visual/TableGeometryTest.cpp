// The column-width algorithm, the width rule and the cell values of a table, against fake cells
// whose width follows a fixed content width, so every pixel is known.
#include "visual/TableGeometry.h"
#include "objects/OVKRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace morvell {
namespace {

// A cell whose text needs `content` pixels: laid out narrower it sticks out, as an overflowing
// line makes a text box wider; its height is fixed.
class FakeCell : public TableCell {
public:
    explicit FakeCell(int content = 0, int height = 10) : m_content(content), m_fixedHeight(height) {}
    int CellLayoutWidth() const override { return m_layoutWidth; }
    void LayOutCell(int layoutWidth, int x, int y) override {
        ++layouts;
        m_layoutWidth = layoutWidth;
        m_x = x;
        m_y = y;
        m_width = std::max(layoutWidth, m_content);
        m_height = m_fixedHeight;
    }
    void MoveCell(int x, int y) override {
        ++moves;
        m_x = x;
        m_y = y;
    }
    void SetCellBounds(int x, int y, int w, int h) override {
        m_x = x;
        m_y = y;
        m_width = w;
        m_height = h;
    }
    int CellX() const override { return m_x; }
    int CellY() const override { return m_y; }
    int CellWidth() const override { return m_width; }
    int CellHeight() const override { return m_height; }
    int layouts = 0;
    int moves = 0;

private:
    int m_content;
    int m_fixedHeight;
    int m_layoutWidth = -1;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

struct Grid {
    TableSpec shape;
    std::vector<std::unique_ptr<FakeCell>> cells;
    Grid(std::vector<ColumnMode> modes, std::vector<int> widths, int rows, int spacing,
         std::vector<int> contents = {}) {
        shape.rows = rows;
        shape.columns = static_cast<int>(modes.size());
        shape.spacing = spacing;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            shape.modes[i] = modes[i];
            shape.widths[i] = widths[i];
        }
        for (int i = 0; i < rows * shape.columns; ++i)
            cells.push_back(std::make_unique<FakeCell>(
                i < static_cast<int>(contents.size()) ? contents[static_cast<std::size_t>(i)] : 0, 10 + i));
    }
    TableLayoutResult Run(int w) {
        return LayOutTable(shape, w, [this](int r, int c) -> TableCell* {
            return cells[static_cast<std::size_t>(r * shape.columns + c)].get();
        });
    }
};

using M = ColumnMode;

TEST(TableLayout, PercentColumnsShareTheRestWithTheRemaindersCarried) {
    struct Case {
        const char* name;
        std::vector<int> percents;
        int width;
        int spacing;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // A = 205 - 3 * 2 = 199: carries 50 and 100 never exceed 100, one pixel stays unused.
        {"two halves", {50, 50}, 205, 2, {99, 99}},
        // rest 101 over 1:1:1: carry 2, then 4 > 3 gives a pixel and leaves 1, then 3.
        {"three thirds", {1, 1, 1}, 101, 0, {33, 34, 33}},
        // A percent sum of 0 counts as 1: no column gets anything from 0 %.
        {"zero sum", {0, 0}, 100, 0, {0, 0}},
        // Huge percentages do not overflow.
        {"ten thousand", {10000, 10000}, 300, 0, {150, 150}},
    };
    for (const Case& c : cases) {
        std::vector<M> modes(c.percents.size(), M::Percent);
        Grid g(modes, c.percents, 1, c.spacing);
        const TableLayoutResult r = g.Run(c.width);
        EXPECT_EQ(r.columnWidths, c.expected) << c.name;
    }
}

TEST(TableLayout, FixedColumnGrowsToItsWidestCellButKeepsItsStatedWidth) {
    Grid g({M::Pixels, M::Percent}, {50, 100}, 2, 0, {80, 0, 10, 0});
    const TableLayoutResult r = g.Run(300);
    EXPECT_EQ(r.columnWidths[0], 80);
    EXPECT_EQ(g.shape.widths[0], 50);
    // Both cells of the fixed column are as wide as the widest.
    EXPECT_EQ(g.cells[2]->CellWidth(), 80);
    // The percent column takes what the measured fixed column leaves: 300 - 80.
    EXPECT_EQ(r.columnWidths[1], 220);
}

TEST(TableLayout, StarColumnFillsTheTableOnlyWithoutPercentColumns) {
    {
        Grid g({M::Pixels, M::Star}, {40, 0}, 1, 2, {0, 10});
        const TableLayoutResult r = g.Run(200);
        // A = 200 - 6 = 194; the star column takes 194 - 40.
        EXPECT_EQ(r.columnWidths, (std::vector<int>{40, 154}));
        EXPECT_EQ(r.width, 200);
    }
    {
        Grid g({M::Percent, M::Star}, {100, 0}, 1, 0, {0, 10});
        const TableLayoutResult r = g.Run(200);
        // With a percent column the star column keeps its measured width (its start width 30).
        EXPECT_EQ(r.columnWidths[1], 30);
        EXPECT_EQ(g.shape.widths[1], 30);
    }
}

TEST(TableLayout, RowsTakeTheTallestCellAndSpacingFramesEverything) {
    Grid g({M::Pixels, M::Pixels}, {20, 30}, 2, 3);
    const TableLayoutResult r = g.Run(500);
    // Cell heights are 10 + index: rows 11 and 13 high.
    EXPECT_EQ(r.rowHeights, (std::vector<int>{11, 13}));
    EXPECT_EQ(r.height, 3 + 11 + 3 + 13 + 3);
    EXPECT_EQ(r.width, 3 + 20 + 3 + 30 + 3);
    EXPECT_EQ(g.cells[3]->CellX(), 26);
    EXPECT_EQ(g.cells[3]->CellY(), 17);
    EXPECT_EQ(g.cells[0]->CellHeight(), 11); // stretched to the row
}

TEST(TableLayout, CellsWhoseWidthDidNotChangeAreOnlyMoved) {
    Grid g({M::Percent, M::Percent}, {50, 50}, 1, 0);
    g.Run(200);
    const int before = g.cells[0]->layouts;
    g.Run(200);
    EXPECT_EQ(g.cells[0]->layouts, before);
    EXPECT_GT(g.cells[0]->moves, 0);
}

TEST(TableLayout, DegenerateTablesStayBounded) {
    {
        // Spacing wider than the table: the content width becomes 10.
        Grid g({M::Percent}, {100}, 1, 200);
        EXPECT_EQ(g.Run(100).columnWidths, (std::vector<int>{10}));
    }
    {
        Grid g({}, {}, 0, 2);
        const TableLayoutResult r = g.Run(100);
        EXPECT_EQ(r.width, 2);
        EXPECT_EQ(r.height, 2);
    }
    {
        // Fixed columns wider than the table leave percent columns nothing, not a negative width.
        Grid g({M::Pixels, M::Percent}, {500, 100}, 1, 0);
        EXPECT_EQ(g.Run(100).columnWidths[1], 0);
    }
}

TEST(TableWidthRule, PercentAndFixedTables) {
    TableSpec shape;
    shape.widthIsPercent = true;
    shape.percent = 150;
    EXPECT_EQ(TableWidthFor(shape, 400, 0, true), 400);
    EXPECT_EQ(TableWidthFor(shape, 400, 0, false), 600);
    shape.widthIsPercent = false;
    shape.fixedWidth = 250;
    EXPECT_EQ(TableWidthFor(shape, 400, 0, true), 250);
    EXPECT_EQ(TableWidthFor(shape, 400, 120, true), 120); // the last width stays once set
    EXPECT_EQ(TableWidthFor(shape, 400, 29, true), 250);
}

TEST(TableRecord, SpecAndCellValues) {
    OVKRecord r;
    r.SetU8(93, 255);
    r.SetU8(94, 255);
    r.SetU8(5, 2);
    r.SetU8(6, 7); // unknown mode
    r.SetU8(91, 4);
    const TableSpec shape = ReadTableSpec(r);
    EXPECT_EQ(shape.rows, 255);
    EXPECT_EQ(shape.columns, 50);
    EXPECT_EQ(shape.modes[0], M::Star);
    EXPECT_EQ(shape.modes[1], M::Pixels);
    EXPECT_EQ(shape.spacing, 4);

    struct Case {
        std::uint32_t value;
        CellFill::Kind kind;
    };
    for (const Case c : {Case{0x00FF0000u, CellFill::Colour}, Case{0x03000005u, CellFill::Picture},
                         Case{0x02000000u, CellFill::Transparent}, Case{0xFFFFFFFFu, CellFill::Transparent}})
        EXPECT_EQ(DecodeFill(c.value).kind, c.kind) << std::hex << c.value;
    EXPECT_EQ(DecodeFill(0x03000005u).picture, 5);
    EXPECT_EQ(DecodeFill(0x00FF0000u).colour, 0xFF0000u);

    // A block shorter than the table leaves the last cells transparent.
    const std::string block("\x01\x00\x00\x00\x02\x00\x00", 7);
    const std::vector<std::uint32_t> values = CellFillValues(block, 1, 3);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{1u, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

TEST(TableBudget, APageGetsNoMoreCellsThanItsBudget) {
    const PageHost* page = reinterpret_cast<const PageHost*>(this);
    EXPECT_TRUE(AcquireCells(page, kMaxCellsPerPage - 10));
    EXPECT_FALSE(AcquireCells(page, 11));
    EXPECT_TRUE(AcquireCells(page, 10));
    ReleaseCells(page, kMaxCellsPerPage);
    EXPECT_EQ(CellsInUse(page), 0);
}

} // namespace
} // namespace morvell
