/*
 * Cursor helpers over a paragraph stream, each bounded by an `end` the caller takes from TextEnd,
 * so no scan runs past the text's 0 byte. Each moves the caller's position `p` in place and leaves
 * it at `end` when what it looks for is missing.
 */
#include "export/StreamScan.h"

#include "platform/AsciiText.h"

#include <cstring>

namespace morvell::streamscan {

std::size_t TextEnd(std::string_view data, std::size_t from) {
    if (from >= data.size()) return data.size();
    const void* zero = std::memchr(data.data() + from, '\0', data.size() - from);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data.data()) : data.size();
}

void SkipPastClose(std::string_view data, std::size_t end, std::size_t& p) {
    if (p >= end) {
        p = end;
        return;
    }
    const void* close = std::memchr(data.data() + p, '>', end - p);
    p = close ? static_cast<std::size_t>(static_cast<const char*>(close) - data.data()) + 1 : end;
}

void SkipBlock(std::string_view data, std::size_t end, std::size_t& p) {
    // The closing tag is the opening letter in lower case, e.g. "<D" is closed by "<d>". The
    // search starts after the two opening characters.
    const char closing[3] = {'<', static_cast<char>(data[p + 1] + ('a' - 'A')), '>'};
    const std::size_t hit = data.substr(0, end).find(std::string_view(closing, 3), p + 2);
    p = hit == std::string_view::npos ? end : hit + 3;
}

bool ReadReference(std::string_view data, std::size_t end, std::size_t& p, std::uint32_t& reference) {
    // The tag is "<$" plus 8 hex digits, ten characters before its '>'.
    if (p + 10 > end) {
        p = end;
        return false;
    }
    reference = HexValue(data.substr(p + 2, 8));
    p += 10;
    SkipPastClose(data, end, p);
    return true;
}

} // namespace morvell::streamscan
