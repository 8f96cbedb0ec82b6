// Forty animated GIFs on screen: the processor time used per second of animation by the image
// controls' painter threads, against QMovie playing the same GIFs in QLabels, in the same run.
// Both sides show their frames in widgets of an offscreen window at the same size.

#include "objects/TOVKpicture.h"
#include "platform/Messages.h"
#include "visual/qt/GifPainter.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Measures the process CPU time spent while forty copies of one GIF animate, first through
// GifPainter objects drawing into FrameView widgets, then through QMovie objects driving QLabels.
// Each side builds its own window with an 8-column grid and runs the event loop for one unmeasured
// second. It then reads the CPU clock, starts every animation, runs for kSeconds and reads the
// clock again. main prints both per-second figures and their ratio.
constexpr int kPictures = 40;
constexpr int kSide = 96;
constexpr int kSeconds = 4;

// Adds user and system time for the whole process, so work on any thread counts; for example 2 s
// and 500000 µs gives 2.5.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for a while without spinning: only the animations cost processor time.
void Run(int seconds) {
    QEventLoop loop;
    // The timer is parented to the loop, so exec returns after seconds * 1000 ms, for example 4000
    // ms for kSeconds.
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows the frames a painter hands over, as the image control does.
class FrameView : public QWidget {
public:
    // update() only schedules a repaint, so frames that arrive between two paints show only the
    // latest one.
    void SetFrame(const QImage& frame) {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_frame);
    }

private:
    QImage m_frame;
};

double MorvellCpuPerSecond(const std::string& gif) {
    morvell::TOVKpicture picture;
    // A failed load gives 0, which main prints as 0.0 ms with a ratio of 0.
    if (!picture.LoadFromBytes(gif, "spinner.gif")) return 0;
    QWidget window;
    auto* grid = new QGridLayout(&window);
    std::vector<std::unique_ptr<morvell::GifPainter>> painters;
    for (int i = 0; i < kPictures; ++i) {
        auto* view = new FrameView;
        view->setFixedSize(kSide, kSide);
        // Forty cells fill 5 rows of 8; for example i = 13 goes to row 1, column 5.
        grid->addWidget(view, i / 8, i % 8);
        // painters is declared after window, so it is destroyed first, before the views its
        // callbacks point at.
        painters.push_back(std::make_unique<morvell::GifPainter>(
            picture.Shared(), QSize(kSide, kSide), view, [view](const QImage& f) { view->SetFrame(f); }));
    }
    window.show();
    // The unmeasured second keeps the costs of showing the window and its first paints out of the
    // figure.
    Run(1);
    const double before = CpuSeconds();
    for (auto& p : painters) p->Start();
    Run(kSeconds);
    const double used = CpuSeconds() - before;
    for (auto& p : painters) p->StopAndWait();
    // For example, 0.2 s used over 4 s gives 0.05, printed as 50.0 ms.
    return used / kSeconds;
}

double PeerCpuPerSecond(const std::string& gif) {
    // Every buffer reads this one array, and it is declared before them so it outlives them.
    QByteArray bytes(gif.data(), static_cast<qsizetype>(gif.size()));
    QWidget window;
    auto* grid = new QGridLayout(&window);
    std::vector<std::unique_ptr<QBuffer>> buffers;
    std::vector<std::unique_ptr<QMovie>> movies;
    for (int i = 0; i < kPictures; ++i) {
        auto* label = new QLabel;
        label->setFixedSize(kSide, kSide);
        grid->addWidget(label, i / 8, i % 8);
        // Each QMovie gets its own device, because each keeps its own read position.
        buffers.push_back(std::make_unique<QBuffer>(&bytes));
        buffers.back()->open(QIODevice::ReadOnly);
        // movies is declared after buffers, so the movies are destroyed before the devices they
        // read.
        movies.push_back(std::make_unique<QMovie>(buffers.back().get(), "gif"));
        movies.back()->setScaledSize(QSize(kSide, kSide));
        label->setMovie(movies.back().get());
    }
    window.show();
    Run(1);
    const double before = CpuSeconds();
    for (auto& m : movies) m->start();
    Run(kSeconds);
    const double used = CpuSeconds() - before;
    for (auto& m : movies) m->stop();
    return used / kSeconds;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    morvell::StderrMessages messages;
    morvell::ScopedMessages scoped(messages);
    // A missing file leaves the string empty, and the check below catches that.
    std::ifstream in(std::string(MORVELL_SOURCE_DIR) + "/samples/welcome/spinner.gif", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string gif = buffer.str();
    if (gif.empty()) {
        std::fprintf(stderr, "bench_gif: samples/welcome/spinner.gif is missing\n");
        return 1;
    }
    const double ours = MorvellCpuPerSecond(gif);
    const double peer = PeerCpuPerSecond(gif);
    std::printf("%d GIFs of %d x %d for %d s: Morvell %.1f ms, QMovie %.1f ms of cpu per second of "
                "animation, ratio Morvell/peer %.3f (goal <= 1)\n",
                kPictures, kSide, kSide, kSeconds, ours * 1e3, peer * 1e3, peer > 0 ? ours / peer : 0.0);
    return 0;
}
