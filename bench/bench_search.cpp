// The searches across an ebook against GNU grep. The ebook (20 000 pages of about 4 KB of
// marked-up text each, 80 MB) holds one word, in capitals, on its last page only; the
// searches look for it in small letters, ignoring case. Continue-in-ebook from the first
// page and the list of all matching pages each test every page's plain text; `grep -c -i -F`
// reads the same pages' text, extracted once into a file, in the same run. The three are
// taken in turn, round after round, and compared by their medians: timed one after the
// other for two seconds each, a moment of another program's load fell on one side only and
// made the ratio jump. The ebook and the text file are written into a fresh folder below
// $TMPDIR and removed at the end.

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/AnsiCase.h"
#include "platform/Messages.h"
#include "search/EbookSearch.h"
#include "search/PageTest.h"

#include <benchmark/benchmark.h>

#include "RoundTiming.h"

#include "BigEbook.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {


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

morvell::PageTest MakeTest() {
    return morvell::PageTest({kSearchedWord, "", "", ""}, morvell::TQzSearchTypes::FromChecks(false, true),
                             morvell::AnsiCase::For(g_doc->CharSet()));
}

using bench::Median;
using bench::Timed;
using bench::Timing;

// grep in the C locale: the text is single-byte windows-1252, not UTF-8. Its CPU time comes
// from wait4. False when it did not count the one line.
bool RunGrep(Timing& timing) {
    const std::string out = g_text + ".count";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char grep[] = "grep", c[] = "-c", i[] = "-i", f[] = "-F";
    std::string word = kSearchedWord;
    char* argv[] = {grep, c, i, f, word.data(), g_text.data(), nullptr};
    char lc[] = "LC_ALL=C";
    char* env[] = {lc, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv, env) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return false;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::ifstream count(out);
    int n = 0;
    count >> n;
    return n == 1;
}

// Medians of the rounds, by side: wall and CPU seconds.
std::map<std::string, Timing> g_medians;

void BM_SearchesAgainstGrep(benchmark::State& state) {
    std::map<std::string, std::vector<double>> wall, cpu;
    const auto keep = [&](const char* name, const Timing& t) {
        wall[name].push_back(t.wall);
        cpu[name].push_back(t.cpu);
    };
    for (auto _ : state) {
        std::optional<morvell::EbookHit> hit;
        keep("ContinueInEbook", Timed([&] {
                 morvell::PageTest test = MakeTest();
                 hit = morvell::ContinueInEbook(*g_doc, 0, test);
             }));
        if (!hit || hit->page != kPages - 1) state.SkipWithError("continue did not reach the last page");
        int hits = 0;
        keep("ListAll", Timed([&] {
                 morvell::PageTest test = MakeTest();
                 morvell::ForEachMatchingPage(*g_doc, test, [&](const morvell::EbookHit&) { ++hits; });
             }));
        if (hits != 1) state.SkipWithError("list-all did not find exactly one page");
        Timing grep;
        if (!RunGrep(grep)) state.SkipWithError("grep did not count one line");
        keep("grep", grep);
    }
    for (const auto& [name, times] : wall) g_medians[name] = {Median(times), Median(cpu[name])};
    for (const auto& [name, t] : g_medians) state.counters[name + "_ms"] = t.wall * 1000;
}
BENCHMARK(BM_SearchesAgainstGrep)->Unit(benchmark::kMillisecond)->Iterations(25);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double fileMb = static_cast<double>(std::filesystem::file_size(ebook)) / 1e6;
    const double textMb = static_cast<double>(std::filesystem::file_size(g_text)) / 1e6;
    std::printf("\nebook %.1f MB, %d pages; extracted text %.1f MB\n", fileMb, doc.PageCount(), textMb);
    const Timing grep = g_medians["grep"];
    for (const char* name : {"ContinueInEbook", "ListAll"}) {
        const Timing t = g_medians[name];
        if (t.wall > 0 && grep.wall > 0)
            std::printf("%s %.1f ms, grep -c -i -F %.1f ms: ratio %.2f (goal <= 2)\n", name, t.wall * 1e3,
                        grep.wall * 1e3, t.wall / grep.wall);
        // On a shared, loaded machine the wall clock mostly measures waiting; CPU time does not.
        if (t.cpu > 0 && grep.cpu > 0)
            std::printf("  cpu: %.1f ms against grep's %.1f ms: ratio %.2f\n", t.cpu * 1e3, grep.cpu * 1e3,
                        t.cpu / grep.cpu);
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
