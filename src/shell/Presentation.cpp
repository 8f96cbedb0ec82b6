#include "shell/Presentation.h"

#include "document/OVKHeader.h"
#include "document/TOVKset.h"

#include <charconv>
#include <vector>

namespace morvell {

namespace {

// Fields of the string, in order; a field is there only when its terminating comma is.
constexpr std::size_t kSizeFlag = 0, kNoMenu = 1, kNoBars = 2, kNoBorder = 3, kWidth = 4, kHeight = 5,
                      kLeft = 6, kTop = 7, kCaption = 8, kFieldCount = 9;

// Splits off at most kFieldCount comma-terminated fields; text after the last comma is not a
// field. Views into `text`, so a huge string costs no copies.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (fields.size() < kFieldCount) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) break;
        fields.push_back(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
    return fields;
}

// A flag is the first character of its field: a digit other than 0 sets it, anything else
// (another character, an empty field) clears it.
bool FlagOf(std::string_view field) { return !field.empty() && field.front() >= '1' && field.front() <= '9'; }

// A decimal integer with an optional sign; blanks around it are allowed because hand-written
// strings carry them. Anything else, or a value outside 32 bits, gives the default.
std::int32_t NumberOf(std::string_view field, std::int32_t fallback) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty() || field.front() == '+') return fallback;
    std::int32_t value = 0;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return fallback;
    return value;
}

} // namespace

int PresentationModeOf(const OVKHeader& header) {
    return header.FullScreen() != 0 ? static_cast<int>(kModeFullScreen)
                                    : static_cast<int>(header.WindowMode());
}

Presentation DecodePresentation(int mode, std::string_view rdwindow) {
    Presentation p;
    p.mode = mode;
    // Without their fields the three hiding flags follow the mode: maximised presentations
    // show the page alone, the others the whole window.
    const bool hideByDefault = p.Full();
    const std::vector<std::string_view> f = Fields(rdwindow);
    const auto has = [&f](std::size_t i) { return i < f.size(); };
    p.sizeFlag = has(kSizeFlag) && FlagOf(f[kSizeFlag]);
    p.noMenu = has(kNoMenu) ? FlagOf(f[kNoMenu]) : hideByDefault;
    p.noBars = has(kNoBars) ? FlagOf(f[kNoBars]) : hideByDefault;
    p.noBorder = has(kNoBorder) ? FlagOf(f[kNoBorder]) : hideByDefault;
    if (has(kWidth)) p.width = NumberOf(f[kWidth], Presentation::kDefaultWidth);
    if (has(kHeight)) p.height = NumberOf(f[kHeight], Presentation::kDefaultHeight);
    if (has(kLeft)) p.left = NumberOf(f[kLeft], 0);
    if (has(kTop)) p.top = NumberOf(f[kTop], 0);
    if (has(kCaption)) p.captionFlag = FlagOf(f[kCaption]);
    return p;
}

Presentation PresentationOf(TOVKset& document) {
    Presentation p =
        DecodePresentation(PresentationModeOf(document.Header()), document.Property(kPropRdWindow));
    p.startPage = document.CoverPage();
    return p;
}

} // namespace morvell
