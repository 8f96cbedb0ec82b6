#pragma once
// Frame maps for test fixtures and samples: a tree of frames written as the depth-first
// stream of frame records a page's mappaFrame object carries, and the object itself.

#include "ovkbuild/Builder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovkbuild {

// One frame and its children. Identities are numbered 1, 2, 3 … in depth-first order and
// each record names its parent's, unless a test sets them itself.
struct FrameSpec {
    std::string name; // UTF-8
    int position = 0; // position code: 0/2 top, 1/4 left, 3 fills a stack, 5 fills a row
    int sizeMode = 0; // 0 percent, 1 pixels, 2 equal share of the rest
    std::int32_t percent = 100;
    std::int32_t pixels = 20;
    std::int32_t page = -1;
    int barWidth = 3;
    bool sizeable = true;
    bool border = false;
    int borderStyle = 0;
    int margin1 = 0, margin2 = 0;
    std::optional<std::int32_t> identity{}, parent{};
    std::vector<FrameSpec> children;
};

// The map stream of `top` and its subtree, each record cut (or zero-padded) to `recordSize`.
std::string FrameMapBytes(const Builder& builder, const FrameSpec& top, int recordSize = 58);

// Adds a mappaFrame object holding `stream` with records of `recordSize` bytes; returns its
// index, which a page record names at offset 81 (LinkFrameMap).
std::int32_t AddFrameMap(Builder& builder, const std::string& nameUtf8, const std::string& stream,
                         int recordSize = 58);
std::int32_t AddFrameMap(Builder& builder, const std::string& nameUtf8, const FrameSpec& top,
                         int recordSize = 58);
// Makes page `page` show in the layout of map `mapIndex`.
void LinkFrameMap(Builder& builder, std::int32_t page, std::int32_t mapIndex);

// The mappaFrame record for a stream block.
Record FrameMapRecord(const Builder& builder, const std::string& nameUtf8, DataBlock block, int recordSize);

// A frame tree from a manifest's JSON: {"name", "position", "sizeMode", "percent", "pixels",
// "page", "barWidth", "sizeable", "border", "borderStyle", "margins": [a, b], "identity",
// "parent", "children": [...]}.
FrameSpec FrameSpecFromJson(const nlohmann::json& frame);

} // namespace ovkbuild
