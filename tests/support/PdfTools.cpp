/*
 * Reads PDFs back through poppler's command-line tools. The output comes through popen, and
 * PdfPages takes the number from the "Pages:" line.
 */
#include "support/PdfTools.h"

#include <cstdio>
#include <regex>

namespace morvell::test {

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads until fread returns 0, at the end of the output or on error.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

int PdfPages(const std::filesystem::path& pdf) {
    std::smatch m;
    const std::string info = Capture("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

std::string PdfText(const std::filesystem::path& pdf) { return Capture("pdftotext '" + pdf.string() + "' -"); }

} // namespace morvell::test
