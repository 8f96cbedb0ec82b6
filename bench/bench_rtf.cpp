// The RTF that copying a whole 1 MB page puts on the clipboard (the selection written as a
// paragraph stream, then converted), against QTextDocument writing the same document as HTML
// (toHtml), in the same run. Also the plain text of the same copy.

#include "document/TOVKset.h"
#include "export/Exporters.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "text/TOVKTextAttributes.h"
#include "text/TextModel.h"

#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "Prose.h"
#include "RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using bench::RatioReporter;

// MakePage builds both the ebook's stream and the peer's HTML to this size, from the same prose.
constexpr std::size_t kPageBytes = 1'000'000;

// The whole body of a text model, selected.
class WholeText : public morvell::SelectionSource {
public:
    // Only a reference is kept: the model must outlive this object.
    explicit WholeText(morvell::TextModel& model) : m_model(model) {}
    const morvell::ParagraphList& SourceParagraphs() const override { return m_model.Paragraphs(); }
    morvell::TextPoint SourceSelectionStart() const override { return {0, 0}; }
    // The end is the last paragraph's index and its length. With 3 paragraphs, the last 40 long,
    // that gives {2, 40}. On an empty model both ends are {0, 0}, an empty selection.
    morvell::TextPoint SourceSelectionEnd() const override {
        const auto& p = m_model.Paragraphs();
        return p.empty() ? morvell::TextPoint{0, 0}
                         : morvell::TextPoint{static_cast<int>(p.size()) - 1, p.back()->Length()};
    }
    morvell::TextPoint SourceCaret() const override { return {0, 0}; }
    morvell::TOVKtesto* SourceTextObject() const override { return nullptr; }
    morvell::TOVKset* SourceDocument() const override { return m_model.Document(); }

private:
    morvell::TextModel& m_model;
};

// Declaration order matters. Members are destroyed in reverse, so whole goes before the model it
// refers to, and the model before doc and metrics.
struct Fixture {
    morvell::TOVKset doc;
    morvell::FixedMetrics metrics;
    std::unique_ptr<morvell::TextModel> model;
    std::unique_ptr<WholeText> whole;
    std::unique_ptr<QTextDocument> peer;
    // The last output sizes, kept for the summary line main prints after the runs.
    std::size_t rtfBytes = 0;
    std::size_t htmlBytes = 0;
};
// Points at the Fixture on main's stack and is set before any benchmark runs.
Fixture* g_fixture = nullptr;

void BM_MorvellCopyRtf(benchmark::State& state) {
    // The attributes object is built once, outside the timed loop. Each iteration writes the RTF
    // of the whole selection again.
    morvell::TOVKTextAttributes attributes(g_fixture->whole.get());
    for (auto _ : state) {
        const std::string rtf = attributes.WriteRtf();
        g_fixture->rtfBytes = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
}
BENCHMARK(BM_MorvellCopyRtf)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PeerToHtml(benchmark::State& state) {
    for (auto _ : state) {
        const QString html = g_fixture->peer->toHtml();
        // html.size() counts UTF-16 characters, not bytes, which is why the summary calls it
        // characters.
        g_fixture->htmlBytes = static_cast<std::size_t>(html.size());
        benchmark::DoNotOptimize(html.data());
    }
}
BENCHMARK(BM_PeerToHtml)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MorvellCopyText(benchmark::State& state) {
    morvell::TOVKTextAttributes attributes(g_fixture->whole.get());
    for (auto _ : state) benchmark::DoNotOptimize(attributes.WritePlainText().size());
}
BENCHMARK(BM_MorvellCopyText)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // For as long as scope lives, the reader's messages go into messages.
    morvell::RecordingMessages messages;
    morvell::ScopedMessages scope(messages);
    morvell::InstallExporters();

    const char* tmp = std::getenv("TMPDIR");
    // Falls back to /tmp when TMPDIR is unset or empty. mkdtemp replaces the six X characters in
    // the buffer, so folder then names the folder made.
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvell_bench_rtfXXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("bench_rtf: mkdtemp");
        return 1;
    }
    std::string text, html;
    bench::MakePage(kPageBytes, text, html);
    const std::string ebook = folder + "/rtf.ovk";
    {
        ovkbuild::Builder b;
        ovkbuild::AddPage(b, "Pagina", text);
        b.Write(ebook);
    }

    Fixture fixture;
    g_fixture = &fixture;
    if (!fixture.doc.SetOVKFileName(ebook)) {
        std::fprintf(stderr, "bench_rtf: the ebook does not open\n");
        return 1;
    }
    // The ebook has a single page: page 0 is the whole 1 MB stream.
    morvell::TOVKoggetto* page = fixture.doc.Object(morvell::TOggettiHel::testoHtml, 0);
    fixture.model = std::make_unique<morvell::TextModel>(&fixture.doc, &fixture.metrics);
    fixture.model->Load(page->DataBytes());
    fixture.whole = std::make_unique<WholeText>(*fixture.model);
    fixture.peer = std::make_unique<QTextDocument>();
    // The HTML is converted from windows-1252 to UTF-8, so the peer reads the same characters as
    // the model.
    fixture.peer->setHtml(QString::fromUtf8(morvell::CodePage::ToUtf8(html, "windows-1252")));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The folder is removed before the summary, which uses only figures already held in memory.
    std::filesystem::remove_all(folder);

    std::printf("\npage: %zu paragraphs, %.2f MB of stream; RTF %.2f MB, peer's HTML %.2f M characters\n",
                fixture.model->Paragraphs().size(), static_cast<double>(text.size()) / 1e6,
                static_cast<double>(fixture.rtfBytes) / 1e6, static_cast<double>(fixture.htmlBytes) / 1e6);
    // The main ratio compares CPU seconds. The wall ratio is printed beside it, as 0 when the peer
    // has no wall time.
    const double ours = RatioReporter::Of(reporter.m_cpu, "BM_MorvellCopyRtf");
    const double peer = RatioReporter::Of(reporter.m_cpu, "BM_PeerToHtml");
    const double oursWall = RatioReporter::Of(reporter.m_seconds, "BM_MorvellCopyRtf");
    const double peerWall = RatioReporter::Of(reporter.m_seconds, "BM_PeerToHtml");
    if (ours > 0 && peer > 0)
        std::printf(
            "copy as RTF: Morvell %.1f ms, QTextDocument::toHtml %.1f ms (cpu), ratio Morvell/peer %.3f "
            "(goal <= 1.0); wall %.3f\n",
            ours * 1e3, peer * 1e3, ours / peer, peerWall > 0 ? oursWall / peerWall : 0.0);
    const double plain = RatioReporter::Of(reporter.m_cpu, "BM_MorvellCopyText");
    // Printed only when the plain-text benchmark ran and has a time.
    if (plain > 0) std::printf("copy as plain text: %.1f ms (cpu)\n", plain * 1e3);
    return 0;
}
