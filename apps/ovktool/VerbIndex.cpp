// ovktool index add|search|list|remove: the user's library from the command line, on the same
// index the reader fills ($MORVELL_DATA_DIR/library.sqlite, else $XDG_DATA_HOME/morvell/...).
//
// Every verb prints JSON lines. Paths are the bytes the file system gives; where they are not
// valid UTF-8 each invalid byte is printed as U+FFFD (nlohmann::json's "replace" handler), so
// every line stays valid JSON. `index remove` takes a path as the shell hands it over, so such a
// file can still be named.
//
//   index add PATH...      {"path", "pages", "status": "indexed"|"unchanged"|"failed", "error"}
//                          one line per ebook; exit 1 when any failed
//   index search QUERY [--limit N]
//                          {"path", "page", "title", "snippet", "rank"} best first; the snippet
//                          is one line with the matched words between "[" and "]"; rank is bm25,
//                          smaller is better.
//                          Exit 2 for an empty or malformed query.
//   index list             {"path", "title", "author", "pages", "size", "mtime"} by path; mtime
//                          in seconds since the epoch
//   index remove PATH...   {"path", "removed"} one line per argument (a folder removes every
//                          ebook below it); exit 1 when an argument named nothing indexed
#include "PageText.h"
#include "Verbs.h"

#include "library/LibraryIndex.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <stdexcept>

namespace ovktool {

namespace {

using morvell::IndexOutcome;
using morvell::IndexStatus;
using morvell::LibraryIndex;

constexpr long long kDefaultLimit = 20;
constexpr long long kMaxLimit = 1000000;

void PrintLine(const nlohmann::ordered_json& j) {
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

// The snippet as printed: on one line, the matched words between brackets.
std::string Bracketed(std::string snippet) {
    for (char& c : snippet) {
        if (c == morvell::kMatchStart) c = '[';
        else if (c == morvell::kMatchEnd) c = ']';
        else if (c == '\n') c = ' ';
    }
    const auto first = snippet.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return snippet.substr(first, snippet.find_last_not_of(' ') - first + 1);
}

bool OpenIndex(LibraryIndex& index) {
    if (index.Open()) return true;
    std::cerr << "ovktool index: cannot open the library index " << index.File().string() << ": "
              << index.LastError() << "\n";
    return false;
}

int RunAdd(const Args& paths) {
    if (paths.empty()) return UsageError("index");
    LibraryIndex index;
    if (!OpenIndex(index)) return 1;
    index.DropVanished();
    bool anyFailed = false;
    morvell::CollectEbooks(
        paths,
        [&](const std::string& file) {
            const IndexOutcome r = index.Add(file);
            nlohmann::ordered_json j;
            j["path"] = r.path;
            j["pages"] = r.pages;
            j["status"] = morvell::IndexStatusName(r.status);
            j["error"] = r.error.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(r.error);
            PrintLine(j);
            std::cout.flush();
            anyFailed = anyFailed || r.status == IndexStatus::Failed;
        },
        [](const std::string& folder, const std::string& error) {
            std::cerr << "ovktool index: " << folder << ": " << error << " (skipped)\n";
        });
    return anyFailed ? 1 : 0;
}

int RunSearch(const Args& args) {
    std::vector<std::string> positional;
    long long limit = kDefaultLimit;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (!ParseOption(args, i, "--limit", 1, kMaxLimit, limit)) positional.push_back(args[i]);
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "ovktool index search: " << e.what() << "\n";
        return 2;
    }
    if (positional.size() != 1) return UsageError("index");
    LibraryIndex index;
    if (!OpenIndex(index)) return 1;
    const morvell::SearchResult result = index.Search(positional[0], static_cast<int>(limit));
    switch (result.status) {
    case morvell::QueryStatus::Empty:
        std::cerr << "ovktool index search: the query is empty\n";
        return 2;
    case morvell::QueryStatus::Invalid:
        std::cerr << "ovktool index search: the query is not valid: use words, \"phrases in quotes\", "
                     "prefix* and AND, OR, NOT between them\n";
        return 2;
    case morvell::QueryStatus::Failed:
        std::cerr << "ovktool index search: " << result.error << "\n";
        return 1;
    case morvell::QueryStatus::Ok:
        break;
    }
    for (const auto& hit : result.hits) {
        nlohmann::ordered_json j;
        j["path"] = hit.path;
        j["page"] = hit.page;
        j["title"] = hit.title;
        j["snippet"] = Bracketed(hit.snippet);
        j["rank"] = hit.rank;
        PrintLine(j);
    }
    return 0;
}

int RunList(const Args& args) {
    if (!args.empty()) return UsageError("index");
    LibraryIndex index;
    if (!OpenIndex(index)) return 1;
    index.DropVanished();
    for (const auto& e : index.Ebooks()) {
        nlohmann::ordered_json j;
        j["path"] = e.path;
        j["title"] = e.title;
        j["author"] = e.author;
        j["pages"] = e.pages;
        j["size"] = e.size;
        j["mtime"] = e.mtimeNs / 1000000000LL;
        PrintLine(j);
    }
    return 0;
}

int RunRemove(const Args& paths) {
    if (paths.empty()) return UsageError("index");
    LibraryIndex index;
    if (!OpenIndex(index)) return 1;
    int exitCode = 0;
    for (const auto& path : paths) {
        const int removed = index.Remove(path);
        if (removed < 0) {
            std::cerr << "ovktool index remove: " << index.LastError() << "\n";
            return 1;
        }
        if (removed == 0) exitCode = 1;
        nlohmann::ordered_json j;
        j["path"] = LibraryIndex::IndexedPath(path);
        j["removed"] = removed;
        PrintLine(j);
    }
    return exitCode;
}

int Run(const Args& args) {
    if (args.empty()) return UsageError("index");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "add") return RunAdd(rest);
    if (args[0] == "search") return RunSearch(rest);
    if (args[0] == "list") return RunList(rest);
    if (args[0] == "remove") return RunRemove(rest);
    return UsageError("index");
}

const VerbRegistrar kIndex({"index",
                            "index add PATH... | index search QUERY [--limit N] | index list | index remove PATH...",
                            "the library index of every ebook added: adds files and folders, searches it "
                            "(words, \"phrases\", prefix*), lists and removes ebooks; JSON lines",
                            Run});

} // namespace

} // namespace ovktool
