/*
 * Lays out a frame tree recursively. Each frame first gets its bars and a client panel inset by
 * its margin. Unless it is a leaf, its children are then optionally sized from their records,
 * placed in that panel with splitters between them, and laid out in turn. ArrangeFrames and
 * PlaceFrames differ only in whether the sizing step runs, so PlaceFrames reuses each child's
 * assignedSize. A splitter drag sets one child's size, places the frames again, corrects a
 * squeezed last frame and writes the resulting sizes back into every child's record.
 */
#include "frames/FrameLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace morvell {

namespace {

// No frame is given more than this many pixels along a row or stack; it keeps every sum of
// sizes far from overflowing whatever a record stores.
constexpr std::int64_t kMaxExtent = std::int64_t{1} << 24;
// A splitter drag that leaves the last frame narrower than this …
constexpr int kNarrowLast = 20;
// … takes room from the nearest earlier frame wider than this …
constexpr int kWideEnough = 50;
// … which gives up this much.
constexpr int kGiveUp = 30;
// Smallest splitter thickness in an editable frame set; a read-only one keeps the stored width.
constexpr int kMinSplitterThickness = 3;

// Clamps before narrowing to int; every caller passes bounds inside the int range, so the cast
// cannot wrap.
int Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return static_cast<int>(std::clamp(v, lo, hi));
}

// Rounds to the nearest integer, ties to the even one, and keeps the result in range.
std::int64_t RoundHalfEven(long double x) {
    // Non-finite input gives 0 instead of an undefined conversion to an integer.
    if (!std::isfinite(x)) return 0;
    // Bounding to ±1024 times kMaxExtent (2^34) keeps the floor within int64. Ties then go to the
    // even integer: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, which is odd) gives -2.
    x = std::clamp(x, -static_cast<long double>(kMaxExtent) * 1024, static_cast<long double>(kMaxExtent) * 1024);
    const long double floor = std::floor(x);
    const long double fraction = x - floor;
    auto result = static_cast<std::int64_t>(floor);
    if (fraction > 0.5L || (fraction == 0.5L && result % 2 != 0)) ++result;
    return result;
}

// Direction 0 measures along a row (width); any other value measures height.
int Along(const FrameRect& r, int direction) { return direction == 0 ? r.width : r.height; }

// Like FrameRect, wide enough that running positions cannot overflow.
struct WideRect {
    std::int64_t x, y, width, height;
};

// Clamps the left and top edges into the area, then the right and bottom edges between those and
// the area's far edges, so width and height are never negative. With an area at x 0 and width 100,
// a rect at x 90 with width 30 becomes width 10, and one starting at x 150 collapses to width 0 at
// x 100.
FrameRect ClipTo(const WideRect& r, const FrameRect& area) {
    const std::int64_t right = std::int64_t{area.x} + area.width, bottom = std::int64_t{area.y} + area.height;
    const std::int64_t x = std::clamp<std::int64_t>(r.x, area.x, right);
    const std::int64_t y = std::clamp<std::int64_t>(r.y, area.y, bottom);
    const std::int64_t r2 = std::clamp<std::int64_t>(r.x + r.width, x, right);
    const std::int64_t b2 = std::clamp<std::int64_t>(r.y + r.height, y, bottom);
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(r2 - x), static_cast<int>(b2 - y)};
}

bool ReadOnly(const TOVKFrameNode& frame, const FrameLayoutOptions& options) {
    // A temporary frame is treated as read-only even when the options allow editing.
    return options.readOnly || frame.temporary;
}

int FirstDirection(const TOVKFrameNode& frame) {
    // The first child's direction stands for all children of the frame.
    return frame.Children().empty() ? TOVKFrameNode::kDirectionNone : frame.Children().front()->direction;
}

// The extent the children of `frame` share: its area's width for a row, height for a stack.
int ChildExtent(const TOVKFrameNode& frame) {
    switch (FirstDirection(frame)) {
    case 0:
        return frame.clientRect.width;
    case 1:
        return frame.clientRect.height;
    // Without children, or with a direction other than row or stack, the extent is taken as 100.
    default:
        return 100;
    }
}

// The splitter thickness for `frame`'s children, thinned when the splitters alone would
// take more than half the room: a map with a bar wider than the window still shows frames.
int EffectiveSplitter(const TOVKFrameNode& frame, const FrameLayoutOptions& options) {
    const std::int64_t n = static_cast<std::int64_t>(frame.Children().size());
    int b = SplitterThickness(frame, options);
    if (n < 2) return b;
    const std::int64_t half = std::max(0, ChildExtent(frame)) / 2;
    // Example: five children, stored thickness 10, extent 60. Half is 30, but four splitters would
    // take 40, so each is thinned to 30 / 4 = 7.
    if ((n - 1) * b > half) b = static_cast<int>(half / (n - 1));
    return b;
}

// The frame bars (only outside read-only frame sets) and, inside them, the client panel
// inset by the frame's margin.
void PlaceClientArea(TOVKFrameNode& frame, const FrameLayoutOptions& options) {
    FrameRect client = frame.rect;
    // Zero-size bars at the frame's corner when it has none, so bars from an earlier layout do not
    // remain.
    frame.topBarRect = frame.leftBarRect = FrameRect{client.x, client.y, 0, 0};
    if (!ReadOnly(frame, options)) {
        const int bar = std::max(0, options.panelBarWidth);
        // A row frame (direction 0) gets a top bar, a stack frame (direction 1) a left bar, and a
        // lone frame both; a bar never exceeds the room left.
        const bool top = frame.direction == 0 || frame.direction == TOVKFrameNode::kDirectionLone;
        const bool left = frame.direction == 1 || frame.direction == TOVKFrameNode::kDirectionLone;
        if (top) {
            const int h = std::min(bar, client.height);
            frame.topBarRect = {client.x, client.y, client.width, h};
            client.y += h;
            client.height -= h;
        }
        if (left) {
            const int w = std::min(bar, client.width);
            frame.leftBarRect = {client.x, client.y, w, client.height};
            client.x += w;
            client.width -= w;
        }
    }
    // The margin is limited to half the client's size: a client 30 wide with a margin of 20 gets a
    // margin of 15 and an inner width of 0.
    const int margin = std::min({frame.record.Margin(), client.width / 2, client.height / 2});
    frame.clientRect = {client.x + margin, client.y + margin, client.width - 2 * margin,
                        client.height - 2 * margin};
}

// Gives every child its width or height from its size mode.
void ArrangeChildren(TOVKFrameNode& frame, int splitter) {
    const auto& children = frame.Children();
    const std::int64_t n = static_cast<std::int64_t>(children.size());
    // The room left after the splitters, capped at kMaxExtent; with no room left, every child gets
    // size 0.
    const std::int64_t total = std::min<std::int64_t>(ChildExtent(frame) - (n - 1) * splitter, kMaxExtent);
    if (total <= 0) {
        for (const auto& c : children) c->assignedSize = 0;
        return;
    }
    long double avail = static_cast<long double>(total);
    float percentSum = 0; // the stored arithmetic sums percentages in single precision
    int rest = 0, percentFrames = 0;
    for (const auto& c : children) {
        switch (c->record.SizeMode()) {
        case TOVKFrameRecord::kPixelMode: {
            // Pixel frames take their stored pixels first and get a percent recomputed from them,
            // e.g. 200 of a total of 1000 stores 20.
            const std::int64_t pixels = std::clamp<std::int64_t>(c->record.Pixels(), 0, kMaxExtent);
            c->record.SetPercent(static_cast<std::int32_t>(pixels * 100 / total));
            c->assignedSize = static_cast<int>(pixels);
            avail -= static_cast<long double>(pixels);
            break;
        }
        case TOVKFrameRecord::kRestMode:
            ++rest;
            break;
        default: // percent, and any unknown mode read as percent
            percentSum += static_cast<float>(std::max(0, c->record.Percent()));
            ++percentFrames;
            break;
        }
    }
    const long double t = static_cast<long double>(total);
    // Each rest frame counts as at least one percent. When those and the percentages need more
    // than the pixel frames leave, the percent sum is cut so the two fit exactly: with a total of
    // 1000, a pixel frame of 900, a 50 percent frame and one rest frame, avail 100 is less than
    // 510, so percentSum becomes 100 / 1000 * 100 - 1 = 9.
    if ((rest + static_cast<long double>(percentSum)) * 0.01L * t > avail)
        percentSum = static_cast<float>(avail / t * 100 - rest);
    std::int64_t share = 0;
    if (rest > 0) {
        // Rest frames share evenly what the percentages leave. Example: total 1000, a pixel frame
        // of 200, a 50 percent frame and one rest frame give the rest frame round(800 - 500) =
        // 300, leaving avail 500.
        share = std::max<std::int64_t>(0, RoundHalfEven(avail - percentSum * 0.01L * t) / rest);
        avail -= static_cast<long double>(share * rest);
    }
    for (const auto& c : children) {
        const int mode = c->record.SizeMode();
        if (mode == TOVKFrameRecord::kPixelMode) continue;
        std::int64_t size = share;
        if (mode != TOVKFrameRecord::kRestMode) {
            // Percentages are shares of their sum; a sum of zero (or less) shares evenly.
            const long double percent = std::max(0, c->record.Percent());
            // Percent frames divide all that remains; in that example the 50 percent frame gets 50
            // / 50 * 500 = 500, and 200 + 500 + 300 fills the 1000.
            size = percentSum > 0 ? RoundHalfEven(percent / percentSum * avail)
                                  : RoundHalfEven(avail / percentFrames);
        }
        // Clamped to the room, so no single frame is sized past it.
        c->assignedSize = Clamp(size, 0, total);
    }
}

// Stacks the top frames, then lines up the left ones in what is left, each followed by its
// splitter; filling frames take the rest.
void PlaceChildren(TOVKFrameNode& frame, int splitter) {
    const FrameRect& area = frame.clientRect;
    WideRect rest{area.x, area.y, area.width, area.height};
    // Moves the free area's edge down or right by the given amount; its remaining size never goes
    // below zero.
    auto advance = [&rest](bool down, std::int64_t by) {
        if (down) {
            rest.y += by;
            rest.height = std::max<std::int64_t>(0, rest.height - by);
        } else {
            rest.x += by;
            rest.width = std::max<std::int64_t>(0, rest.width - by);
        }
    };
    // All top frames are stacked before any left frame is placed, whatever their order among the
    // children, so left frames share only the height the top frames leave.
    for (FrameAlign pass : {FrameAlign::Top, FrameAlign::Left}) {
        const bool down = pass == FrameAlign::Top;
        for (const auto& c : frame.Children()) {
            if (c->align != pass) continue;
            const std::int64_t size = std::clamp<std::int64_t>(c->assignedSize, 0, kMaxExtent);
            WideRect r = down ? WideRect{rest.x, rest.y, rest.width, size} : WideRect{rest.x, rest.y, size, rest.height};
            // Clipping changes only the stored rect; the free area still advances by the full
            // size, so frames beyond the area's end collapse to zero size at its edge.
            c->rect = ClipTo(r, area);
            advance(down, size);
            if (c->hasSplitter) {
                WideRect s = down ? WideRect{rest.x, rest.y, rest.width, splitter}
                                  : WideRect{rest.x, rest.y, splitter, rest.height};
                c->splitterRect = ClipTo(s, area);
                advance(down, splitter);
            } else {
                // A frame without a splitter gets a zero-size splitter rect where a splitter would
                // start.
                c->splitterRect = ClipTo(WideRect{rest.x, rest.y, 0, 0}, area);
            }
        }
    }
    for (const auto& c : frame.Children()) {
        if (c->align != FrameAlign::Client) continue;
        // Every filling frame receives the same remaining area.
        c->rect = ClipTo(rest, area);
        c->splitterRect = ClipTo(WideRect{rest.x, rest.y, 0, 0}, area);
    }
}

void LayOut(TOVKFrameNode& frame, const FrameRect& rect, const FrameLayoutOptions& options, bool arrange) {
    frame.rect = rect;
    PlaceClientArea(frame, options);
    if (frame.IsLeaf()) return;
    const int splitter = EffectiveSplitter(frame, options);
    // Only ArrangeFrames recomputes sizes; PlaceFrames relies on the assignedSize each child
    // already has.
    if (arrange) ArrangeChildren(frame, splitter);
    PlaceChildren(frame, splitter);
    // Children are laid out only after all siblings are placed, each inside its own rect.
    for (const auto& c : frame.Children()) LayOut(*c, c->rect, options, arrange);
}

// Bounds the incoming area to ±kMaxExtent, so later 64-bit sums stay far from overflow and every
// coordinate fits an int.
FrameRect Bounded(FrameRect area) {
    area.width = Clamp(area.width, 0, kMaxExtent);
    area.height = Clamp(area.height, 0, kMaxExtent);
    area.x = Clamp(area.x, -kMaxExtent, kMaxExtent);
    area.y = Clamp(area.y, -kMaxExtent, kMaxExtent);
    return area;
}

} // namespace

int SplitterThickness(const TOVKFrameNode& frame, const FrameLayoutOptions& options) {
    const int stored = frame.record.BarWidth();
    return ReadOnly(frame, options) ? stored : std::max(stored, kMinSplitterThickness);
}

void ArrangeFrames(TOVKFrameNode& root, FrameRect area, const FrameLayoutOptions& options) {
    LayOut(root, Bounded(area), options, true);
}

void PlaceFrames(TOVKFrameNode& root, FrameRect area, const FrameLayoutOptions& options) {
    LayOut(root, Bounded(area), options, false);
}

// Example with bar width 10: size 200 dragged by -250 in an extent of 500 gives -50, which is
// under the upper limit 490, so it is then raised to 5. The lower limit is applied last, so it
// wins when the extent is under one and a half bar widths.
int SplitterTargetSize(int size, int offset, int parentExtent, const FrameLayoutOptions& options) {
    std::int64_t s = std::int64_t{size} + offset;
    s = std::min<std::int64_t>(s, std::int64_t{parentExtent} - options.panelBarWidth);
    s = std::max<std::int64_t>(s, options.panelBarWidth / 2);
    return Clamp(s, 0, kMaxExtent);
}

bool EndSplitterDrag(TOVKFrameNode& parent, std::size_t index, int newSize, const FrameLayoutOptions& options) {
    const auto& children = parent.Children();
    if (index >= children.size() || !children[index]->hasSplitter) return false;
    TOVKFrameNode& target = *children[index];
    // The new size stays applied and placed even when the function then returns false.
    target.assignedSize = Clamp(newSize, 0, kMaxExtent);
    PlaceFrames(parent, parent.rect, options);
    // A drag that leaves the frame narrower or shorter than the bar width reports no change.
    if (target.rect.width < options.panelBarWidth || target.rect.height < options.panelBarWidth) return false;

    const std::size_t n = children.size();
    const TOVKFrameNode& last = *children.back();
    // The last frame is measured along its own direction. The search runs from the second-to-last
    // child back to the first, and only the first frame over 50 gives up room before the frames
    // are placed again.
    if (Along(last.rect, last.direction) < kNarrowLast) {
        for (std::size_t j = n - 1; j-- > 0;) {
            TOVKFrameNode& c = *children[j];
            const int size = Along(c.rect, c.direction);
            if (size > kWideEnough) {
                c.assignedSize = size - kGiveUp;
                PlaceFrames(parent, parent.rect, options);
                break;
            }
        }
    }
    // The room is the extent less the splitters. Each child's pixels and percent are taken from
    // its placed rect, e.g. 150 pixels of a 600-pixel room stores 25; with no room, only the
    // pixels are stored.
    const std::int64_t room =
        ChildExtent(parent) - static_cast<std::int64_t>(n - 1) * EffectiveSplitter(parent, options);
    for (const auto& c : children) {
        const int size = Along(c->rect, c->direction);
        c->assignedSize = size;
        c->record.SetPixels(size);
        if (room > 0) c->record.SetPercent(static_cast<std::int32_t>(std::int64_t{size} * 100 / room));
    }
    return true;
}

bool DragSplitter(TOVKFrameNode& parent, std::size_t index, int offset, const FrameLayoutOptions& options) {
    const auto& children = parent.Children();
    if (index >= children.size() || !children[index]->SplitterSizeable()) return false;
    const TOVKFrameNode& target = *children[index];
    // Left-aligned frames are resized in width and all others in height, measured against the
    // parent's client panel.
    const int axis = target.align == FrameAlign::Left ? 0 : 1;
    const int size = SplitterTargetSize(Along(target.rect, axis), offset, Along(parent.clientRect, axis), options);
    return EndSplitterDrag(parent, index, size, options);
}

} // namespace morvell
