#pragma once
// One frame of the layout on screen: a thin widget over a node of the frame tree
// (frames/TOVKFrameNode.h), which holds every size and place. A leaf shows a page view; a
// frame with children shows them, each followed by its splitter. The frame set owns the
// tree and rebuilds these widgets at every page change.

#include "frames/TOVKFrameNode.h"
#include "frames/qt/TOVKFramePanel.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace morvell {

class TOVKCustomFrameSet;
class TOVKpage;
class TOVKtesto;
class TFrameSplitter;

class TOVKFrame : public TOVKFramePanel {
    Q_OBJECT
public:
    // A frame for `node` (kept by the frame set's tree) inside `parent`, a frame or the
    // frame set; it inherits the parent panel's switches.
    TOVKFrame(TOVKCustomFrameSet& frameSet, TOVKFrameNode& node, TOVKFramePanel& parent);
    ~TOVKFrame() override;

    TOVKFrameNode& Node() const { return *m_node; }
    TOVKCustomFrameSet& FrameSet() const { return *m_frameSet; }
    std::string Name() const { return m_node->Name(); }
    const std::vector<TOVKFrame*>& Children() const { return m_children; }
    std::vector<TOVKFrame*> SettingTargets() const override { return m_children; }
    // The page view of a leaf; null for a frame with children or frames only.
    TOVKpage* PageView() const { return m_page; }
    // The splitter that resizes this frame, null without one.
    TFrameSplitter* SplitterAfter() const { return m_splitterAfter; }

    void SetReadOnly(bool readOnly) override;
    void SetAnimated(bool animated) override;
    void SetShowFramesOnly(bool on) override;

    // Makes the widgets of the node's subtree (after the tree changed below this frame).
    void BuildChildren();
    // Puts this frame, its page view, its children and their splitters where the tree says.
    void Place();
    // Phase 1 makes the page view of every leaf of the subtree for the page its node names;
    // phase 2 has each view show its page. Every view exists before any is filled, so a page
    // that looks for a frame by name finds all of them.
    void LoadLeaves(int phase);
    // Shows `page` (an index of the document; -1 nothing) in this frame, which becomes a leaf.
    // Nothing happens when the view already shows that page.
    void ShowPage(std::int32_t page);
    // Shows a page that is not the document's (a generated text), owned by the frame.
    void ShowGeneratedPage(std::unique_ptr<TOVKtesto> page);
    // This frame when its name matches ignoring case, else the first match below, depth first.
    TOVKFrame* FindFrame(const std::string& name);
    // Every page view of the subtree, depth first.
    void CollectPageViews(std::vector<TOVKpage*>& out) const;
    // The frame of the subtree that holds `view`.
    TOVKFrame* FrameOf(const TOVKpage* view);
    // Saves nothing in the reader: lets the page view go (before the layout is freed).
    void ReleasePageViews();

private:
    void MakePageView();
    void DropPageView();
    void ApplySettings();

    TOVKCustomFrameSet* m_frameSet;
    TOVKFrameNode* m_node;
    std::vector<TOVKFrame*> m_children;
    TFrameSplitter* m_splitterAfter = nullptr;
    TOVKpage* m_page = nullptr;
    QLabel* m_nameLabel = nullptr;
    std::unique_ptr<TOVKtesto> m_generated;
    // The page the view was made for, shown in phase 2.
    std::int32_t m_pendingPage = -1;
};

// The bar between two frames. Dragging it resizes the frame before it; the arithmetic is the
// tree's (DragSplitter), the bar only reports how far it was dragged.
class TFrameSplitter : public QWidget {
    Q_OBJECT
public:
    TFrameSplitter(TOVKCustomFrameSet& frameSet, TOVKFrameNode& parentNode, std::size_t index, QWidget* parent);
    bool Sizeable() const;
    // Ends a drag of `offset` pixels (tests call it; the mouse does the same).
    void Drag(int offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Horizontal() const; // true for a bar between frames side by side
    TOVKCustomFrameSet* m_frameSet;
    TOVKFrameNode* m_parentNode;
    std::size_t m_index;
    QPoint m_pressedAt;
    bool m_dragging = false;
    int m_dragged = 0;
};

} // namespace morvell
