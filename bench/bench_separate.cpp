// A separate window against the main window's frame set, in the same run: from a clicked link to
// the first paint of a 50 KB page,
//  * in a new separate window (a "<<<new" link: the window is made, laid out and painted), against
//  * the same page shown in the main window's frame set by a page link (goal: at most 1.5x).
// A separate window is a whole window, but it reads nothing the document already holds.
// Prints the ratio after Google Benchmark's table.

#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Manifest.h"
#include "pageview/qt/TOVKpage.h"
#include "services/qt/TFseparato.h"
#include "shell/qt/QtServices.h"
#include "shell/qt/SeparateWindows.h"
#include "shell/qt/TMainForm.h"

#include "Prose.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace morvell;
namespace fs = std::filesystem;

constexpr std::size_t kPageBytes = 50 * 1024;

fs::path g_dir;
std::unique_ptr<TMainForm> g_form;

void MakeInputs() {
    g_dir = fs::temp_directory_path() / "morvell-bench-separate";
    fs::remove_all(g_dir);
    fs::create_directories(g_dir);
    // The reader keeps its options and data in the bench's folder, not the user's.
    setenv("MORVELL_CONFIG_DIR", (g_dir / "config").c_str(), 1);
    setenv("MORVELL_DATA_DIR", (g_dir / "data").c_str(), 1);
    std::string text[2], html;
    for (int i = 0; i < 2; ++i) bench::MakePage(kPageBytes, text[i], html, 3000u + static_cast<unsigned>(i));
    // Page 0 is the cover; pages 1 and 2 are the 50 KB pages; the special link opens page 1 in a new window.
    const nlohmann::json manifest = {
        {"charSet", "windows-1252"},
        {"records",
         {{"testoHtml",
           {{{"template", "page"}, {"title", "Cover"}, {"text", "<Z S0 >cover"}},
            {{"template", "page"}, {"title", "First"}, {"text", text[0]}},
            {{"template", "page"}, {"title", "Second"}, {"text", text[1]}}}},
          {"speclink", {{{"template", "speclink"}, {"subKind", 1}, {"target", 1}, {"mode", 3}}}}}}};
    const fs::path book = g_dir / "book.ovk";
    ovkbuild::BuildFromManifest(manifest, g_dir).Write(book);
    g_form = std::make_unique<TMainForm>(StartupRequest{{book.string()}, g_dir.string(), g_dir.string(), false});
    g_form->SetNeverOnScreen(true);
    g_form->resize(900, 700);
    g_form->show();
    g_form->FirstShow();
    QApplication::processEvents();
}

void PaintInto(QWidget& widget) {
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    widget.render(&painter);
}

void DropWindows(SeparateWindows& windows) {
    for (TFseparato* window : windows.Windows()) window->close();
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_SeparateWindow(benchmark::State& state) {
    auto* windows = g_form->findChild<SeparateWindows*>();
    TOVKoggetto* link = g_form->Document()->Object(TOggettiHel::speclink, 0);
    TInsiemeCornici* editor = g_form->Editor();
    for (auto _ : state) {
        emit editor->MainPageView()->linkClicked(link, 0);
        // The link runs on a later turn of the event loop.
        for (int turn = 0; turn < 1000 && windows->Windows().empty(); ++turn) QApplication::processEvents();
        if (windows->Windows().empty()) {
            state.SkipWithError("the link opened no window");
            return;
        }
        TFseparato* window = windows->Windows().front();
        if (window->FrameSet()->MainPageNumber() != 1) {
            state.SkipWithError("the window does not show the page");
            return;
        }
        PaintInto(*window->FrameSet());
        state.PauseTiming();
        DropWindows(*windows);
        state.ResumeTiming();
    }
}

void BM_MainFrameSet(benchmark::State& state) {
    TInsiemeCornici* editor = g_form->Editor();
    TOVKset* document = g_form->Document();
    std::int32_t next = 1;
    for (auto _ : state) {
        editor->QueueLink(editor->MainPageView(), document->Object(TOggettiHel::testoHtml, next));
        for (int turn = 0; turn < 1000 && editor->MainPageNumber() != next; ++turn) QApplication::processEvents();
        if (editor->MainPageNumber() != next) {
            state.SkipWithError("the link did not change the page");
            return;
        }
        PaintInto(*editor);
        next = 3 - next; // the two 50 KB pages in turn
    }
}

BENCHMARK(BM_SeparateWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainFrameSet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallQtServices(false);
    MakeInputs();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = bench::RatioReporter::Of(reporter.m_seconds, "BM_SeparateWindow");
    const double peer = bench::RatioReporter::Of(reporter.m_seconds, "BM_MainFrameSet");
    if (ours > 0 && peer > 0)
        std::printf("separate window ratio (link to first paint in a new window / in the main frame set), "
                    "50 KB page: %.3f  (goal <= 1.5)\n",
                    ours / peer);
    g_form.reset();
    fs::remove_all(g_dir);
    return 0;
}
