// Scrolling a 1 MB page: painting one 800 x 600 viewport at 20 scroll positions, in the page
// view and in a QTextEdit showing the same text as HTML, in the same run; and the time from
// SetPage to the first paint for the sample's longest page. Prints the ratio (page view over
// QTextEdit).
//
// The two sides are timed in blocks of passes taken in turn, round after round, and the ratio
// compares the medians: a moment of another program's load then falls on one block of one side,
// not on the whole of one side. A block is several passes, so that each side paints with its
// own pictures and glyphs in the caches, as a reader scrolling one page does.

#include "document/TOVKset.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "shell/qt/QtServices.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Manifest.h"
#include "ovkbuild/Templates.h"
#include "text/qt/FontMapping.h"

#include "Prose.h"
#include "RoundTiming.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace morvell;

constexpr int kWidth = 800, kHeight = 600, kPositions = 20;
constexpr std::size_t kPageBytes = 1 << 20;

std::string g_bigPath, g_html, g_samplePath;
double g_viewSeconds = 0, g_editSeconds = 0, g_coldFirstPaint = 0;
double g_viewFirstPass = 0, g_editFirstPass = 0;

void MakeInputs() {
    const auto dir = std::filesystem::temp_directory_path() / "morvell-bench-scroll";
    std::filesystem::create_directories(dir);
    std::string text, html;
    bench::MakePage(kPageBytes, text, html);
    ovkbuild::Builder b;
    ovkbuild::AddPage(b, "Big", text);
    g_bigPath = (dir / "big.ovk").string();
    b.Write(g_bigPath);
    g_html = html;
    g_samplePath = (dir / "welcome.ovk").string();
    ovkbuild::BuildFromManifestFile(std::string(MORVELL_SOURCE_DIR) + "/samples/welcome/manifest.json")
        .Write(g_samplePath);
}

// Paints the viewport at evenly spread positions of the vertical bar. Each pass starts at
// another fraction of the spacing (golden-ratio steps), so the passes spread over the whole
// page instead of painting the same 20 viewports again and again.
void PaintPositions(QAbstractScrollArea& area, QImage& target, int pass) {
    QScrollBar* bar = area.verticalScrollBar();
    const double shift = std::fmod(pass * 0.6180339887, 1.0);
    for (int i = 0; i < kPositions; ++i) {
        bar->setValue(static_cast<int>(bar->maximum() * ((i + shift) / kPositions)));
        QPainter painter(&target);
        area.viewport()->render(&painter);
    }
}

// The warm-up pass, timed: the first time each side paints this text, with no word of it
// drawn before (the page view makes most of its word images in this pass). With
// MORVELL_BENCH_SNAPSHOTS set to a folder, the last viewport of this pass is saved there as
// <name>.png: the same pass on both sides, to see that both show the same text.
double FirstPass(QAbstractScrollArea& area, QImage& target, const char* name) {
    const double seconds = bench::Timed([&] { PaintPositions(area, target, 0); }).wall;
    if (const char* dir = std::getenv("MORVELL_BENCH_SNAPSHOTS"))
        target.save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    return seconds;
}

// The page view showing the 1 MB page, and the QTextEdit showing it as HTML, laid out and
// shown at the same size.
struct PageViewSide {
    TOVKset document;
    TOVKpage view;
    PageViewSide() {
        document.SetOVKFileName(g_bigPath);
        view.SetDocument(&document);
        view.SetReadOnly(true);
        view.resize(kWidth, kHeight);
        view.show();
        view.SetPage(dynamic_cast<TOVKtesto*>(document.Object(TOggettiHel::testoHtml, 0)));
        QApplication::processEvents();
    }
};

struct TextEditSide {
    QTextEdit edit;
    TextEditSide() {
        edit.setReadOnly(true);
        // The page view has no frame: the same 786 x 600 viewport on both sides.
        edit.setFrameShape(QFrame::NoFrame);
        edit.resize(kWidth, kHeight);
        // The page's text in the face and size the page view draws it with (10 pt Arial), not
        // the platform's default font: the same glyphs to blit on both sides.
        FontSpec fontSpec;
        fontSpec.size = 10;
        edit.document()->setDefaultFont(FontMapping::ToQFont(fontSpec, FontMapping::ScreenDotsPerInch()));
        edit.setHtml(QString::fromStdString(g_html));
        edit.show();
        QApplication::processEvents();
        // QTextEdit lays a long document out lazily while it paints: finish that before timing,
        // as the page view finished its layout in SetPage.
        edit.document()->documentLayout()->documentSize();
        edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
};

constexpr int kRounds = 9, kPassesPerBlock = 8;

void ScrollRatio() {
    PageViewSide view;
    TextEditSide edit;
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // The warm-up passes: the first paints of this text in the program, page view first.
    g_viewFirstPass = FirstPass(view.view, target, "page-view");
    g_editFirstPass = FirstPass(edit.edit, target, "qtextedit");
    std::vector<double> viewBlocks, editBlocks;
    int pass = 1; // pass 0 was the warm-up
    auto block = [&](QAbstractScrollArea& area) {
        const int first = pass;
        pass += kPassesPerBlock;
        return bench::Timed([&] {
                   for (int p = first; p < first + kPassesPerBlock; ++p) PaintPositions(area, target, p);
               }).wall /
               kPassesPerBlock;
    };
    for (int round = 0; round < kRounds; ++round) {
        // Each side goes first in every other round.
        if (round % 2 == 0) {
            viewBlocks.push_back(block(view.view));
            editBlocks.push_back(block(edit.edit));
        } else {
            editBlocks.push_back(block(edit.edit));
            viewBlocks.push_back(block(view.view));
        }
    }
    g_viewSeconds = bench::Median(viewBlocks);
    g_editSeconds = bench::Median(editBlocks);
}

// The longest page of the sample, from SetPage to its first paint.
struct SamplePage {
    TOVKset document;
    TOVKtesto* longest = nullptr;
    TOVKpage view;
    QImage target{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    SamplePage() {
        document.SetOVKFileName(g_samplePath);
        for (int i = 0; i < document.PageCount(); ++i) {
            auto* p = dynamic_cast<TOVKtesto*>(document.Object(TOggettiHel::testoHtml, i));
            if (p && (!longest || p->DataBytes().size() > longest->DataBytes().size())) longest = p;
        }
        view.SetDocument(&document);
        view.SetReadOnly(true);
        view.resize(kWidth, kHeight);
        view.show();
    }
    void ShowAndPaint() {
        view.Clear();
        view.SetPage(longest);
        QPainter painter(&target);
        view.viewport()->render(&painter);
    }
};

// The first time in the program, before any word of the page was measured or drawn: main()
// calls it before anything else paints.
void ColdFirstPaint() {
    SamplePage page;
    g_coldFirstPaint = bench::Timed([&] { page.ShowAndPaint(); }).wall;
}

void BM_SetPageToFirstPaint(benchmark::State& state) {
    SamplePage page;
    for (auto _ : state) page.ShowAndPaint();
}

BENCHMARK(BM_SetPageToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    morvell::InstallQtServices(false);
    MakeInputs();
    benchmark::Initialize(&argc, argv);
    // First the figures that need text never drawn before in this program.
    ColdFirstPaint();
    ScrollRatio();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_editSeconds > 0 && g_viewSeconds > 0) {
        std::printf("scroll, median of %d blocks of %d passes in turn: page view %.2f ms, QTextEdit %.2f ms a pass\n",
                    kRounds, kPassesPerBlock, g_viewSeconds * 1000, g_editSeconds * 1000);
        std::printf("scroll paint ratio (page view / QTextEdit): %.3f  (goal <= 0.5)\n",
                    g_viewSeconds / g_editSeconds);
    }
    if (g_editFirstPass > 0 && g_viewFirstPass > 0)
        std::printf("first pass, nothing drawn before: page view %.1f ms, QTextEdit %.1f ms, ratio %.3f\n",
                    g_viewFirstPass * 1000, g_editFirstPass * 1000, g_viewFirstPass / g_editFirstPass);
    if (g_coldFirstPaint > 0)
        std::printf("SetPage to first paint, first time in the program: %.2f ms\n", g_coldFirstPaint * 1000);
    return 0;
}
