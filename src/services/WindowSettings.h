#pragma once
// The settings record a link carries for the separate window it opens: position, size and
// which bars the window shows. 22 little-endian bytes at the start of the link's data block.

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvell {

// A position or size of this value keeps the window's own (position) or takes the main
// window's (size).
inline constexpr int kKeepWindowValue = -20000;

struct WindowSettings {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
    bool history = false;   // the history toolbar
    bool menu = false;      // the menu bar, for a window with a border
    bool resizable = false; // the maximise box and a free size
    bool status = false;    // the status bar
    bool toolbar = false;   // the main toolbar

    bool KeepsPosition() const { return left == kKeepWindowValue; }
    bool TakesMainSize() const { return width == kKeepWindowValue; }
};

// The record of a data block; nullopt for an empty block. A block shorter than the record
// reads as if padded with zero bytes.
std::optional<WindowSettings> DecodeWindowSettings(std::string_view data);

} // namespace morvell
