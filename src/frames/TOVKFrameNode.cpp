/*
 * Tree operations on frame nodes. A node owns its children through unique_ptr and each child keeps
 * a back pointer to its parent. The rest are a case-insensitive name search and recursive walks
 * over leaves and counts. SplitterSizeable reaches the next sibling through that parent pointer.
 */
#include "frames/TOVKFrameNode.h"

namespace morvell {

namespace {
// Only ASCII A to Z are folded; other bytes of the ebook's code page must match exactly.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
} // namespace

bool SameFrameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

TOVKFrameNode& TOVKFrameNode::AddChild(std::unique_ptr<TOVKFrameNode> child) {
    // The back pointer is set before the child is moved in; Parent() and SplitterSizeable rely on
    // it.
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

void TOVKFrameNode::ClearChildren() { m_children.clear(); }

std::vector<std::unique_ptr<TOVKFrameNode>> TOVKFrameNode::TakeChildren() {
    std::vector<std::unique_ptr<TOVKFrameNode>> taken;
    // The swap leaves m_children empty, so this node is a leaf afterwards; the taken nodes still
    // point here until AddChild gives them another parent.
    taken.swap(m_children);
    return taken;
}

TOVKFrameNode* TOVKFrameNode::Find(std::string_view name) {
    if (SameFrameName(Name(), name)) return this;
    for (const auto& child : m_children)
        if (TOVKFrameNode* found = child->Find(name)) return found;
    return nullptr;
}

void TOVKFrameNode::ShowPage(std::int32_t page) {
    ClearChildren();
    // The children flag in the record is cleared too, so the stored record agrees with the now
    // childless node.
    record.SetHasChildren(false);
    shownPage = page;
}

void TOVKFrameNode::ForEachLeaf(const std::function<void(TOVKFrameNode&)>& visit) {
    if (IsLeaf()) {
        visit(*this);
        return;
    }
    for (const auto& child : m_children) child->ForEachLeaf(visit);
}

std::size_t TOVKFrameNode::CountFrames() const {
    // Starts at 1 for this node: a leaf counts 1, and a node with two leaf children counts 3.
    std::size_t n = 1;
    for (const auto& child : m_children) n += child->CountFrames();
    return n;
}

bool TOVKFrameNode::SplitterSizeable() const {
    if (!hasSplitter || !record.Sizeable()) return false;
    if (!m_parent) return true;
    const auto& siblings = m_parent->m_children;
    // The i + 1 bound stops before the last child and cannot underflow on an empty list; a last
    // child falls through to true.
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == this) return siblings[i + 1]->record.Sizeable();
    return true;
}

} // namespace morvell
