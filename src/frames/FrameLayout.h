#pragma once
// Sizes and places the frames of a tree in a client area. Arranging gives each child of a
// frame its width or height from its size mode (percent of the room its siblings and
// splitters leave, fixed pixels, or an equal share of the rest); placing then stacks the
// frames at the top, lines them up at the left and lets the filling frames take what is
// left, each splitter right after its frame. Every rectangle is clipped to its parent's
// area, so a hostile map can make frames small but never put them outside the window.

#include "frames/TOVKFrameNode.h"

namespace morvell {

struct FrameLayoutOptions {
    // The reader's frame set is read-only: no frame bars, splitters as thin as stored.
    bool readOnly = true;
    // Thickness of the frame bars; splitters may not squeeze a frame below half of it.
    int panelBarWidth = 10;
};

// Lays out the whole tree in `area`: the root takes `area`, every frame's children are
// arranged from their records and placed.
void ArrangeFrames(TOVKFrameNode& root, FrameRect area, const FrameLayoutOptions& options = {});

// Places the tree in `area` again with the sizes the frames have now (after a splitter drag
// or a resize that keeps them), without arranging from the records.
void PlaceFrames(TOVKFrameNode& root, FrameRect area, const FrameLayoutOptions& options = {});

// Thickness of the splitters between `frame`'s children: the stored bar width in a
// read-only frame set, at least 3 otherwise.
int SplitterThickness(const TOVKFrameNode& frame, const FrameLayoutOptions& options);

// The size a splitter drag of `offset` pixels gives a frame of `size`, kept within the
// limits of a frame-map splitter: at least half the bar width, at most the parent's extent
// less the bar width.
int SplitterTargetSize(int size, int offset, int parentExtent, const FrameLayoutOptions& options);

// Ends the drag of the splitter after child `index` of `parent`, the child now `newSize`
// pixels along its row or stack. The children are placed again; when the last one is left
// narrower than 20 pixels the nearest earlier child wider than 50 gives it 30; then every
// child's stored percent and pixels are taken from its new size. Returns true when the
// layout changed (the frame set then tells its listeners).
bool EndSplitterDrag(TOVKFrameNode& parent, std::size_t index, int newSize,
                     const FrameLayoutOptions& options = {});

// A whole drag: SplitterTargetSize then EndSplitterDrag. False for a child without a
// sizeable splitter.
bool DragSplitter(TOVKFrameNode& parent, std::size_t index, int offset, const FrameLayoutOptions& options = {});

} // namespace morvell
