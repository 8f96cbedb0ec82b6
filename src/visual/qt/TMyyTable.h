#pragma once
// A table on a page: a text box that holds no text of its own but one cell box per cell. The
// cell texts follow the table's tag in the page's stream; the table reads them into its cells,
// lays the cells out by the column rules whenever the width the line offers changes, and
// paints its background and border around them. The column header and column resizing belong
// to the editor and are not made here.

#include "text/qt/TOVKbox.h"
#include "visual/TableGeometry.h"

#include <memory>
#include <vector>

namespace morvell {

class TOVKpage;

class TMyyTable : public TOVKbox {
    Q_OBJECT
public:
    TMyyTable(TOVKoggetto& table, TOVKpage* page);
    ~TMyyTable() override;

    TOVKoggetto* Object() const { return m_object; }
    // Builds the cells and their backgrounds for `table` when it differs from the current one.
    void AttachObject(TOVKoggetto* table);
    // The cell at (row, column); null out of range.
    TOVKbox* Cell(int row, int column) const;
    // The row and column of a cell box; false when it is none of this table's.
    bool CellOf(const TOVKbox* cell, int& row, int& column) const;
    int Rows() const { return m_cells.empty() ? 0 : m_shape.rows; }
    int Columns() const { return m_cells.empty() ? 0 : m_shape.columns; }
    const TableLayoutResult& LastLayout() const { return m_layout; }
    // Runs the layout for table width `tableWidth`.
    void LayOutTable(int tableWidth);

    // --- Visual -------------------------------------------------------------------------------
    VisualSize SetAvailableWidth(int width) override;
    bool ReadCells(TextStream& stream, ParagraphOwner& box) override;
    bool WriteCells(std::string& out) const override;
    void Place(int x, int y) override { move(x, y); }

private:
    class CellAdapter;
    void ApplyBackgrounds();
    void ApplyFill(TOVKbox& box, std::uint32_t value);

    TOVKoggetto* m_object = nullptr;
    TOVKpage* m_pageView;
    TableSpec m_shape;
    std::vector<TOVKbox*> m_cells; // children, row by row
    std::vector<std::unique_ptr<CellAdapter>> m_adapters;
    int m_acquired = 0;
    int m_lastAvailable = -1;
    int m_tableWidth = 0;
    int m_depth = 1;
    TableLayoutResult m_layout;
};

} // namespace morvell
