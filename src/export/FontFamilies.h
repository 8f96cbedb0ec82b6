#pragma once
// What an RTF font table says about a typeface besides its name: the family (roman, swiss,
// modern ...) and whether it is fixed or variable pitch. Core cannot ask the font engine, so a
// small table of the faces ebooks use answers by default; the UI may install a lookup that asks
// its font database for the names the table does not know.

#include <cstdint>
#include <functional>
#include <string>

namespace morvell {

// The pitch-and-family byte of a font's text metrics: the family in the high nibble, bit 0 set
// for a variable-pitch face.
namespace fontfamily {
inline constexpr std::uint8_t kDontCare = 0x00;
inline constexpr std::uint8_t kRoman = 0x10;
inline constexpr std::uint8_t kSwiss = 0x20;
inline constexpr std::uint8_t kModern = 0x30;
inline constexpr std::uint8_t kScript = 0x40;
inline constexpr std::uint8_t kDecorative = 0x50;
inline constexpr std::uint8_t kVariablePitch = 0x01;
} // namespace fontfamily

using FontFamilyLookup = std::function<std::uint8_t(const std::string& fontName)>;

// The built-in answer: Arial, Times New Roman, Courier New, Symbol and Wingdings (and their
// metric-compatible stand-ins) by name, ignoring ASCII case; any other name a variable-pitch
// face of no particular family.
std::uint8_t DefaultPitchAndFamily(const std::string& fontName);

// The lookup in force: the installed one, else the built-in table.
std::uint8_t PitchAndFamily(const std::string& fontName);
// Installs a lookup (nullptr restores the built-in table).
void SetFontFamilyLookup(FontFamilyLookup lookup);

} // namespace morvell
