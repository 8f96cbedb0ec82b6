/*
 * Builds a table control from its object's record. It reads the cell texts that follow its tag
 * into one child box per cell, and lays those boxes out through adapters that hand each cell box
 * to the shared table layout. ReadCells must run before anything has cells to work on: until then
 * Rows and Columns are 0, Cell returns null and LayOutTable only stores the width. Each cell's
 * fill comes from the object's data bytes. The cell count taken from the page's budget at read
 * time is given back when the table is destroyed.
 */
#include "visual/qt/TMyyTable.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "text/TOVKparag.h"

namespace morvell {

// A cell box as the layout sees it.
class TMyyTable::CellAdapter : public TableCell {
public:
    // Holds a reference, not ownership: the table deletes the cell boxes, so an adapter must not
    // be used after its table's destructor has run.
    explicit CellAdapter(TOVKbox& box) : m_box(box) {}
    int CellLayoutWidth() const override { return m_box.LayoutWidth(); }
    void LayOutCell(int layoutWidth, int x, int y) override {
        m_box.SetLayoutWidth(layoutWidth);
        m_box.SetWidestLine(layoutWidth);
        m_box.LayOut(x, y);
    }
    void MoveCell(int x, int y) override { m_box.move(x, y); }
    void SetCellBounds(int x, int y, int width, int height) override { m_box.SetBounds(x, y, width, height); }
    int CellX() const override { return m_box.x(); }
    int CellY() const override { return m_box.y(); }
    int CellWidth() const override { return m_box.width(); }
    int CellHeight() const override { return m_box.height(); }

private:
    TOVKbox& m_box;
};

namespace {
// How deep a table lies in cells of other tables.
int DepthOf(const ParagraphOwner& box) {
    // Starting at the holder box, each TMyyTable among it and its parents adds one. A table in the
    // page's own text is at depth 1; one in a cell of such a table has that table as the cell's
    // parent, giving 2.
    int depth = 1;
    for (const QObject* o = dynamic_cast<const QObject*>(&box); o; o = o->parent())
        if (qobject_cast<const TMyyTable*>(o)) ++depth;
    return depth;
}
} // namespace

TMyyTable::TMyyTable(TOVKoggetto& table, TOVKpage* page)
    : TOVKbox(page ? static_cast<QWidget*>(page->TextBox()) : nullptr, table.Document()), m_pageView(page) {
    hide();
    if (page) {
        SetNumber(page->AddControl(this));
        SetPage(page);
        SetReadOnly(page->ReadOnly());
        SetZoom(page->Zoom());
    }
    SetOwnerTable(&table, true);
    SetShowBoundaries(true);
    AttachObject(&table);
}

TMyyTable::~TMyyTable() {
    // The cells go before the box they live in, and give their budget back.
    for (TOVKbox* cell : m_cells) delete cell;
    m_cells.clear();
    // m_acquired is 0 unless ReadCells was granted the budget, so a table that never read its
    // cells gives nothing back.
    ReleaseCells(m_pageView, m_acquired);
    if (m_object) m_object->ForgetVisual(this);
    if (m_pageView) m_pageView->ForgetControl(this);
}

void TMyyTable::AttachObject(TOVKoggetto* table) {
    // Null or the same object leaves everything as it is; otherwise only the spec is re-read, and
    // the existing cells are kept.
    if (!table || table == m_object) return;
    m_object = table;
    m_shape = ReadTableSpec(table->Record());
}

TOVKbox* TMyyTable::Cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= Rows() || column >= Columns()) return nullptr;
    // Row-major: with 3 columns, (1, 2) is index 1*3+2 = 5. The size check returns null when the
    // index falls past the cells held.
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_shape.columns) +
                          static_cast<std::size_t>(column);
    return i < m_cells.size() ? m_cells[i] : nullptr;
}

bool TMyyTable::CellOf(const TOVKbox* cell, int& row, int& column) const {
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i] == cell) {
            // Inverse of Cell: index 5 with 3 columns gives row 5/3 = 1 and column 5%3 = 2.
            row = static_cast<int>(i) / m_shape.columns;
            column = static_cast<int>(i) % m_shape.columns;
            return true;
        }
    return false;
}

void TMyyTable::ApplyFill(TOVKbox& box, std::uint32_t value) {
    // Any earlier picture and transparency are cleared first, so a new fill never keeps part of
    // the previous one.
    box.SetBackgroundPicture(static_cast<TOVKoggetto*>(nullptr));
    box.SetTransparent(false);
    const CellFill fill = DecodeFill(value);
    switch (fill.kind) {
    case CellFill::Colour:
        box.SetBackgroundColour(fill.colour);
        break;
    case CellFill::Picture: {
        // A picture that names no object leaves the cell as it was, colour included.
        TOVKset* document = m_object ? m_object->Document() : nullptr;
        if (TOVKoggetto* picture =
                document ? document->Object(TOggettiHel::immagine, fill.picture) : nullptr) {
            box.SetBackgroundPicture(picture);
            box.SetBackgroundColour(0xFFFFFF);
        }
        break;
    }
    case CellFill::Transparent:
        box.SetTransparent(true);
        break;
    }
}

void TMyyTable::ApplyBackgrounds() {
    const std::vector<std::uint32_t> values = CellFillValues(
        m_object && m_object->HasData() ? m_object->DataBytes() : std::string(), m_shape.rows, m_shape.columns);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        // When the value list is shorter than the cells, the rest get 0xFFFFFFFF. The table box
        // itself then takes the spec's background with no inner margin, while each cell gets the
        // padding.
        ApplyFill(*m_cells[i], i < values.size() ? values[i] : 0xFFFFFFFFu);
        m_cells[i]->SetInnerMargin(m_shape.padding);
        m_cells[i]->SetBorderWidth(m_shape.border);
    }
    ApplyFill(*this, m_shape.background);
    SetInnerMargin(0);
    SetBorderWidth(m_shape.border);
}

bool TMyyTable::ReadCells(TextStream& stream, ParagraphOwner& box) {
    auto* holder = dynamic_cast<TOVKbox*>(&box);
    // The depth is recorded before the checks. Reading is refused when cells already exist, the
    // holder is not a text box, the nesting passes kMaxTableNesting, or the page does not grant
    // the cell count.
    m_depth = DepthOf(box);
    if (!m_cells.empty() || !holder || m_depth > kMaxTableNesting) return false;
    const int count = m_shape.rows * m_shape.columns;
    if (!AcquireCells(m_pageView, count)) return false;
    // Stored so the destructor releases exactly the count that was granted.
    m_acquired = count;

    // The table lives in the box that holds its tag, read-only as that box, and locked in a
    // header or footer text, which cannot be edited from the page.
    setParent(holder);
    SetReadOnly(holder->ReadOnly());
    SetPage(holder->Page());
    SetLocked(holder->Locked());
    SetLinkText(holder->LinkText());
    // No longer -1, so the next SetAvailableWidth with a different width lays the table out.
    m_lastAvailable = kLoadingWidth;
    resize(holder->width(), height());

    m_cells.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* cell = new TOVKbox(this, m_object ? m_object->Document() : nullptr);
        cell->SetOwnerTable(m_object);
        cell->SetPage(Page());
        cell->SetZoom(holder->Zoom());
        cell->SetReadOnly(ReadOnly());
        cell->SetLocked(Locked());
        cell->SetShowBoundaries(true);
        cell->SetLinkText(holder->LinkText());
        // Links clicked in a cell go where the holder's links go.
        cell->OnLink = holder->OnLink;
        cell->LinkContext = holder->LinkContext;
        // Each cell reads its text at a fixed loading width; its real width comes from the first
        // layout.
        cell->SetLayoutWidth(kCellLoadingWidth);
        cell->resize(kCellLoadingWidth, cell->height());
        // The stream holds the cell texts one after another, and this loop stores them row by row,
        // matching Cell's indexing.
        cell->ReadCellText(stream);
        cell->show();
        m_cells.push_back(cell);
        m_adapters.push_back(std::make_unique<CellAdapter>(*cell));
    }
    ApplyBackgrounds();
    return true;
}

bool TMyyTable::WriteCells(std::string& out) const {
    if (m_cells.empty()) return false;
    for (const TOVKbox* cell : m_cells) {
        for (const auto& p : cell->Paragraphs()) p->Write(out, 0);
        // Each cell's paragraphs are followed by a <T> marker, so n cells give n markers.
        out += "<T>";
    }
    return true;
}

void TMyyTable::LayOutTable(int tableWidth) {
    m_tableWidth = tableWidth;
    if (m_cells.empty()) return;
    // The callback maps (r, c) to the adapter at r*columns+c, the same order as m_cells.
    m_layout = morvell::LayOutTable(m_shape, tableWidth, [this](int r, int c) -> TableCell* {
        return m_adapters[static_cast<std::size_t>(r * m_shape.columns + c)].get();
    });
    // The table's own box keeps its position and takes the size the layout computed.
    TDragCustomControl::SetBounds(x(), y(), m_layout.width, m_layout.height);
}

VisualSize TMyyTable::SetAvailableWidth(int available) {
    // While selected or current the editor re-lays the table on every line layout.
    if (available != m_lastAvailable || Selected()) {
        // While the width is still -1, before ReadCells, the new width is only remembered.
        // TableWidthFor also receives the last table width.
        if (m_lastAvailable != -1) LayOutTable(TableWidthFor(m_shape, available, m_tableWidth, true));
        m_lastAvailable = available;
    }
    // Without cells the table claims no room on the line.
    if (m_cells.empty()) return {0, 0};
    return {width(), height()};
}

} // namespace morvell
