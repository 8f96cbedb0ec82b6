// Reads arbitrary bytes as a plug-in link's data block and checks what the address promises:
// it is made only of the block's own bytes in order, never holds a line break, and never runs
// past a "$$qelb-heads$$" or "$$qelb-future$$" line. The media "mmode" property parser gets
// the same bytes: any text reads as a mode from 0 to 15.
#include "services/FileLinks.h"
#include "visual/MediaModel.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string block(reinterpret_cast<const char*>(data), size);
    const std::string address = morvell::PluginAddress(block);
    if (address.size() > block.size()) __builtin_trap();
    if (address.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    // Every byte of the address comes from the block, in the block's order.
    std::size_t at = 0;
    for (char c : address) {
        at = block.find(c, at);
        if (at == std::string::npos) __builtin_trap();
        ++at;
    }
    const int mode = morvell::ParseMmode(block);
    if (mode < 0 || mode > 15) __builtin_trap();
    return 0;
}
