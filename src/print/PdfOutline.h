#pragma once
// Finishing touches on PDF files the printer wrote: joining the files of several print jobs
// into one, an outline (bookmarks) that mirrors the ebook's chapter tree, and clickable links
// between its pages. Qt's PDF writer makes neither, so these go through qpdf.

#include <string>
#include <vector>

namespace morvell {

struct PdfOutlineEntry {
    std::string title; // UTF-8
    int sheet = -1;    // 0-based sheet it opens; -1: a chapter without a page of its own
    std::vector<PdfOutlineEntry> children;
};

struct PdfLink {
    int sheet = 0;       // the sheet the link is on, 0-based
    double left = 0;     // its area, in points from the sheet's top-left corner
    double top = 0;
    double right = 0;
    double bottom = 0;
    int targetSheet = 0; // the sheet it opens
};

// Writes the pages of `parts`, in order, into `out` (which may be one of the parts).
bool JoinPdfFiles(const std::vector<std::string>& parts, const std::string& out, std::string& error);

// Adds the outline and the links to the PDF at `path`, in place. Entries and links that name a
// sheet the file does not have are left out.
bool AddPdfOutline(const std::string& path, const std::vector<PdfOutlineEntry>& outline,
                   const std::vector<PdfLink>& links, std::string& error);

} // namespace morvell
