#pragma once
// A box of paragraphs the find in page walks: the text box of a page, or the box of one cell
// of a table anchored in a paragraph of another box. The cells of a table are read from the
// cell texts its paragraph kept, on the first visit, and kept while the box lives: a page's
// boxes, never more.

#include "text/ParagraphStream.h"

#include <map>
#include <memory>
#include <vector>

namespace morvell {

class ParagraphOwner;

class SearchBox {
public:
    // The box of a page: `paragraphs` (not owned) as `owner` read them; `owner` also names the
    // page objects that tables in cell texts refer to.
    SearchBox(const ParagraphList& paragraphs, ParagraphOwner& owner);
    ~SearchBox();
    SearchBox(const SearchBox&) = delete;
    SearchBox& operator=(const SearchBox&) = delete;

    const ParagraphList& Paragraphs() const { return *m_paragraphs; }
    // The box whose paragraph anchors this cell's table; nullptr for a page's box.
    SearchBox* Parent() const { return m_parent; }
    int AnchorParagraph() const { return m_anchorParagraph; }
    // The character of the anchoring paragraph that holds the table.
    int AnchorCharacter() const { return m_anchorCharacter; }
    int Depth() const { return m_depth; }

    // The cell boxes of every table anchored in paragraph `index`, table by table, each table's
    // cells row by row. Empty for a paragraph without tables or out of range.
    const std::vector<std::unique_ptr<SearchBox>>& Cells(int index);

private:
    class CellOwner;
    SearchBox(SearchBox& parent, int anchorParagraph, int anchorCharacter);

    std::unique_ptr<CellOwner> m_ownedCellOwner; // the page box's; cells share it
    CellOwner* m_cellOwner = nullptr;
    ParagraphList m_own; // a cell's paragraphs
    const ParagraphList* m_paragraphs = nullptr;
    SearchBox* m_parent = nullptr;
    int m_anchorParagraph = -1;
    int m_anchorCharacter = -1;
    int m_depth = 0;
    std::map<int, std::vector<std::unique_ptr<SearchBox>>> m_cells;
};

} // namespace morvell
