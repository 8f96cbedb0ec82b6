#pragma once
// PDF files read back with poppler's command-line tools (pdfinfo, pdftotext, pdftoppm).

#include <cstdint>
#include <filesystem>
#include <string>

namespace morvell::test {

// The standard output of a shell command line (test-made, quoted paths only).
std::string Capture(const std::string& command);
// Pages of the PDF; -1 when pdfinfo cannot read it.
int PdfPages(const std::filesystem::path& pdf);
std::string PdfText(const std::filesystem::path& pdf);

} // namespace morvell::test
