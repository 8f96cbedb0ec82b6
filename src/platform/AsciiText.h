#pragma once
// ASCII helpers for every layer: case folding that leaves every other byte alone (ebook texts
// are in a single-byte code page, names may be UTF-8), and hexadecimal digits as the markup
// and object tags write them.

#include <cstdint>
#include <string>
#include <string_view>

namespace morvell {

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerAscii(std::string_view text);

// The value of a hexadecimal digit of either case; -1 for any other character, so that a
// caller can refuse what is not a number.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of the first 8 characters of `digits` as hexadecimal, the way the markup reads an
// object tag: a missing or non-hexadecimal character counts as 0.
std::uint32_t HexValue(std::string_view digits);

// `digits` upper-case hexadecimal digits of `value`, most significant first.
void AppendHex(std::string& out, std::uint32_t value, int digits);

// A colour 0x00BBGGRR as the markup writes it: RRGGBB.
void AppendColour(std::string& out, std::uint32_t colour);

} // namespace morvell
