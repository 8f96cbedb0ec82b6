#include "platform/AnsiCase.h"

#include "platform/CodePage.h"

#include <map>
#include <memory>
#include <mutex>

namespace morvell {

namespace {

// The small letter of a capital among the scripts the single-byte code pages carry (Latin,
// Greek, Cyrillic); other characters are their own small form. Hebrew, Arabic and the
// combining marks of windows-1258 have no case.
char32_t LowerCodePoint(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x130) return U'i'; // capital I with dot: the dotted small i
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c == 0x1A0 || c == 0x1AF) return c + 1; // Vietnamese O and U with horn
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c == 0x490) return 0x491;
    return c;
}

// The one code point a UTF-8 text holds; 0 when it holds none or more than one.
char32_t SingleCodePoint(const std::string& utf8) {
    if (utf8.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || n != utf8.size()) return 0;
    char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return c;
}

std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

AnsiCase::AnsiCase(std::string_view iconvName) {
    for (int b = 0; b < 256; ++b) m_lower[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        m_lower[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
    for (int b = 0x80; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const char32_t c = SingleCodePoint(CodePage::ToUtf8(std::string_view(&byte, 1), iconvName));
        if (c == 0) continue;
        const char32_t lower = LowerCodePoint(c);
        if (lower == c) continue;
        const std::string back = CodePage::FromUtf8(EncodeUtf8(lower), iconvName);
        // A small letter the code page does not hold leaves the capital as it is.
        if (back.size() == 1 && back[0] != '?')
            m_lower[static_cast<std::size_t>(b)] = static_cast<unsigned char>(back[0]);
    }
}

const AnsiCase& AnsiCase::For(std::string_view charSet) {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<AnsiCase>> tables;
    const std::string name = CodePage::IconvName(charSet);
    std::lock_guard lock(guard);
    auto& slot = tables[name];
    // The stored names CodePage accepts: "windows-1250" ... "windows-1258".
    if (!slot) slot.reset(new AnsiCase("windows-" + name.substr(8)));
    return *slot;
}

std::string AnsiCase::Lower(std::string_view text) const {
    std::string out;
    AppendLower(out, text);
    return out;
}

void AnsiCase::LowerInPlace(std::string& text) const { LowerRange(text.data(), text.size()); }

void AnsiCase::AppendLower(std::string& out, std::string_view text) const {
    const std::size_t at = out.size();
    out.append(text);
    LowerRange(out.data() + at, text.size());
}

void AnsiCase::LowerRange(char* text, std::size_t size) const {
    // Searches fold whole ebooks: blocks of plain ASCII, most of any text, fold by arithmetic
    // the compiler turns into vector code; a block with a byte from 0x80 up goes through the
    // table. Every code page here leaves ASCII as ASCII, so both ways give the same bytes.
    constexpr std::size_t kBlock = 32;
    std::size_t i = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(text);
    for (; i + kBlock <= size; i += kBlock) {
        unsigned char high = 0;
        for (std::size_t k = 0; k < kBlock; ++k) high |= bytes[i + k];
        if (high & 0x80) {
            for (std::size_t k = 0; k < kBlock; ++k) bytes[i + k] = m_lower[bytes[i + k]];
        } else {
            for (std::size_t k = 0; k < kBlock; ++k) {
                const unsigned char c = bytes[i + k];
                bytes[i + k] =
                    static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
            }
        }
    }
    for (; i < size; ++i) bytes[i] = m_lower[bytes[i]];
}

} // namespace morvell
