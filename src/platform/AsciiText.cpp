/*
 * Lower-cases whole strings one ASCII byte at a time, reads eight-place hexadecimal values, and
 * writes upper-case hex digits and RRGGBB colours.
 */
#include "platform/AsciiText.h"

#include <algorithm>

namespace morvell {

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::uint32_t HexValue(std::string_view digits) {
    std::uint32_t v = 0;
    // Exactly eight places are always read, so "1F" gives 0x1F000000 rather than 0x1F; a bad
    // digit's -1 is raised to 0.
    for (std::size_t i = 0; i < 8; ++i)
        v = (v << 4) | static_cast<std::uint32_t>(i < digits.size() ? std::max(0, HexDigit(digits[i])) : 0);
    return v;
}

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) out += kDigits[(value >> (4 * i)) & 0xF];
}

void AppendColour(std::string& out, std::uint32_t colour) {
    AppendHex(out, colour & 0xFF, 2);
    AppendHex(out, (colour >> 8) & 0xFF, 2);
    AppendHex(out, (colour >> 16) & 0xFF, 2);
}

} // namespace morvell
