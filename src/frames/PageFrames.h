#pragma once
// The frames a page is shown in: its frame map read into a tree when it has one and nested
// frames are on, else a single frame; and the timed advance a slide page asks for.

#include "frames/TOVKFrameNode.h"
#include "objects/OVKRecord.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace morvell {

class TOVKset;

// Page-record fields the frames read.
namespace pagerec {
inline constexpr int kFrameMap = 81;  // int32 index of the page's mappaFrame; -1 none
inline constexpr int kSlideDelay = 221; // int16 seconds
inline constexpr int kNextSlide = 227;  // ref of the page shown when the delay runs out; -1 none
} // namespace pagerec

// Frame-map record fields.
namespace maprec {
inline constexpr int kRecordSize = 89; // int32 size of one frame record in the map's stream
} // namespace maprec

struct PageFrames {
    std::unique_ptr<TOVKFrameNode> root;
    // The page's frame map gave the tree (false: a single frame).
    bool fromMap = false;
};

// Builds the frames for page `page` of `document`. A frame-map object without a stream, or
// with one that cannot be read, warns "Map problem." and the page shows in a single frame;
// an index that names no map object (or a free one) means the page has no map. A page the
// document does not have shows in a single frame too (the frame set makes it an empty page).
PageFrames BuildPageFrames(const TOVKset& document, std::int32_t page, bool showNested);

// A page's timed advance: after `intervalMs` the page `target` (a reference) is shown.
struct SlideAdvance {
    std::int32_t target = -1;
    int intervalMs = 100;
};

// The advance a page record asks for: none without a next page, else its delay in seconds,
// at least 100 milliseconds.
std::optional<SlideAdvance> SlideAdvanceOf(const OVKRecord& pageRecord);

} // namespace morvell
