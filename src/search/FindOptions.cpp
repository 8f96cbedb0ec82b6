/*
 * Copies the FindOptions fields to and from the options store, each under its own value name in
 * searchtext::kSection; booleans are stored as "1" or "0" and startFrom as a decimal string.
 */
#include "search/FindOptions.h"

#include "platform/Options.h"
#include "search/SearchTexts.h"

#include <charconv>
#include <string>

namespace morvell {

namespace {

void ReadBox(const char* name, bool& box) {
    const std::string v = options::ReadSection(searchtext::kSection, name);
    // Any other text leaves `box` as it was.
    if (v == "1") box = true;
    if (v == "0") box = false;
}

void WriteBox(const char* name, bool box) {
    options::WriteSection(searchtext::kSection, name, box ? "1" : "0");
}

} // namespace

void FindOptions::Load() {
    ReadBox(searchtext::kWholeWordValue, wholeWord);
    ReadBox(searchtext::kIgnoreCapsValue, ignoreCaps);
    ReadBox(searchtext::kConf1Value, conf1);
    ReadBox(searchtext::kConfAllValue, confAll);
    const std::string start = options::ReadSection(searchtext::kSection, searchtext::kStartFromValue);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(start.data(), start.data() + start.size(), value);
    // The whole string must parse: "12" sets 12 and "-3" sets -3, while "12x" or an empty value
    // keeps the current startFrom.
    if (!start.empty() && ec == std::errc() && ptr == start.data() + start.size()) startFrom = value;
}

void FindOptions::Save() const {
    WriteBox(searchtext::kWholeWordValue, wholeWord);
    WriteBox(searchtext::kIgnoreCapsValue, ignoreCaps);
    WriteBox(searchtext::kConf1Value, conf1);
    WriteBox(searchtext::kConfAllValue, confAll);
    options::WriteSection(searchtext::kSection, searchtext::kStartFromValue, std::to_string(startFrom));
}

} // namespace morvell
