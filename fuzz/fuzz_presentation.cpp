// Decodes arbitrary bytes as an ebook's presentation string, in the window mode named by the
// first byte, and checks that what comes out is what the window can be given as it is.
#include "shell/Presentation.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const morvell::Presentation p = morvell::DecodePresentation(mode, text);
    if (p.mode != mode) __builtin_trap();
    // Without a comma the string has no field at all: everything is the mode's default.
    if (text.find(',') == std::string_view::npos) {
        const bool hidden = mode == morvell::kModeMaximised || mode == morvell::kModeFullScreen;
        if (p.sizeFlag || p.noMenu != hidden || p.noBars != hidden || p.noBorder != hidden) __builtin_trap();
        if (p.width != 100 || p.height != 100 || p.left != 0 || p.top != 0 || p.captionFlag) __builtin_trap();
    }
    if (p.AppliesSize() && p.Full()) __builtin_trap();
    return 0;
}
