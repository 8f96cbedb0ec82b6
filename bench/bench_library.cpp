// The library index against its peers, in the same run:
//  (1) indexing the big ebook (20 000 pages, 80 MB) into a fresh index, against the `sqlite3`
//      command importing the same pages' text (dumped from our index) into the same FTS5 table
//      with the same settings, from one SQL script in one transaction;
//  (2) a two-word query over an index of 20 such ebooks, against `grep -r -i -l -w` for the
//      same two words over the 20 ebooks' extracted text.
// The 20-ebook index and the text files take minutes to make, so they are kept between runs in
// <build>/bench-cache/library (delete the folder to make them again); the first run makes them.

#include "document/TOVKset.h"
#include "library/LibraryIndex.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "search/PageTest.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "BigEbook.h"
#include "RatioReporter.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::RatioReporter;

constexpr int kEbooks = 20;
// Both words are on the last page of every ebook and nowhere else, as the words people look
// for are on few pages.
constexpr const char* kQuery = "zanzibarite parola";
constexpr const char* kCacheStamp = "library-bench v1";

fs::path g_cache, g_scratch, g_bigEbook, g_importSql, g_textDir;
double g_textMb = 0;
std::uintmax_t g_indexBytes = 0;

int Spawn(std::vector<std::string> args, const std::string& in, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char lc[] = "LC_ALL=C";
    char* env[] = {lc, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RemoveDatabase(const fs::path& db) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
}

std::string SqlString(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// The pages of ebook `id` in our index, as one SQL script the sqlite3 command runs: the same
// table, tokenizer, rank and settings, one transaction.
void WriteImportScript(const fs::path& db, const fs::path& script) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT rowid, title, body FROM pages WHERE rowid >> 32 = 1", -1, &st, nullptr);
    std::ofstream out(script, std::ios::binary);
    out << "PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\n"
           "CREATE VIRTUAL TABLE pages USING fts5(title, body, tokenize = 'unicode61 remove_diacritics 2');\n"
           "INSERT INTO pages(pages, rank) VALUES('rank', 'bm25(4.0, 1.0)');\nBEGIN;\n";
    double bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string title = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string body = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        bytes += static_cast<double>(title.size() + body.size());
        out << "INSERT INTO pages(rowid, title, body) VALUES(" << sqlite3_column_int64(st, 0) << ", "
            << SqlString(title) << ", " << SqlString(body) << ");\n";
    }
    out << "COMMIT;\n";
    g_textMb = bytes / 1e6;
    sqlite3_finalize(st);
    sqlite3_close(h);
}

// The pages' plain text of an ebook as the word search reads it, one line per paragraph.
void ExtractText(const fs::path& ebook, const fs::path& text) {
    morvell::TOVKset doc;
    doc.SetOVKFileName(ebook.string());
    std::ofstream out(text, std::ios::binary);
    const morvell::AnsiCase& fold = morvell::AnsiCase::For(doc.CharSet());
    morvell::TQzSearchTypes keepCase;
    keepCase.Set(morvell::stMatchCase);
    for (int i = 0; i < doc.PageCount(); ++i) {
        const morvell::TOVKoggetto* page = doc.Object(morvell::TOggettiHel::testoHtml, i);
        if (page) out << morvell::CodePage::ToUtf8(morvell::GetSearchText(*page, keepCase, fold), doc.CharSet()) << "\n";
    }
}

// The 20-ebook index and the ebooks' text, made once and kept.
void PrepareCache() {
    const fs::path stamp = g_cache / "stamp";
    g_bigEbook = g_cache / "ebook00.ovk";
    g_textDir = g_cache / "text";
    std::ifstream in(stamp);
    std::string line;
    if (std::getline(in, line) && line == kCacheStamp && fs::exists(g_bigEbook)) return;
    fs::remove_all(g_cache);
    fs::create_directories(g_textDir);
    std::fprintf(stderr, "bench_library: making the %d-ebook index in %s (kept for later runs)\n", kEbooks,
                 g_cache.c_str());
    morvell::LibraryIndex index(g_cache / "library.sqlite");
    for (int i = 0; i < kEbooks; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ebook%02d", i);
        const fs::path ebook = g_cache / (std::string(name) + ".ovk");
        bench::BuildEbook(ebook.string(), i);
        const auto r = index.Add(ebook.string());
        if (r.status != morvell::IndexStatus::Indexed) {
            std::fprintf(stderr, "bench_library: %s: %s\n", ebook.c_str(), r.error.c_str());
            std::exit(1);
        }
        ExtractText(ebook, g_textDir / (std::string(name) + ".txt"));
        // Only the first ebook is indexed again in the runs; the others live on in the index.
        if (i > 0) fs::remove(ebook);
    }
    std::ofstream(stamp) << kCacheStamp << "\n";
}

void BM_IndexEbook(benchmark::State& state) {
    const fs::path db = g_scratch / "ours.sqlite";
    for (auto _ : state) {
        RemoveDatabase(db);
        morvell::LibraryIndex index(db);
        const auto r = index.Add(g_bigEbook.string());
        if (r.status != morvell::IndexStatus::Indexed || r.pages != bench::kPages)
            state.SkipWithError("the ebook was not indexed");
    }
    g_indexBytes = fs::file_size(db);
}
BENCHMARK(BM_IndexEbook)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_Sqlite3Import(benchmark::State& state) {
    const fs::path db = g_scratch / "peer.sqlite";
    for (auto _ : state) {
        RemoveDatabase(db);
        if (Spawn({"sqlite3", "-bail", db.string()}, g_importSql.string(), (g_scratch / "sqlite3.out").string()) != 0)
            state.SkipWithError("sqlite3 failed");
    }
}
BENCHMARK(BM_Sqlite3Import)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_QueryTwentyEbooks(benchmark::State& state) {
    morvell::LibraryIndex index(g_cache / "library.sqlite");
    for (auto _ : state) {
        const auto r = index.Search(kQuery, 50);
        if (r.status != morvell::QueryStatus::Ok || r.hits.size() != kEbooks)
            state.SkipWithError("the query did not find the last page of every ebook");
    }
}
BENCHMARK(BM_QueryTwentyEbooks)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_GrepTwentyTexts(benchmark::State& state) {
    const std::string out = (g_scratch / "grep.out").string();
    for (auto _ : state) {
        if (Spawn({"grep", "-r", "-i", "-l", "-w", "-e", "zanzibarite", "-e", "parola", g_textDir.string()}, "",
                  out) != 0)
            state.SkipWithError("grep found nothing");
    }
    std::ifstream listed(out);
    int files = 0;
    for (std::string line; std::getline(listed, line);) ++files;
    if (files != kEbooks) state.SkipWithError("grep did not list every text");
}
BENCHMARK(BM_GrepTwentyTexts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    morvell::RecordingMessages messages;
    morvell::ScopedMessages scope(messages);
    g_cache = fs::path(MORVELL_BINARY_DIR) / "bench-cache" / "library";
    PrepareCache();
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvell_bench_libraryXXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("bench_library: mkdtemp");
        return 1;
    }
    g_scratch = folder;
    g_importSql = g_scratch / "import.sql";
    WriteImportScript(g_cache / "library.sqlite", g_importSql);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = RatioReporter::Of(reporter.m_seconds, "BM_IndexEbook");
    const double peer = RatioReporter::Of(reporter.m_seconds, "BM_Sqlite3Import");
    const double query = RatioReporter::Of(reporter.m_seconds, "BM_QueryTwentyEbooks");
    const double grep = RatioReporter::Of(reporter.m_seconds, "BM_GrepTwentyTexts");
    std::printf("\nebook %.1f MB, %d pages, %.1f MB of page text\n",
                static_cast<double>(fs::file_size(g_bigEbook)) / 1e6, bench::kPages, g_textMb);
    if (ours > 0 && peer > 0)
        std::printf("indexing %.0f ms, sqlite3 importing the same text %.0f ms: ratio %.2f (goal <= 1.5)\n",
                    ours * 1e3, peer * 1e3, ours / peer);
    if (query > 0 && grep > 0)
        std::printf("query \"%s\" over %d ebooks %.3f ms, grep -r -i -l -w %.0f ms: grep takes %.0fx as long "
                    "(goal >= 100)\n",
                    kQuery, kEbooks, query * 1e3, grep * 1e3, grep / query);
    if (g_indexBytes > 0 && g_textMb > 0)
        std::printf("index size %.2f MB per MB of text\n", static_cast<double>(g_indexBytes) / 1e6 / g_textMb);
    fs::remove_all(g_scratch);
    return 0;
}
