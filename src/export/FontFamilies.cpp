#include "export/FontFamilies.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace morvell {

namespace {

using namespace fontfamily;

struct KnownFace {
    std::string_view name;
    std::uint8_t pitchAndFamily;
};

// What Windows reports for the faces ebooks name, and the same for the free fonts that stand
// in for them on Linux, so a copy says the same thing on both.
constexpr std::array<KnownFace, 13> kKnownFaces = {{
    {"arial", kSwiss | kVariablePitch},
    {"liberation sans", kSwiss | kVariablePitch},
    {"helvetica", kSwiss | kVariablePitch},
    {"times new roman", kRoman | kVariablePitch},
    {"liberation serif", kRoman | kVariablePitch},
    {"times", kRoman | kVariablePitch},
    {"courier new", kModern},
    {"liberation mono", kModern},
    {"courier", kModern},
    {"symbol", kRoman | kVariablePitch},
    {"wingdings", kDontCare | kVariablePitch},
    {"verdana", kSwiss | kVariablePitch},
    {"tahoma", kSwiss | kVariablePitch},
}};

FontFamilyLookup& InstalledLookup() {
    static FontFamilyLookup lookup;
    return lookup;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

} // namespace

std::uint8_t DefaultPitchAndFamily(const std::string& fontName) {
    const std::string lower = AsciiLower(fontName);
    for (const KnownFace& face : kKnownFaces)
        if (face.name == lower) return face.pitchAndFamily;
    return kDontCare | kVariablePitch;
}

std::uint8_t PitchAndFamily(const std::string& fontName) {
    if (InstalledLookup()) return InstalledLookup()(fontName);
    return DefaultPitchAndFamily(fontName);
}

void SetFontFamilyLookup(FontFamilyLookup lookup) { InstalledLookup() = std::move(lookup); }

} // namespace morvell
