// Runs the container header reader and the page-title peek on arbitrary bytes, both over an
// in-memory stream.
#include "FuzzSupport.h"
#include "document/OVKHeader.h"
#include "platform/Messages.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static so the pointer handed to SetMessages stays valid after each run returns.
    static fuzz::SilentMessages silent;
    morvell::SetMessages(&silent);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    if (auto c = morvell::ReadOVKHeader(in, "fuzz book.ovk")) {
        for (int kind = 0; kind < morvell::kKindCount; ++kind) {
            std::int32_t usable = c->UsableCount(kind);
            // Usable counts must lie in 0..fileSize, and any position returned for the first, last
            // usable or last declared record must fall inside the file; an empty section gives
            // index -1.
            if (usable < 0 || usable > c->fileSize) __builtin_trap();
            for (std::int64_t j :
                 {std::int64_t{0}, std::int64_t{usable} - 1, std::int64_t{c->sections[kind].count} - 1}) {
                auto pos = c->RecordPosition(kind, j);
                if (pos && (*pos < 0 || *pos >= c->fileSize)) __builtin_trap();
            }
            if (usable > 0) {
                auto last = c->RecordPosition(kind, usable - 1);
                if (!last || *last + c->RecordReadLength(kind) > c->fileSize) __builtin_trap();
            }
        }
    }

    // References: the first pages, and one taken from the input's last four bytes.
    std::int32_t fromInput = 0;
    // Little-endian; the top byte is widened to unsigned first so that a byte of 128 or more is
    // not shifted into an int's sign bit.
    if (size >= 4)
        fromInput = static_cast<std::int32_t>(data[size - 4] | data[size - 3] << 8 | data[size - 2] << 16 |
                                              static_cast<std::uint32_t>(data[size - 1]) << 24);
    for (std::int32_t ref : {0, 1, fromInput, 0x04000000}) {
        // A fresh stream for each reference, so one peek's read position or failure state cannot
        // affect the next.
        std::istringstream peek(bytes);
        std::string title = morvell::PeekPageTitle(peek, ref);
        if (title.size() > 71) __builtin_trap();
    }
    return 0;
}
