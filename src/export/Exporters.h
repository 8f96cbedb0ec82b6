#pragma once
// The converters behind the text boxes' copy and the page-text links: a selection written as a
// paragraph stream becomes RTF or plain text. Programs install them once at start-up.

#include "text/TOVKTextAttributes.h"

#include <functional>
#include <string>
#include <string_view>

namespace morvell {

// RTF and plain text of a selection stream, without the converters' terminating 0 byte (the
// clipboard and files carry their own lengths). `pixelsPerInch` turns the ebook's pixel
// measures into twips.
std::string SelectionToRtf(std::string_view stream, const SelectionContext& context, int pixelsPerInch = 96);
std::string SelectionToText(std::string_view stream, const SelectionContext& context);

// Makes TOVKTextAttributes write RTF and plain text through the converters. `pixelsPerInch`
// answers the screen's resolution at the time of each copy; without one 96 is used.
void InstallExporters(std::function<int()> pixelsPerInch = nullptr);

} // namespace morvell
