#pragma once
// The paragraph cursor of the find in page. A cursor walks the paragraphs of one box; on the
// first visit of a page-text paragraph it makes one child cursor per cell of every table
// anchored there, and the walk enters those before it takes the paragraph's own text. The
// effect is a depth-first walk in which a table's cells come, row by row, before the rest of
// the paragraph that holds the table.

#include <memory>
#include <optional>
#include <vector>

namespace morvell {

class SearchBox;

class TOVKpar {
public:
    TOVKpar(SearchBox& box, TOVKpar* owner) : m_box(box), m_owner(owner) {}
    TOVKpar(const TOVKpar&) = delete;
    TOVKpar& operator=(const TOVKpar&) = delete;

    SearchBox& Box() const { return m_box; }
    // The parent cursor; nullptr for the root.
    TOVKpar* Owner() const { return m_owner; }
    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }

    // Makes the child cursors of the current paragraph: for page text only, or with
    // `anyKind` whatever the paragraph's kind.
    void MakeChildren(bool anyKind);
    // The child cursors made for the current paragraph.
    const std::vector<std::unique_ptr<TOVKpar>>& Children() const { return m_children; }
    // Takes the children before `child` as entered; the next child entered is `child`'s
    // follower. False when `child` is not one of them.
    bool SkipTo(const TOVKpar* child);
    // The current paragraph's tables count as visited (the walk starts inside its text).
    void MarkChildrenDone();

    struct Visit {
        SearchBox* box = nullptr;
        int paragraph = -1;
    };
    // The next paragraph of the walk from `cursor`, which moves to where the walk goes on;
    // nullopt when no paragraph is left.
    static std::optional<Visit> Next(TOVKpar*& cursor);

private:
    void Advance();

    SearchBox& m_box;
    TOVKpar* m_owner;
    std::vector<std::unique_ptr<TOVKpar>> m_children;
    std::size_t m_nextChild = 0;
    bool m_childrenMade = false;
    int m_index = 0;
};

} // namespace morvell
