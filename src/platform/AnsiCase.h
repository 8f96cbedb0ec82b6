#pragma once
// Lower-case mapping of an ebook's single-byte code page, the way the ANSI functions of the
// platform the ebooks are written on fold text: ASCII letters and every accented capital that
// has a small letter in the same code page ("CITTÀ" → "città" in windows-1252, "ГОРОД" →
// "город" in windows-1251). Bytes without a small form map to themselves.

#include <array>
#include <string>
#include <string_view>

namespace morvell {

class AnsiCase {
public:
    // The mapping of the code page `charSet` names (unknown names read as windows-1252, as
    // CodePage reads them). Built once per code page and kept for the program run.
    static const AnsiCase& For(std::string_view charSet);

    char Lower(char c) const { return static_cast<char>(m_lower[static_cast<unsigned char>(c)]); }
    std::string Lower(std::string_view text) const;
    // Lower-cases `text` in place.
    void LowerInPlace(std::string& text) const;
    // Appends `text` lower-cased to `out`.
    void AppendLower(std::string& out, std::string_view text) const;

    // Lower-cases `size` bytes at `text` in place.
    void LowerRange(char* text, std::size_t size) const;

private:
    explicit AnsiCase(std::string_view iconvName);
    std::array<unsigned char, 256> m_lower{};
};

} // namespace morvell
