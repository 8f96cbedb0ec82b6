// A separate window against the main window's frame set, in the same run: from a clicked link to
// the first paint of a 50 KB page,
//  * in a new separate window (a "<<<new" link: the window is made, laid out and painted whole), against
//  * the same page shown in the main window's frame set by a page link (goal: at most 1.5x).
// A separate window is a whole window, but it reads nothing the document already holds.
//
// The two are taken in turn in one loop, each timed with a steady clock from the click until the
// window system's paint of the page has returned, so that both meet the machine in the same state:
// on a shared machine the load changes from one second to the next, and two benchmarks run one
// after the other compared two different machines. What one side leaves behind (the closed
// window, the main window's other work) is settled between the samples and counted on neither
// side. The ratio is that of the medians of many samples on each side. Sharing the machine only
// ever adds time to a sample (the process waits for a core); on a busy machine it adds to a third
// of them or more, so `kQuantile` may be lowered to look past those waits when profiling. The
// table also gives the process's CPU time, which the machine's load does not change.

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
#include "text/qt/TOVKbox.h"

#include "Prose.h"

#include <QApplication>
#include <QEvent>
#include <QString>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace morvell;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPageBytes = 50 * 1024;
// Pairs taken before the samples: the first windows fill the program's caches (fonts, pictures).
constexpr int kWarmUpPairs = 8;
constexpr int kSamplePairs = 300;
// The share of the samples below the figure a side is given.
constexpr double kQuantile = 0.5;

fs::path g_dir;
std::unique_ptr<TMainForm> g_form;
std::vector<double> g_separate, g_frameSet;       // milliseconds, one per pair
std::vector<double> g_separateCpu, g_frameSetCpu; // the process's CPU time in them

// The offscreen platform the benchmark runs on says at every new window that it cannot raise it
// or pass its size hints on, where a desktop's window system can. Writing those lines to a
// terminal or a pipe is no part of opening a window, and on a busy machine the separate side
// waited on it.
QtMessageHandler g_previousHandler = nullptr;

void WithoutPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support "))) return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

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
    g_form =
        std::make_unique<TMainForm>(StartupRequest{{book.string()}, g_dir.string(), g_dir.string(), false});
    g_form->SetNeverOnScreen(true);
    g_form->resize(900, 700);
    g_form->show();
    g_form->FirstShow();
    QApplication::processEvents();
}

// Notes the windows whose page text was painted by the window system since the last Clear.
class PaintWatch : public QObject {
public:
    void Clear() { m_painted.clear(); }
    bool Painted(const QWidget* window) const {
        return std::find(m_painted.begin(), m_painted.end(), window) != m_painted.end();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* box = qobject_cast<TOVKbox*>(watched)) m_painted.push_back(box->window());
        return false;
    }

private:
    std::vector<const QWidget*> m_painted;
};

PaintWatch* g_watch = nullptr;

// Runs the event loop until `done` holds; false when it never does.
template <typename Done> bool RunUntil(Done done) {
    for (int turn = 0; turn < 1000; ++turn) {
        if (done()) return true;
        QApplication::processEvents();
    }
    return done();
}

// Lets everything the last side left behind happen outside the samples: closed windows are
// destroyed, pending paints and posted events run.
void Settle() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A sample's wall time from the click, and the process's CPU time in it; a negative wall time
// when the side did not show the page.
struct Sample {
    double wall = -1, cpu = 0;
};

class SampleClock {
public:
    SampleClock() : m_start(Clock::now()), m_cpu(CpuMilliseconds()) {}
    Sample Stop(bool shown) const {
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
        return {shown ? wall : -1, CpuMilliseconds() - m_cpu};
    }

private:
    Clock::time_point m_start;
    double m_cpu;
};

// A "<<<new" link clicked in the main page, until the new window's first paint has returned.
Sample OpenSeparateWindow(SeparateWindows& windows, TOVKoggetto* link, TInsiemeCornici& editor) {
    g_watch->Clear();
    const SampleClock clock;
    emit editor.MainPageView()->linkClicked(link, 0);
    TFseparato* window = nullptr;
    const bool painted = RunUntil([&] {
        if (!window && !windows.Windows().empty()) window = windows.Windows().front();
        return window && g_watch->Painted(window);
    });
    const Sample sample = clock.Stop(painted && window->FrameSet()->MainPageNumber() == 1);
    if (window) window->close();
    return sample;
}

// A page link followed in the main frame set, until the frame set's paint has returned.
Sample ChangeMainPage(TInsiemeCornici& editor, TOVKset& document, std::int32_t page) {
    g_watch->Clear();
    const SampleClock clock;
    editor.QueueLink(editor.MainPageView(), document.Object(TOggettiHel::testoHtml, page));
    const bool painted =
        RunUntil([&] { return editor.MainPageNumber() == page && g_watch->Painted(g_form.get()); });
    return clock.Stop(painted);
}

double AtQuantile(std::vector<double> samples) {
    if (samples.empty()) return 0;
    const auto at =
        samples.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(samples.size()) * kQuantile);
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

void BM_SeparateWindowAgainstFrameSet(benchmark::State& state) {
    auto* windows = g_form->findChild<SeparateWindows*>();
    TOVKoggetto* link = g_form->Document()->Object(TOggettiHel::speclink, 0);
    TInsiemeCornici& editor = *g_form->Editor();
    TOVKset& document = *g_form->Document();
    for (auto* samples : {&g_separate, &g_frameSet, &g_separateCpu, &g_frameSetCpu}) samples->clear();
    // The main frame set shows the two 50 KB pages in turn; it never starts on the page it is sent to.
    std::int32_t next = editor.MainPageNumber() == 1 ? 2 : 1;
    const auto pair = [&](Sample& separate, Sample& frameSet) {
        separate = OpenSeparateWindow(*windows, link, editor);
        Settle();
        frameSet = ChangeMainPage(editor, document, next);
        Settle();
        next = 3 - next;
        if (separate.wall < 0)
            state.SkipWithError("the link opened no window on the page");
        else if (frameSet.wall < 0)
            state.SkipWithError("the link did not change the page");
        return separate.wall >= 0 && frameSet.wall >= 0;
    };
    Sample separate, frameSet;
    for (int i = 0; i < kWarmUpPairs; ++i)
        if (!pair(separate, frameSet)) return;
    for (auto _ : state) {
        if (!pair(separate, frameSet)) return;
        g_separate.push_back(separate.wall);
        g_frameSet.push_back(frameSet.wall);
        g_separateCpu.push_back(separate.cpu);
        g_frameSetCpu.push_back(frameSet.cpu);
        state.SetIterationTime((separate.wall + frameSet.wall) / 1000);
    }
    state.counters["separate_ms"] = AtQuantile(g_separate);
    state.counters["frame_set_ms"] = AtQuantile(g_frameSet);
    // CPU time is what a busy machine changes least: a wall ratio far from the CPU one means waits.
    state.counters["separate_cpu_ms"] = AtQuantile(g_separateCpu);
    state.counters["frame_set_cpu_ms"] = AtQuantile(g_frameSetCpu);
}

BENCHMARK(BM_SeparateWindowAgainstFrameSet)
    ->Iterations(kSamplePairs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(WithoutPlatformNotes);
    QApplication app(argc, argv);
    InstallQtServices(false);
    MakeInputs();
    PaintWatch watch;
    g_watch = &watch;
    app.installEventFilter(&watch);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = AtQuantile(g_separate);
    const double peer = AtQuantile(g_frameSet);
    if (ours > 0 && peer > 0)
        std::printf("separate window ratio (link to first paint in a new window / in the main frame set), "
                    "50 KB page: %.3f  (goal <= 1.5)\n",
                    ours / peer);
    // The samples themselves, for a look at their spread: one pair a line, in milliseconds
    // (wall times, then CPU times).
    if (const char* path = std::getenv("MORVELL_BENCH_SAMPLES")) {
        std::ofstream out(path);
        for (std::size_t i = 0; i < g_separate.size(); ++i)
            out << g_separate[i] << ' ' << g_frameSet[i] << ' ' << g_separateCpu[i] << ' ' << g_frameSetCpu[i]
                << '\n';
    }
    app.removeEventFilter(&watch);
    g_form.reset();
    fs::remove_all(g_dir);
    return 0;
}
