/*
 * Holds fields as a flat list of lines in which names and values alternate, parsed from CR LF text
 * and joined back to it. FindName looks only at even positions, so a value line is never taken as
 * a name. FindField reverses the line-break coding that StoreField applies, and StoreField drops a
 * pair whose new value is empty.
 */
#include "objects/FieldList.h"

#include "objects/AttributeText.h"

namespace morvell {

std::vector<std::string> ParseFieldLines(std::string_view data) {
    const std::vector<std::string_view> lines = SplitLines(data);
    return {lines.begin(), lines.end()};
}

// Each line, including the last, is followed by CR LF. Because a final break adds no empty line,
// parsing the result gives back the same list, provided no line contains CR or LF.
std::string JoinFieldLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

namespace {
std::size_t FindName(const std::vector<std::string>& lines, const std::string& lowerName) {
    for (std::size_t i = 0; i < lines.size(); i += 2)
        if (LowerAscii(lines[i]) == lowerName) return i;
    return lines.size();
}
} // namespace

std::string FindField(const std::vector<std::string>& lines, std::string_view name) {
    std::size_t i = FindName(lines, LowerAscii(name));
    // A missing name yields lines.size(), and so does a name on the last line with no value after
    // it. Both give an empty string.
    if (i + 1 >= lines.size()) return {};
    return DecodeLineBreaks(lines[i + 1]);
}

void StoreField(std::vector<std::string>& lines, std::string_view name, std::string_view value) {
    const std::string key = LowerAscii(name);
    const std::string coded = EncodeLineBreaks(value);
    std::size_t i = FindName(lines, key);
    if (i < lines.size()) {
        if (coded.empty()) {
            // std::min covers a name line at the end of the list that has no value after it.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                        lines.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, lines.size())));
        } else if (i + 1 < lines.size()) {
            lines[i + 1] = coded;
        } else {
            lines.push_back(coded); // a name line left without its value at the end of the list
        }
        return;
    }
    // Storing an empty value under an absent name adds nothing.
    if (coded.empty()) return;
    lines.push_back(key);
    lines.push_back(coded);
}

} // namespace morvell
