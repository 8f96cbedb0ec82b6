#pragma once
// The frame tree of a page: one node per frame, holding its stored record, where it sits in
// its parent, which page a leaf shows and, once laid out (FrameLayout.h), its rectangles.
// The frame widgets are thin views of these nodes; everything that decides a size or a
// place lives here, so it can be tested and fuzzed without a window.

#include "frames/TOVKFrameRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

// A rectangle in the frame set's client-area coordinates.
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const FrameRect&) const = default;
};

class TOVKFrameNode {
public:
    // Not sized by its parent, both frame bars (a lone frame) …
    static constexpr int kDirectionLone = 2;
    // … or not sized, no bar: the default.
    static constexpr int kDirectionNone = 3;

    TOVKFrameRecord record;
    // 0 sized by its width (in a row, offers the top bar), 1 by its height (in a stack, the
    // left bar), kDirectionLone or kDirectionNone.
    int direction = kDirectionNone;
    FrameAlign align = FrameAlign::Client;
    // A splitter after this frame resizes it.
    bool hasSplitter = false;
    // The top frame of a map read into a frame set, named after the page it belongs to.
    bool isTop = false;
    // A map read into this frame to replace its content: the frame and its subtree are read-only.
    bool temporary = false;
    // The page a leaf shows; kNoPage for none.
    std::int32_t shownPage = TOVKFrameRecord::kNoPage;

    // Results of the layout: the width (direction 0) or height (direction 1) the arrangement
    // gave this frame, its rectangle, the area inside its margin and bars where its children
    // or page view go, the rectangle of its splitter (empty without one) and the bars'.
    int assignedSize = 0;
    FrameRect rect, clientRect, splitterRect, topBarRect, leftBarRect;

    TOVKFrameNode* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<TOVKFrameNode>>& Children() const { return m_children; }
    bool IsLeaf() const { return m_children.empty(); }
    TOVKFrameNode& AddChild(std::unique_ptr<TOVKFrameNode> child);
    void ClearChildren();
    // Hands the children over (to another frame), leaving this one a leaf.
    std::vector<std::unique_ptr<TOVKFrameNode>> TakeChildren();

    // The frame's name (bytes in the ebook's code page).
    std::string Name() const { return record.Name(); }

    // This frame when its name equals `name` ignoring case, else the first match among its
    // children, depth first; null when none matches.
    TOVKFrameNode* Find(std::string_view name);

    // Shows `page` in this frame: a frame with children loses them first, so it becomes a leaf.
    void ShowPage(std::int32_t page);

    // Every leaf of the subtree, in depth-first order.
    void ForEachLeaf(const std::function<void(TOVKFrameNode&)>& visit);
    // Number of frames in the subtree, this one included.
    std::size_t CountFrames() const;

    // The splitter after this frame can be dragged: its record allows it and so does the
    // next sibling's (a fixed frame also fixes the splitter before it).
    bool SplitterSizeable() const;

private:
    TOVKFrameNode* m_parent = nullptr;
    std::vector<std::unique_ptr<TOVKFrameNode>> m_children;
};

// Frame names compare ignoring case (ASCII letters, as names are typed in the authoring tool).
bool SameFrameName(std::string_view a, std::string_view b);

} // namespace morvell
