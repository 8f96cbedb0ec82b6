/*
 * Walks SearchBox trees paragraph by paragraph for the find in page. Each cursor holds its box, an
 * index into that box's paragraphs, and the child cursors it makes lazily for the table cells of
 * its current paragraph. Next moves a single cursor pointer down into children and back up to
 * owners, so the caller keeps the root while the pointer marks where the walk stands.
 */
#include "search/TOVKpar.h"

#include "search/SearchBox.h"
#include "text/TOVKparag.h"

namespace morvell {

void TOVKpar::MakeChildren(bool anyKind) {
    // Calling this again for the same paragraph drops the old children and starts over from the
    // first one.
    m_children.clear();
    m_nextChild = 0;
    // The flag is set before the early returns, so a paragraph with no children is not asked again
    // until Advance.
    m_childrenMade = true;
    const ParagraphList& list = m_box.Paragraphs();
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= list.size()) return;
    const TOVKparag* p = list[static_cast<std::size_t>(m_index)].get();
    // Header and footer paragraphs are never searched, nor are tables in them.
    if (!p || (!anyKind && p->Kind() != TOVKparag::kBody)) return;
    for (const auto& cell : m_box.Cells(m_index))
        m_children.push_back(std::make_unique<TOVKpar>(*cell, this));
}

// The search is linear, by address: finding `child` at position 2 sets m_nextChild to 3.
bool TOVKpar::SkipTo(const TOVKpar* child) {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            m_nextChild = i + 1;
            return true;
        }
    }
    return false;
}

void TOVKpar::MarkChildrenDone() {
    m_childrenMade = true;
    m_nextChild = m_children.size();
}

// Moving on discards the last paragraph's children; the next paragraph's children are made when it
// is first reached.
void TOVKpar::Advance() {
    ++m_index;
    m_children.clear();
    m_nextChild = 0;
    m_childrenMade = false;
}

std::optional<TOVKpar::Visit> TOVKpar::Next(TOVKpar*& cursor) {
    for (;;) {
        const ParagraphList& list = cursor->m_box.Paragraphs();
        // A negative index starts the box at its first paragraph.
        if (cursor->m_index < 0) cursor->m_index = 0;
        // Null entries in the list are stepped over.
        while (static_cast<std::size_t>(cursor->m_index) < list.size() &&
               !list[static_cast<std::size_t>(cursor->m_index)])
            cursor->Advance();
        if (static_cast<std::size_t>(cursor->m_index) >= list.size()) {
            // This box is done: its parent goes on with its next cell or its own paragraph.
            if (!cursor->m_owner) return std::nullopt;
            cursor = cursor->m_owner;
            continue;
        }
        // The children come first: for a paragraph that holds one table of two cells, Next yields
        // the paragraphs of both cells before the paragraph itself.
        if (!cursor->m_childrenMade) cursor->MakeChildren(false);
        if (cursor->m_nextChild < cursor->m_children.size()) {
            // The post-increment records the child as entered, so when the walk comes back up it
            // goes on with the next child.
            cursor = cursor->m_children[cursor->m_nextChild++].get();
            continue;
        }
        // Advance runs after the visit is taken, so the next call starts at the following
        // paragraph.
        Visit visit{&cursor->m_box, cursor->m_index};
        cursor->Advance();
        return visit;
    }
}

} // namespace morvell
