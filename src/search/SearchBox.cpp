/*
 * Builds the boxes of paragraphs that the find in page walks. A page box borrows paragraphs read
 * elsewhere, and a cell box owns paragraphs it reads itself from the cell texts that a table
 * object kept in its anchoring paragraph. The page box makes one CellOwner, and all of its cells
 * share it. That owner passes document and page-object lookups on to the page's owner, but it
 * reports zero sizes and ignores placement, so reading cells lays nothing out. Cells caches its
 * result per paragraph index, so each paragraph's tables are read at most once and their boxes
 * live as long as the box that read them.
 */
#include "search/SearchBox.h"

#include "device/Measurer.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "text/MeasureCache.h"
#include "text/ParagraphOwner.h"
#include "text/TOVKparag.h"

#include <algorithm>

namespace morvell {

// Reads cell texts for the search alone: nothing is shown, so objects take no room and no
// control of the page is asked for its size or moved.
class SearchBox::CellOwner : public ParagraphOwner {
public:
    // m_metrics is declared before m_cache, so it already exists when the cache is given its
    // address.
    explicit CellOwner(ParagraphOwner& page) : m_page(page), m_cache(&m_metrics) {}
    TOVKset* Document() const override { return m_page.Document(); }
    MeasureCache& Measure() override { return m_cache; }
    // No layout width is offered, and the widest line is neither kept nor reported, so reading
    // cells changes no width of the page.
    int LayoutWidth() const override { return 0; }
    int WidestLine() const override { return 0; }
    void SetWidestLine(int) override {}
    // Paragraphs read through this owner are told that they sit in a table cell.
    bool IsTableCell() const override { return true; }
    // Object identifiers found in cell text are looked up on the page, so a table nested in a cell
    // can find its object.
    TOVKoggetto* FindPageObject(std::int32_t identifier) override {
        return m_page.FindPageObject(identifier);
    }
    VisualSize ObjectSize(TOVKoggetto&, int) override { return {0, 0}; }
    void HideObject(TOVKoggetto&) override {}
    void PlaceObject(TOVKoggetto&, int, int, bool) override {}

private:
    ParagraphOwner& m_page;
    FixedMetrics m_metrics;
    MeasureCache m_cache;
};

// This is the page box: it has depth 0 and no parent, and it owns the CellOwner that every cell
// below it will borrow.
SearchBox::SearchBox(const ParagraphList& paragraphs, ParagraphOwner& owner)
    : m_ownedCellOwner(std::make_unique<CellOwner>(owner)), m_cellOwner(m_ownedCellOwner.get()),
      m_paragraphs(&paragraphs) {}

// This is a cell box: its paragraph list is its own m_own, which Cells fills right after
// construction, and it sits one level deeper than its parent.
SearchBox::SearchBox(SearchBox& parent, int anchorParagraph, int anchorCharacter)
    : m_cellOwner(parent.m_cellOwner), m_paragraphs(&m_own), m_parent(&parent),
      m_anchorParagraph(anchorParagraph), m_anchorCharacter(anchorCharacter), m_depth(parent.m_depth + 1) {}

SearchBox::~SearchBox() {
    // Cells first, then this cell's paragraphs, while the owner that read them still exists.
    m_cells.clear();
    m_own.clear();
}

// try_emplace inserts an empty vector only on the first call for an index; any later call returns
// whatever that first call left.
const std::vector<std::unique_ptr<SearchBox>>& SearchBox::Cells(int index) {
    auto [it, made] = m_cells.try_emplace(index);
    std::vector<std::unique_ptr<SearchBox>>& cells = it->second;
    // Only a fresh entry for a valid index is filled; a negative or too large index keeps an empty
    // vector in the map for good.
    if (!made || index < 0 || static_cast<std::size_t>(index) >= m_paragraphs->size()) return cells;
    const TOVKparag* p = (*m_paragraphs)[static_cast<std::size_t>(index)].get();
    // Tables nested without end stop where the paragraph reader stops reading them.
    if (!p || m_depth >= TOVKparag::kMaxTableDepth) return cells;
    const auto& objects = p->Objects();
    for (std::size_t o = 0; o < objects.size(); ++o) {
        const EmbeddedObject& e = objects[o];
        // Only table objects that kept cell texts are read; every other object is skipped.
        if (!e.object || e.object->Kind() != TOggettiHel::tabellaHtml || !e.cellTexts) continue;
        // The anchor is the first character whose ObjectIndex equals this object's position in
        // Objects(), or -1 when no character refers to it.
        int anchorCharacter = -1;
        const auto& chars = p->Chars();
        for (std::size_t c = 0; c < chars.size(); ++c)
            if (chars[c].ObjectIndex == static_cast<std::int32_t>(o)) {
                anchorCharacter = static_cast<int>(c);
                break;
            }
        // Columns are capped at kMaxColumns but rows are not: 3 rows by 4 columns gives at most 12
        // cell boxes, and fewer if the stream ends first.
        const int rows = e.object->Record().U8(rec::table::kRows);
        const int columns =
            std::min<int>(e.object->Record().U8(rec::table::kColumns), rec::table::kMaxColumns);
        TextStream stream(*e.cellTexts);
        for (int cell = 0; cell < rows * columns && stream.position < stream.TextEnd(); ++cell) {
            // The constructor is private, so the box is made with new rather than make_unique.
            std::unique_ptr<SearchBox> box(new SearchBox(*this, index, anchorCharacter));
            const std::size_t before = stream.position;
            // Each cell is read as body paragraphs through the shared owner, and the stream
            // position carries over to the next cell.
            box->m_own = ReadParagraphs(*m_cellOwner, stream, TOVKparag::kBody, false);
            cells.push_back(std::move(box));
            // A read that consumed nothing would repeat forever, so this table's reading stops
            // there.
            if (stream.position == before) break;
        }
    }
    return cells;
}

} // namespace morvell
