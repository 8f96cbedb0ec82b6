/*
 * Builds frame trees from a flat map stream of fixed-stride records. Each record names its
 * parent's identity and follows its ancestors in depth-first order. The reader keeps the chain of
 * open ancestors, pops it back to the named parent and attaches the new node there, so one pass
 * rebuilds the tree within depth and count limits. ReadFrameMap makes a new root, SingleFrame a
 * one-frame tree, and ReadFrameMapInto replaces an existing frame's subtree with temporary frames.
 * Afterwards every leaf shows the page its record names.
 */
#include "frames/FrameMap.h"

#include "frames/FrameTexts.h"

#include <vector>

namespace morvell {

namespace {

// The records of a map stream, one every `stride` bytes. A trailing piece too short to hold
// both identities ends the map; a longer one is read as far as it goes.
class RecordCursor {
public:
    RecordCursor(std::string_view data, int recordSize)
        : m_data(data), m_recordSize(recordSize), m_stride(static_cast<std::size_t>(recordSize)) {}

    bool AtEnd() const {
        // A tail shorter than kMinReadableSize ends the stream; a tail at least that long but
        // short of a full stride is still read.
        return m_pos >= m_data.size() ||
               m_data.size() - m_pos < static_cast<std::size_t>(TOVKFrameRecord::kMinReadableSize);
    }
    std::string_view Current() const { return m_data.substr(m_pos, m_stride); }
    std::int32_t PeekParent() const { return le::I32(AsBytes(Current()), TOVKFrameRecord::kParentIdentity); }
    void ReadInto(TOVKFrameRecord& record) {
        record.ReadOver(Current(), m_recordSize);
        // Steps by the stride, or to the end when less than a stride remains, so the position
        // never passes the data's size.
        m_pos = m_stride > m_data.size() - m_pos ? m_data.size() : m_pos + m_stride;
    }

private:
    std::string_view m_data;
    int m_recordSize;
    std::size_t m_stride;
    std::size_t m_pos = 0;
};

bool Readable(std::string_view data, int recordSize) {
    // Both the stride and the data must hold at least the readable part of one record; otherwise
    // nothing is read.
    return recordSize >= TOVKFrameRecord::kMinReadableSize &&
           data.size() >= static_cast<std::size_t>(TOVKFrameRecord::kMinReadableSize);
}

void PlaceByCode(TOVKFrameNode& frame) {
    const std::uint8_t code = frame.record.PositionCode();
    frame.align = TOVKFrameRecord::AlignOf(code);
    frame.direction = TOVKFrameRecord::DirectionOf(code);
}

// Reads the subtree below `top` (already read) from the cursor. False when the tree grows
// beyond the limits.
bool ReadChildren(TOVKFrameNode& top, RecordCursor& cursor) {
    std::vector<TOVKFrameNode*> chain{&top};
    std::size_t frames = 1;
    while (!cursor.AtEnd()) {
        const std::int32_t parent = cursor.PeekParent();
        while (!chain.empty() && chain.back()->record.Identity() != parent) chain.pop_back();
        // A record whose parent is not in the chain ends the subtree; it and all records after it
        // are left unread, and the read still succeeds.
        if (chain.empty()) break;
        // Depth is checked before the push, so the chain never holds more than kMaxMapDepth
        // frames; every frame, the top included, counts toward kMaxMapFrames.
        if (chain.size() >= static_cast<std::size_t>(kMaxMapDepth) || ++frames > kMaxMapFrames) return false;
        auto child = std::make_unique<TOVKFrameNode>();
        cursor.ReadInto(child->record);
        PlaceByCode(*child);
        child->hasSplitter = TOVKFrameRecord::HasSplitterFor(child->record.PositionCode());
        // Children inherit the top's temporary flag.
        child->temporary = top.temporary;
        chain.push_back(&chain.back()->AddChild(std::move(child)));
    }
    return true;
}

// Phase one of loading the leaves: each names the page its record gives.
void NamePages(TOVKFrameNode& top) {
    // The top's page is cleared first; leaves then take the page their records give.
    top.shownPage = TOVKFrameRecord::kNoPage;
    top.ForEachLeaf([](TOVKFrameNode& leaf) { leaf.shownPage = leaf.record.Page(); });
}

void MarkTemporary(TOVKFrameNode& frame) {
    frame.temporary = true;
    for (const auto& child : frame.Children()) MarkTemporary(*child);
}

} // namespace

std::string TopFrameName(std::int32_t page) { return texts::kTopFramePrefix + std::to_string(page); }

std::unique_ptr<TOVKFrameNode> ReadFrameMap(std::string_view data, int recordSize, std::int32_t mainPage) {
    if (!Readable(data, recordSize)) return nullptr;
    RecordCursor cursor(data, recordSize);
    auto root = std::make_unique<TOVKFrameNode>();
    cursor.ReadInto(root->record);
    PlaceByCode(*root);
    // Whatever its code says, the root fills the frame set.
    root->align = FrameAlign::Client;
    // Only a parentless root is a top frame and gets a name built from the main page.
    if (root->record.ParentIdentity() == TOVKFrameRecord::kNoParent) {
        root->isTop = true;
        root->record.SetName(TopFrameName(mainPage));
    }
    // A map beyond the depth or frame limits gives no tree at all.
    if (!ReadChildren(*root, cursor)) return nullptr;
    NamePages(*root);
    return root;
}

std::unique_ptr<TOVKFrameNode> SingleFrame(std::int32_t page, bool showNested) {
    auto frame = std::make_unique<TOVKFrameNode>();
    frame->record.SetName(TopFrameName(page));
    frame->record.SetPage(page);
    frame->isTop = true;
    frame->align = FrameAlign::Client;
    // A lone frame gets both a top and a left bar when laid out editable; a frame with no
    // direction gets neither.
    frame->direction = showNested ? TOVKFrameNode::kDirectionLone : TOVKFrameNode::kDirectionNone;
    frame->shownPage = page;
    return frame;
}

bool ReadFrameMapInto(TOVKFrameNode& frame, std::string_view data, int recordSize) {
    if (!Readable(data, recordSize)) return false;
    RecordCursor cursor(data, recordSize);
    // The new subtree is read into a scratch node first, so on failure the frame is left
    // unchanged.
    TOVKFrameNode incoming;
    incoming.temporary = true;
    cursor.ReadInto(incoming.record);
    if (!ReadChildren(incoming, cursor)) return false;

    const TOVKFrameRecord& top = incoming.record;
    // A parentless top leaves the frame's name and every field not copied here as they were.
    // Otherwise the frame takes the whole record and its alignment from the position code, and
    // fills its area when it has no parent.
    if (top.ParentIdentity() == TOVKFrameRecord::kNoParent) {
        frame.record.SetIdentity(top.Identity());
        frame.record.SetPositionCode(top.PositionCode());
        frame.record.SetHasChildren(top.HasChildren());
        frame.record.SetPage(top.Page());
        frame.record.SetSizeMode(top.SizeMode());
        frame.record.SetBarWidth(top.BarWidth());
    } else {
        frame.record = top;
        PlaceByCode(frame);
        if (!frame.Parent()) frame.align = FrameAlign::Client;
    }
    frame.ClearChildren();
    for (auto& child : incoming.TakeChildren()) frame.AddChild(std::move(child));
    // Marks the frame and all its new children temporary, which the layout treats as read-only: no
    // bars, and splitters as thin as stored.
    MarkTemporary(frame);
    NamePages(frame);
    return true;
}

} // namespace morvell
