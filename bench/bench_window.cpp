// The reader window against Qt's own text browser, in the same run:
//  * page change: from a queued page link to the new 50 KB page painted in the frame set, against
//    QTextBrowser::setSource of the same text as HTML painted at the same size (goal: <= 0.5);
//  * cold start: `morvell --snapshot` of the sample against a minimal Qt program (window_peer,
//    bench/peers/, linked against Qt Widgets and zlib only) that opens a QMainWindow with a
//    QTextBrowser showing the sample's cover page as HTML and grabs it (goal: <= 1.3x the peer's
//    wall time). The page is the cover as the reader draws it (bench/peers/cover-page.html: its
//    texts, background picture, fonts, sizes, colours and alignment). For reference, a second run
//    of the peer shows only the cover's text as plain paragraphs in one font, which tells what
//    the page itself costs any browser apart from the reader's own work.
// Prints both ratios after Google Benchmark's table. MORVELL_BENCH_NO_COLD_START=1 leaves the cold start out
// (for profiling the page change alone).

#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "objects/TOVKoggetto.h"
#include "pageview/qt/TOVKpage.h"
#include "shell/qt/QtServices.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Manifest.h"
#include "ovkbuild/Templates.h"
#include "text/qt/FontMapping.h"

#include "Prose.h"
#include "RoundTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTextBrowser>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace morvell;
namespace fs = std::filesystem;

constexpr int kWidth = 800, kHeight = 600;
constexpr std::size_t kPageBytes = 50 * 1024;
constexpr int kColdRuns = 21;

fs::path g_dir;
std::string g_ebookPath;
QString g_htmlPaths[2];
double g_frameSetSeconds = 0, g_browserSeconds = 0;

QFont PageFont() {
    // The face and size the page view draws the text in (10 pt Arial): the same glyphs on both sides.
    FontSpec fontSpec;
    fontSpec.size = 10;
    return FontMapping::ToQFont(fontSpec, FontMapping::ScreenDotsPerInch());
}

void MakeInputs() {
    g_dir = fs::temp_directory_path() / "morvell-bench-window";
    fs::create_directories(g_dir);
    ovkbuild::Builder b;
    for (int i = 0; i < 2; ++i) {
        std::string text, html;
        bench::MakePage(kPageBytes, text, html, 1000u + static_cast<unsigned>(i));
        ovkbuild::AddPage(b, "Page " + std::to_string(i), text);
        const fs::path htmlPath = g_dir / ("page" + std::to_string(i) + ".html");
        std::ofstream(htmlPath, std::ios::binary) << html;
        g_htmlPaths[i] = QString::fromStdString(htmlPath.string());
    }
    g_ebookPath = (g_dir / "two-pages.ovk").string();
    b.Write(g_ebookPath);
}

// Whether the frame set went to `page`: the link runs on a later turn of the event loop.
bool WaitForPage(TInsiemeCornici& editor, std::int32_t page) {
    for (int turn = 0; turn < 1000 && editor.MainPageNumber() != page; ++turn) QApplication::processEvents();
    return editor.MainPageNumber() == page;
}

void BM_FrameSetPageChange(benchmark::State& state) {
    TOVKset document;
    document.SetOVKFileName(g_ebookPath);
    TInsiemeCornici editor;
    editor.resize(kWidth, kHeight);
    editor.SetLinkedOVKset(&document);
    editor.SetReadOnly(true);
    editor.show();
    editor.SetMainPageNumber(0);
    QApplication::processEvents();
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::int32_t next = 1;
    // Both pages once, untimed, as the peer reads both files once before.
    for (int warm = 0; warm < 2; ++warm, next ^= 1) {
        editor.QueueLink(editor.MainPageView(), document.Object(TOggettiHel::testoHtml, next));
        WaitForPage(editor, next);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        editor.QueueLink(editor.MainPageView(), document.Object(TOggettiHel::testoHtml, next));
        if (!WaitForPage(editor, next)) {
            state.SkipWithError("the queued link did not change the page");
            return;
        }
        QPainter painter(&target);
        editor.render(&painter);
        next ^= 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_frameSetSeconds = seconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_QTextBrowserSetSource(benchmark::State& state) {
    QTextBrowser browser;
    browser.setFrameShape(QFrame::NoFrame);
    browser.document()->setDefaultFont(PageFont());
    browser.resize(kWidth, kHeight);
    browser.show();
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    int next = 0;
    for (int warm = 0; warm < 2; ++warm, next ^= 1) browser.setSource(QUrl::fromLocalFile(g_htmlPaths[next]));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        browser.setSource(QUrl::fromLocalFile(g_htmlPaths[next]));
        QPainter painter(&target);
        // The whole widget, scroll bar included, as the frame set is painted whole.
        browser.render(&painter);
        next ^= 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_browserSeconds = seconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

BENCHMARK(BM_FrameSetPageChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextBrowserSetSource)->Unit(benchmark::kMillisecond);

// --- cold start ---------------------------------------------------------------------------------

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct RunTime {
    double wall = -1, cpu = 0;
};

// Wall and CPU time of one run of `program`, in seconds; a negative wall time when it failed.
// The runs get a home of their own, so the reader's options (last file, recent files) do not
// carry over.
RunTime TimedRun(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString((g_dir / "home").string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((g_dir / "home/.config").string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((g_dir / "home/.local/share").string()));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return {static_cast<double>(clock.nsecsElapsed()) / 1e9, ChildrenCpuSeconds() - cpuBefore};
}

void ColdStart() {
    const QString buildDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    const QString reader = buildDir + QStringLiteral("/morvell");
    const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/window_peer");
    const QString sample = QStringLiteral(MORVELL_SOURCE_DIR "/samples/welcome.ovk");
    // The cover as drawn, with its background picture from the sample's sources.
    QFile pageTemplate(QStringLiteral(MORVELL_SOURCE_DIR "/bench/peers/cover-page.html"));
    // The cover's text alone: its paragraphs as ovktool reads them.
    QProcess text;
    text.start(buildDir + QStringLiteral("/ovktool"), {QStringLiteral("text"), sample, QStringLiteral("0")});
    if (!QFile::exists(reader) || !QFile::exists(peer) || !QFile::exists(sample) || !pageTemplate.open(QIODevice::ReadOnly) ||
        !text.waitForFinished(30000) || text.exitCode() != 0) {
        std::printf("cold start: skipped (needs %s, %s, ovktool, %s and bench/peers/cover-page.html)\n",
                    reader.toLocal8Bit().constData(), peer.toLocal8Bit().constData(), sample.toLocal8Bit().constData());
        return;
    }
    const QString pagePath = QString::fromStdString((g_dir / "cover-page.html").string());
    const QString textPath = QString::fromStdString((g_dir / "cover.html").string());
    QString html = QStringLiteral("<html><body>");
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n')))
        html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    html += QStringLiteral("</body></html>");
    QFile pageOut(pagePath), textOut(textPath);
    if (!pageOut.open(QIODevice::WriteOnly) || !textOut.open(QIODevice::WriteOnly)) return;
    pageOut.write(pageTemplate.readAll().replace(
        "@PAPER@", QUrl::fromLocalFile(QStringLiteral(MORVELL_SOURCE_DIR "/samples/welcome/paper.jpg")).toEncoded()));
    pageOut.close();
    textOut.write(html.toUtf8());
    textOut.close();

    const QString png = QString::fromStdString((g_dir / "snapshot.png").string());
    std::vector<double> readerWall, pageWall, textWall, readerCpu, pageCpu, textCpu;
    // Alternating, so that all see the same state of the machine; one run each first to fill
    // the file cache.
    for (int run = -1; run < kColdRuns; ++run) {
        const RunTime r = TimedRun(reader, {QStringLiteral("--new-window"), QStringLiteral("--snapshot"), png, sample});
        const RunTime p = TimedRun(peer, {png, pagePath});
        const RunTime t = TimedRun(peer, {png, textPath});
        if (r.wall < 0 || p.wall < 0 || t.wall < 0) {
            std::printf("cold start: a run failed (reader %.3f s, peers %.3f s and %.3f s)\n", r.wall, p.wall, t.wall);
            return;
        }
        if (run < 0) continue;
        readerWall.push_back(r.wall);
        pageWall.push_back(p.wall);
        textWall.push_back(t.wall);
        readerCpu.push_back(r.cpu);
        pageCpu.push_back(p.cpu);
        textCpu.push_back(t.cpu);
    }
    const double reader50 = bench::Median(readerWall), page50 = bench::Median(pageWall), text50 = bench::Median(textWall);
    std::printf("cold start, median of %d: morvell --snapshot %.1f ms (CPU %.1f ms), QMainWindow+QTextBrowser showing "
                "the cover page %.1f ms (CPU %.1f ms)\n",
                kColdRuns, reader50 * 1000, bench::Median(readerCpu) * 1000, page50 * 1000, bench::Median(pageCpu) * 1000);
    std::printf("cold start ratio (morvell / peer): %.3f  (goal <= 1.3)\n", reader50 / page50);
    std::printf("cold start, reference: QMainWindow+QTextBrowser showing the cover's text alone as plain paragraphs "
                "%.1f ms (CPU %.1f ms)\n",
                text50 * 1000, bench::Median(textCpu) * 1000);
    std::printf("cold start ratio (morvell / peer showing the text alone): %.3f  (for reference)\n", reader50 / text50);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    morvell::InstallQtServices(false);
    MakeInputs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_frameSetSeconds > 0 && g_browserSeconds > 0)
        std::printf("page change ratio (frame set / QTextBrowser::setSource): %.3f  (goal <= 0.5)\n",
                    g_frameSetSeconds / g_browserSeconds);
    if (!std::getenv("MORVELL_BENCH_NO_COLD_START")) ColdStart();
    return 0;
}
