// ovktool slices|print|pdf: the print layout of a page cut into sheets, and printing pages
// through the reader's own print path into a PDF file.
#include "PageText.h"
#include "Verbs.h"

#include "document/ChapterTree.h"
#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "print/PdfOutline.h"
#include "print/PrintJob.h"
#include "print/TOVKpageP.h"
#include "print/qt/QtPrintDevice.h"
#include "text/qt/QtMeasurer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <nlohmann/json.hpp>

#include <iostream>
#include <map>
#include <memory>

namespace ovktool {

namespace {

using namespace morvell;

// Upper bounds for --sheet-width and --sheet-height, and for --dpi.
constexpr int kMaxSheetSide = 1000000;
constexpr int kMaxDpi = 4800;
// PDF output is printed at this resolution: the reader's layout measures text in printer
// pixels, and 600 per inch keeps glyph positions exact without making pictures huge.
constexpr int kPdfResolution = 600;

// Returns false when args[i] is not this option, so the caller tries the next one. Once the name
// matches, the value slot is always consumed. A missing or out-of-range value prints a message and
// sets bad without stopping the loop, so every bad option is reported before exit 2. A parsed
// value is stored even when out of range.
bool IntOption(const Args& args, std::size_t& i, const char* name, long long min, long long max, long long& value,
               bool& bad) {
    if (args[i] != name) return false;
    const auto v = i + 1 < args.size() ? ParseInteger(args[i + 1]) : std::nullopt;
    if (!v || *v < min || *v > max) {
        std::cerr << "ovktool: " << name << " needs a whole number from " << min << " to " << max << "\n";
        bad = true;
    }
    ++i;
    if (v) value = *v;
    return true;
}

int RunSlices(const Args& args) {
    if (args.size() < 2) return UsageError("slices");
    // -1 marks a sheet side that was not given; --dpi defaults to kScreenDotsPerInch.
    long long width = -1, height = -1, dpi = kScreenDotsPerInch;
    bool fixed = false, bad = false;
    // Options start at index 2, after FILE and PAGE.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (IntOption(args, i, "--sheet-width", 1, kMaxSheetSide, width, bad)) continue;
        if (IntOption(args, i, "--sheet-height", 1, kMaxSheetSide, height, bad)) continue;
        if (IntOption(args, i, "--dpi", 1, kMaxDpi, dpi, bad)) continue;
        // --metrics takes only "fixed" or "screen"; any other value, or any unknown argument, is a
        // usage error.
        if (args[i] == "--metrics" && i + 1 < args.size() && (args[i + 1] == "fixed" || args[i + 1] == "screen")) {
            fixed = args[++i] == "fixed";
            continue;
        }
        return UsageError("slices");
    }
    // Range errors give exit 2 only after all options are read. A missing width or height is a
    // usage error.
    if (bad) return 2;
    if (width < 0 || height < 0) return UsageError("slices");
    int exitCode = 0;
    auto open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<Measurer> measurer;
    // Fixed metrics need no GUI. Screen metrics start one and measure text in the ebook's code
    // page at the given resolution.
    if (fixed) {
        measurer = std::make_unique<FixedMetrics>();
    } else {
        app = StartGui();
        measurer = std::make_unique<QtMeasurer>(open->charSet, static_cast<int>(dpi));
    }
    // The sheet is the printable area itself: no margins, the given resolution.
    const double mmPerPixel = 25.4 / static_cast<double>(dpi);
    // Example: at 96 dpi one pixel is 25.4 / 96 ≈ 0.2646 mm, so a sheet 794 pixels wide is about
    // 210 mm.
    const PrinterPage page{static_cast<int>(width), static_cast<int>(height), width * mmPerPixel,
                           height * mmPerPixel};
    const PrintMetrics metrics = ComputePrintMetrics(page, {0, 0, 0, 0}, kDefaultImageScale);
    TOVKpageP driver(*open->document, *measurer, metrics, PrintOptions{});
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // If Prepare fails, an empty array is still printed and the exit code is 0.
    if (driver.Prepare(*open->page)) {
        const auto& result = driver.Slices();
        for (std::size_t n = 0; n < result.slices.size(); ++n) {
            const PrintSlice& s = result.slices[n];
            // Sheets are numbered from 1.
            out.push_back({{"sheet", n + 1}, {"top", s.top}, {"bottom", s.bottom}, {"paragraphs", s.paragraphs}});
        }
        // Only a warning: the sheets that were cut are still printed as JSON.
        if (result.truncated)
            std::cerr << "ovktool: the page needs more than " << kMaxSheetsPerPage
                      << " sheets; the rest is left out\n";
    }
    std::cout << out.dump() << "\n";
    return 0;
}

// The options shared by print and pdf. pagesGiven separates an absent --pages from any text given
// to it. allInOne prints all pages as one job.
struct PrintRequest {
    std::string file;
    std::string pdf;
    std::string pages;
    bool pagesGiven = false;
    // All three flags start off and the image scale at its default.
    PrintOptions options{false, false, false, kDefaultImageScale};
    bool allInOne = false;
};

// Prints the pages into the PDF through the reader's print path and reports the sheets.
int PrintToPdf(const PrintRequest& request, bool outline) {
    int exitCode = 0;
    auto app = StartGui();
    std::unique_ptr<TOVKset> document = OpenEbookFile(request.file, exitCode);
    if (!document) return exitCode;
    std::vector<int> pages;
    if (request.pagesGiven) {
        std::string error;
        // The list is parsed against the ebook; any error text makes the verb exit 2.
        pages = ParsePageList(request.pages, *document, error);
        if (!error.empty()) {
            std::cerr << "ovktool: " << error << "\n";
            return 2;
        }
    } else {
        // Without --pages, every page is printed in the order AllPagesInOrder gives.
        pages = AllPagesInOrder(*document);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(kPdfResolution);
    // A4 portrait at kPdfResolution with zero margins.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer.setOutputFileName(QString::fromStdString(request.pdf));
    QtPrintDevice device(printer, document->CharSet());
    PrintJob job(*document, device, PrintMargins{}, request.options);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // pdf always prints one job, because outline is true for it; print does so only with
    // --allinone.
    const bool oneJob = request.allInOne || outline;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        TOVKoggetto* page = document->Object(TOggettiHel::testoHtml, pages[i]);
        const bool first = i == 0, last = i + 1 == pages.size();
        // The two flags are true for every page when each page is its own job. In one job, the
        // first is true only for the first page and the second only for the last: three pages give
        // (true,false), (false,false), (false,true).
        if (!job.PrintPage(page, !oneJob || first, !oneJob || last)) {
            std::cerr << "ovktool: printing page " << pages[i] << " failed: " << job.Error() << "\n";
            return 1;
        }
        // Each page's entry records how many sheets it took.
        list.push_back({{"page", pages[i]}, {"sheets", job.SheetsOfLastPage()}});
    }
    // The PDF is finished before the outline is added to the written file.
    if (!device.Finish()) {
        std::cerr << "ovktool: " << device.LastError() << "\n";
        return 1;
    }
    // The outline is built only for pdf, and only when some page was printed.
    if (outline && !pages.empty()) {
        std::map<int, int> sheetOf;
        // Maps a page index to the sheet it starts on; emplace keeps the first start of a page
        // printed twice.
        for (const auto& [page, sheet] : device.PageStarts()) sheetOf.emplace(page, sheet);
        TOVKOutline tree;
        tree.SetLinkedOVKset(document.get());
        tree.Reload();
        const std::string charSet = document->CharSet();
        // A chapter opens at the first of its pages that was printed.
        std::function<PdfOutlineEntry(const TOVKOutlineNode&)> entryOf = [&](const TOVKOutlineNode& node) {
            PdfOutlineEntry entry;
            entry.title = CodePage::ToUtf8(node.Caption(), charSet);
            if (const TOVKoggetto* object = tree.ObjectOf(node))
                if (auto it = sheetOf.find(object->Index()); it != sheetOf.end()) entry.sheet = it->second;
            for (const auto& child : node.Children()) {
                entry.children.push_back(entryOf(*child));
                if (entry.sheet < 0) entry.sheet = entry.children.back().sheet;
            }
            return entry;
        };
        std::vector<PdfOutlineEntry> entries;
        for (const auto& node : tree.TopLevel()) {
            // The ebook itself is the tree's root: its chapters and pages make the outline.
            if (node->Kind() == TOVKNodeKind::Root)
                for (const auto& child : node->Children()) entries.push_back(entryOf(*child));
            else
                entries.push_back(entryOf(*node));
        }
        tree.SetLinkedOVKset(nullptr);
        std::vector<PdfLink> links;
        // Device pixels to PDF points: at 600 dpi one pixel is 0.12 pt, so a left edge at 600
        // pixels becomes 72 pt.
        const double toPoints = 72.0 / device.Resolution();
        // A link is kept only when its target page was printed; it then points at that page's
        // first sheet.
        for (const auto& link : device.Links())
            if (auto it = sheetOf.find(link.targetPage); it != sheetOf.end())
                links.push_back({link.sheet, link.area.left * toPoints, link.area.top * toPoints,
                                 link.area.right * toPoints, link.area.bottom * toPoints, it->second});
        std::string error;
        // The outline and links are added to the PDF already written at request.pdf.
        if (!AddPdfOutline(request.pdf, entries, links, error)) {
            std::cerr << "ovktool: cannot add the outline: " << error << "\n";
            return 1;
        }
    }
    nlohmann::ordered_json out;
    // Output is {sheets, pages}, with the total sheet count across all pages.
    out["sheets"] = job.TotalSheets();
    out["pages"] = list;
    std::cout << out.dump() << "\n";
    return 0;
}

int RunPrint(const Args& args) {
    PrintRequest r;
    // The first argument not starting with "--" is FILE. A second one, an unknown option, or an
    // option missing its value is a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--pages" && hasValue) {
            r.pages = args[++i];
            r.pagesGiven = true;
        } else if (a == "--pdf" && hasValue) {
            r.pdf = args[++i];
        } else if (a == "--scale" && hasValue) {
            const auto s = ParseInteger(args[++i]);
            if (!s) {
                std::cerr << "ovktool: --scale needs a whole number (" << kMinImageScale << " to " << kMaxImageScale
                          << ")\n";
                return 2;
            }
            // A parsed number is passed through ClampImageScale instead of being refused; only a
            // non-number gives exit 2.
            r.options.imageScale = ClampImageScale(*s);
        } else if (a == "--black") {
            r.options.textAsBlack = true;
        } else if (a == "--backgrounds") {
            r.options.pageBackground = true;
        } else if (a == "--table-backgrounds") {
            r.options.tableBackgrounds = true;
        } else if (a == "--allinone") {
            r.allInOne = true;
        } else if (r.file.empty() && !a.starts_with("--")) {
            r.file = a;
        } else {
            return UsageError("print");
        }
    }
    // FILE, --pdf and --pages are all required.
    if (r.file.empty() || r.pdf.empty() || !r.pagesGiven) return UsageError("print");
    return PrintToPdf(r, false);
}

int RunPdf(const Args& args) {
    PrintRequest r;
    // pdf always prints one job and adds an outline.
    r.allInOne = true;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pages" && i + 1 < args.size()) {
            r.pages = args[++i];
            r.pagesGiven = true;
        } else if (!args[i].starts_with("--")) {
            positional.push_back(args[i]);
        } else {
            return UsageError("pdf");
        }
    }
    // Exactly two positionals, FILE and OUT.pdf, in that order.
    if (positional.size() != 2) return UsageError("pdf");
    r.file = positional[0];
    r.pdf = positional[1];
    return PrintToPdf(r, true);
}

VerbRegistrar g_slices({"slices", "slices FILE PAGE --sheet-width W --sheet-height H [--dpi D] [--metrics fixed|screen]",
                        "the page's print layout cut into sheets of W x H printer pixels at D per inch (default "
                        "96) as JSON: [{sheet, top, bottom, paragraphs}]",
                        RunSlices});
VerbRegistrar g_print({"print",
                       "print FILE --pages LIST --pdf OUT.pdf [--scale S] [--black] [--backgrounds] "
                       "[--table-backgrounds] [--allinone]",
                       "prints the pages (\"0,3-5\") through the print path into a PDF; prints {sheets, pages}",
                       RunPrint});
VerbRegistrar g_pdf({"pdf", "pdf FILE OUT.pdf [--pages LIST]",
                     "the whole ebook (chapter-tree order, then the other pages) as one PDF with an outline and "
                     "page links; prints {sheets, pages}",
                     RunPdf});

} // namespace

} // namespace ovktool
