// The searches across an ebook against GNU grep. The ebook (20 000 pages of about 4 KB of
// marked-up text each, 80 MB) holds one word, in capitals, on its last page only; the
// searches look for it in small letters, ignoring case. Continue-in-ebook from the first
// page and the list of all matching pages each test every page's plain text; `grep -c -i -F`
// reads the same pages' text, extracted once into a file, in the same run. The ebook and
// the text file are written into a fresh folder below $TMPDIR and removed at the end.

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/AnsiCase.h"
#include "platform/Messages.h"
#include "search/EbookSearch.h"
#include "search/PageTest.h"

#include <benchmark/benchmark.h>

#include "BigEbook.h"
#include "RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using bench::RatioReporter;

using bench::kPages;
using bench::kWordOnLastPage;
using bench::BuildEbook;
constexpr const char* kSearchedWord = "zanzibarite";

// The pages' plain text as the reader sees it (case kept), one line per paragraph.
void ExtractText(const morvell::TOVKset& doc, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const morvell::AnsiCase& fold = morvell::AnsiCase::For("windows-1252");
    std::string text;
    for (int i = 0; i < doc.PageCount(); ++i) {
        const morvell::TOVKoggetto* page = doc.Object(morvell::TOggettiHel::testoHtml, i);
        if (!page) continue;
        text.clear();
        morvell::AppendSearchText(text, page->DataBytes(), false,
                                  morvell::TQzSearchTypes::FromChecks(false, false), fold);
        out << text << "\n";
    }
}

long CurrentRssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long PeakRssKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string g_text;
morvell::TOVKset* g_doc = nullptr;
double g_grepCpu = 0;
long g_grepRuns = 0;

morvell::PageTest MakeTest() {
    return morvell::PageTest({kSearchedWord, "", "", ""}, morvell::TQzSearchTypes::FromChecks(false, true),
                             morvell::AnsiCase::For(g_doc->CharSet()));
}

void BM_ContinueInEbook(benchmark::State& state) {
    for (auto _ : state) {
        morvell::PageTest test = MakeTest();
        const auto hit = morvell::ContinueInEbook(*g_doc, 0, test);
        if (!hit || hit->page != kPages - 1) state.SkipWithError("continue did not reach the last page");
    }
}
BENCHMARK(BM_ContinueInEbook)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_ListAll(benchmark::State& state) {
    for (auto _ : state) {
        morvell::PageTest test = MakeTest();
        int hits = 0;
        morvell::ForEachMatchingPage(*g_doc, test, [&](const morvell::EbookHit&) { ++hits; });
        if (hits != 1) state.SkipWithError("list-all did not find exactly one page");
    }
}
BENCHMARK(BM_ListAll)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// grep in the C locale: the text is single-byte windows-1252, not UTF-8.
void BM_GrepCountIgnoreCase(benchmark::State& state) {
    std::string out = g_text + ".count";
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char grep[] = "grep", c[] = "-c", i[] = "-i", f[] = "-F";
        std::string word = kSearchedWord;
        char* argv[] = {grep, c, i, f, word.data(), g_text.data(), nullptr};
        char lc[] = "LC_ALL=C";
        char* env[] = {lc, nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, env) != 0) state.SkipWithError("no grep");
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        g_grepCpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        ++g_grepRuns;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("grep found nothing");
    }
    std::ifstream count(out);
    int n = 0;
    count >> n;
    if (n != 1) state.SkipWithError("grep did not count one line");
}
BENCHMARK(BM_GrepCountIgnoreCase)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();


} // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvell_bench_searchXXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("bench_search: mkdtemp");
        return 1;
    }
    const std::string ebook = folder + "/big.ovk";
    g_text = folder + "/pages.txt";
    BuildEbook(ebook);

    morvell::RecordingMessages messages;
    morvell::ScopedMessages scope(messages);
    morvell::TOVKset doc;
    if (!doc.SetOVKFileName(ebook)) {
        std::fprintf(stderr, "bench_search: the ebook does not open\n");
        return 1;
    }
    g_doc = &doc;
    ExtractText(doc, g_text);
    const long rssOpenKb = CurrentRssKb();
    const long peakOpenKb = PeakRssKb();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double fileMb = static_cast<double>(std::filesystem::file_size(ebook)) / 1e6;
    const double textMb = static_cast<double>(std::filesystem::file_size(g_text)) / 1e6;
    std::printf("\nebook %.1f MB, %d pages; extracted text %.1f MB\n", fileMb, doc.PageCount(), textMb);
    const double grep = RatioReporter::Of(reporter.m_seconds, "BM_GrepCountIgnoreCase");
    const double grepCpu = g_grepRuns ? g_grepCpu / static_cast<double>(g_grepRuns) : 0;
    for (const char* name : {"BM_ContinueInEbook", "BM_ListAll"}) {
        const double wall = RatioReporter::Of(reporter.m_seconds, name);
        const double cpu = RatioReporter::Of(reporter.m_cpu, name);
        if (wall > 0 && grep > 0)
            std::printf("%s %.1f ms, grep -c -i -F %.1f ms: ratio %.2f (goal <= 2)\n", name + 3, wall * 1e3,
                        grep * 1e3, wall / grep);
        // On a shared, loaded machine the wall clock mostly measures waiting; CPU time does not.
        if (cpu > 0 && grepCpu > 0)
            std::printf("  cpu: %.1f ms against grep's %.1f ms: ratio %.2f\n", cpu * 1e3, grepCpu * 1e3,
                        cpu / grepCpu);
    }
    std::printf("memory: resident %.1f MB with the ebook open, %.1f MB after the searches; peak %.1f MB "
                "before them, %.1f MB after; the document keeps %.1f MB\n",
                static_cast<double>(rssOpenKb) / 1024.0, static_cast<double>(CurrentRssKb()) / 1024.0,
                static_cast<double>(peakOpenKb) / 1024.0, static_cast<double>(PeakRssKb()) / 1024.0,
                static_cast<double>(doc.KeptBytes()) / (1024.0 * 1024.0));
    doc.Close();
    std::filesystem::remove_all(folder);
    return 0;
}
