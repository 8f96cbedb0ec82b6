#pragma once
// Reading a frame map: the top frame's record followed by its subtree, depth first, each
// frame before its children. A record is a child of the frame being read when its parent
// identity is that frame's identity; the first record with another parent ends that frame's
// children (it may still belong to an ancestor). Identities are only compared, so duplicates
// and cycles cannot loop: every record is looked at once, in stream order.

#include "frames/TOVKFrameNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace morvell {

// Maps beyond these are not layouts anyone authored; they are refused whole, and the page
// shows in a single frame, instead of building thousands of page views or a tree deeper
// than any window could show.
inline constexpr std::size_t kMaxMapFrames = 256;
inline constexpr int kMaxMapDepth = 32;

// The name a top frame and a page's single frame take: "Pag" and the page identifier.
std::string TopFrameName(std::int32_t page);

// Reads the map in `data` with records of `recordSize` bytes into a new root frame for page
// `mainPage`. Null when the map cannot be read: no whole record, a record size too small to
// hold the identities, or a tree beyond the limits above.
std::unique_ptr<TOVKFrameNode> ReadFrameMap(std::string_view data, int recordSize, std::int32_t mainPage);

// A single frame showing `page`: a page without a map, a map that cannot be read, or nested
// frames switched off. With nested frames on it offers both frame bars.
std::unique_ptr<TOVKFrameNode> SingleFrame(std::int32_t page, bool showNested);

// Reads a map into an existing frame, replacing what it showed (a page's layout shown in a
// named frame). A top record (parent -1) gives the frame only its identity, position code,
// children flag, page, size mode and bar width: the frame keeps its name, parent and place.
// Returns false, leaving the frame as it was, when the map cannot be read.
bool ReadFrameMapInto(TOVKFrameNode& frame, std::string_view data, int recordSize);

} // namespace morvell
