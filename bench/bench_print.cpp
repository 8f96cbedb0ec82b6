// Printing against Qt's rich-text printing, in the same run: 200 pages of prose printed into a
// PDF through the reader's print path (layout at printer resolution, sheets, one job), against
// QTextDocument::print of the same paragraphs as HTML (each page starting a new sheet) to a
// PDF QPrinter set up the same way, its HTML parsing included as ours includes reading the
// pages. Goal: at most 0.5 of the peer's time. The ebook is written into a fresh folder below
// $TMPDIR, removed at the end.
#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "print/PrintJob.h"
#include "print/qt/QtPrintDevice.h"
#include "Prose.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using bench::RatioReporter;

// These sizes drive both sides alike: 200 pages of 12 paragraphs of 45 words, 108 000 words
// printed by each side from the same words.
constexpr int kPages = 200;
constexpr int kParagraphsPerPage = 12;
constexpr int kWordsPerParagraph = 45;

// Filled once by MakeInputs before any benchmark runs, then only read. g_document is opened once
// and shared by every iteration of BM_MorvellPrint.
fs::path g_dir;
std::string g_ebook;
QString g_html;
std::unique_ptr<morvell::TOVKset> g_document;

void MakeInputs() {
    // The process id in the folder name keeps two runs at the same time from writing into one
    // folder.
    g_dir = fs::temp_directory_path() / ("morvell-bench-print-" + std::to_string(::getpid()));
    fs::create_directories(g_dir);
    bench::Prose prose;
    ovkbuild::Builder b;
    std::string html = "<html><body>";
    for (int page = 0; page < kPages; ++page) {
        std::string text;
        // Every page after the first starts on a new sheet, as each ebook page does on our side.
        // The first page needs no break.
        html += page == 0 ? "<div>" : "<div style=\"page-break-before: always\">";
        for (int p = 0; p < kParagraphsPerPage; ++p) {
            std::string words;
            // The words are joined by single spaces. The empty string for w == 0 leaves no leading
            // space.
            for (int w = 0; w < kWordsPerParagraph; ++w) words += (w ? " " : "") + prose.Word();
            text += "<Z S0 >" + words + ".";
            html += "<p>" + words + ".</p>";
        }
        html += "</div>";
        // The page's stream is handed over with a zero byte appended after its last paragraph.
        ovkbuild::AddPage(b, "Page " + std::to_string(page), text + '\0');
    }
    g_html = QString::fromStdString(html + "</body></html>");
    g_ebook = (g_dir / "print.ovk").string();
    b.Write(g_ebook);
    g_document = std::make_unique<morvell::TOVKset>();
    // A document that does not open ends the whole program with status 1, since both benchmarks
    // need it.
    if (!g_document->SetOVKFileName(g_ebook)) {
        std::fprintf(stderr, "bench_print: cannot open %s\n", g_ebook.c_str());
        std::exit(1);
    }
}

// Both sides print with this one setup: PDF, 600 dpi, A4 portrait, 10 mm margins. Each writes its
// own file in g_dir, so main can compare the two sizes.
void SetUp(QPrinter& printer, const std::string& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    printer.setOutputFileName(QString::fromStdString((g_dir / file).string()));
}

void BM_MorvellPrint(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh printer, device and job in every iteration, so the setup and the writing of a
        // whole PDF are timed each time.
        QPrinter printer(QPrinter::HighResolution);
        SetUp(printer, "morvell.pdf");
        morvell::QtPrintDevice device(printer, g_document->CharSet());
        morvell::PrintJob job(*g_document, device, morvell::PrintMargins{}, {});
        // The second and third arguments of PrintPage are true on page 0 and on page 199, so one
        // job spans all 200 pages. A failed page marks the run as an error but the loop still goes
        // on.
        for (int page = 0; page < kPages; ++page)
            if (!job.PrintPage(g_document->Object(morvell::TOggettiHel::testoHtml, page), page == 0,
                               page == kPages - 1))
                state.SkipWithError("printing failed");
        state.counters["sheets"] = job.TotalSheets();
    }
}
// With real time the iteration count and the reported times follow the wall clock. The ratio
// compares those times.
BENCHMARK(BM_MorvellPrint)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_QTextDocumentPrint(benchmark::State& state) {
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        SetUp(printer, "qt.pdf");
        // The HTML is parsed again in every iteration.
        QTextDocument document;
        document.setHtml(g_html);
        document.print(&printer);
        state.counters["sheets"] = document.pageCount();
    }
}
BENCHMARK(BM_QTextDocumentPrint)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MakeInputs();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Of looks up a benchmark's seconds by name. A ratio is printed only when both sides have a
    // time, and the CPU ratio shows 0 when the peer has no CPU time.
    const double ours = RatioReporter::Of(reporter.m_seconds, "BM_MorvellPrint");
    const double peer = RatioReporter::Of(reporter.m_seconds, "BM_QTextDocumentPrint");
    const double oursCpu = RatioReporter::Of(reporter.m_cpu, "BM_MorvellPrint");
    const double peerCpu = RatioReporter::Of(reporter.m_cpu, "BM_QTextDocumentPrint");
    if (ours > 0 && peer > 0)
        std::printf("print ratio (Morvell print path / QTextDocument::print), 200 pages to PDF: %.3f  (goal <= 0.5); "
                    "CPU time ratio %.3f\n",
                    ours / peer, peerCpu > 0 ? oursCpu / peerCpu : 0.0);
    std::error_code ec;
    const auto ourBytes = fs::file_size(g_dir / "morvell.pdf", ec), peerBytes = fs::file_size(g_dir / "qt.pdf", ec);
    if (!ec) std::printf("PDF sizes: Morvell %ju bytes, QTextDocument %ju bytes\n", static_cast<std::uintmax_t>(ourBytes),
                         static_cast<std::uintmax_t>(peerBytes));
    // The document opened from g_dir is released before the folder is deleted.
    g_document.reset();
    fs::remove_all(g_dir);
    return 0;
}
