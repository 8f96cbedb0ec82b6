// ovktool keywords|search|find: the reader's three searches without a window — the keyword
// list, the word search across the ebook (all pages, or the one page continue-in-ebook goes
// to) and the match that repeated find-in-page selects.
#include "PageText.h"
#include "Verbs.h"

#include "document/DocumentTexts.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "search/EbookSearch.h"
#include "search/PageFind.h"
#include "search/PageTest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

namespace ovktool {

namespace {

using morvell::AnsiCase;
using morvell::CodePage;
using morvell::TQzSearchTypes;

// Upper bound of --repeat: each find walks the page once.
constexpr long long kMaxRepeat = 1000000;

// Checks for a regular file first, so a missing path or a directory only logs the not-exists
// warning and never reaches SetOVKFileName. Both failures return nullptr, which every caller turns
// into exit code 1. The error_code form of is_regular_file reports problems instead of throwing.
std::unique_ptr<morvell::TOVKset> OpenEbook(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        morvell::Msg().Warning(path + morvell::texts::kNotExists);
        return nullptr;
    }
    auto document = std::make_unique<morvell::TOVKset>();
    if (!document->SetOVKFileName(path)) return nullptr;
    return document;
}

// Indent -1 keeps each record on one output line, and ensure_ascii false leaves non-ASCII text as
// raw UTF-8. The replace handler writes U+FFFD for bytes that are not valid UTF-8, so a bad
// conversion cannot throw during dump.
void PrintLine(const nlohmann::ordered_json& j) {
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

// Takes exactly one argument, FILE, and prints every keyword as one JSON array on a single line.
// Keyword text is converted from the ebook's char set to UTF-8.
int RunKeywords(const Args& args) {
    if (args.size() != 1) return UsageError("keywords");
    auto document = OpenEbook(args[0]);
    if (!document) return 1;
    const std::string charSet = document->CharSet();
    const auto pages = morvell::PagesByKeyword(*document);
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // The page lists are looked up by each keyword's own index, not by its position in the sorted
    // list. Sorting with the char set's case folding therefore cannot pair a keyword with another
    // keyword's pages.
    for (const auto& k : morvell::SortedKeywords(*document, AnsiCase::For(charSet))) {
        nlohmann::ordered_json entry;
        entry["keyword"] = CodePage::ToUtf8(k.text, charSet);
        entry["pages"] = pages[static_cast<std::size_t>(k.index)];
        out.push_back(entry);
    }
    PrintLine(out);
    return 0;
}

// args[0] is FILE and options start at 1. A value option with nothing after it falls to the final
// else and is a usage error. When an option repeats, the later value wins.
int RunSearch(const Args& args) {
    if (args.empty()) return UsageError("search");
    morvell::SearchWords utf8;
    bool whole = false, matchCase = false;
    std::optional<long long> from;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--whole") {
            whole = true; // accepted; the page test never looks at whole words
        } else if (a == "--case") {
            matchCase = true;
        } else if (a == "--w1" && hasValue) {
            utf8.w1 = args[++i];
        } else if (a == "--a1" && hasValue) {
            utf8.a1 = args[++i];
        } else if (a == "--o" && hasValue) {
            utf8.o = args[++i];
        } else if (a == "--a2" && hasValue) {
            utf8.a2 = args[++i];
        } else if (a == "--from" && hasValue) {
            from = ParseInteger(args[++i]);
            if (!from) return UsageError("search");
        } else {
            return UsageError("search");
        }
    }
    // The ebook is opened only after every option has parsed, so a bad option is reported without
    // reading the file.
    auto document = OpenEbook(args[0]);
    if (!document) return 1;
    const std::string charSet = document->CharSet();
    // The four words arrive as UTF-8 and are converted into the ebook's char set, so the page test
    // compares them with the stored page bytes in the same encoding.
    morvell::SearchWords words{CodePage::FromUtf8(utf8.w1, charSet), CodePage::FromUtf8(utf8.a1, charSet),
                               CodePage::FromUtf8(utf8.o, charSet), CodePage::FromUtf8(utf8.a2, charSet)};
    // The second flag of FromChecks is negated from --case, so without --case the search ignores
    // case.
    morvell::PageTest test(words, TQzSearchTypes::FromChecks(whole, !matchCase), AnsiCase::For(charSet));
    auto line = [&](const morvell::EbookHit& hit) {
        nlohmann::ordered_json j;
        j["page"] = hit.page;
        j["word"] = CodePage::ToUtf8(hit.word, charSet);
        PrintLine(j);
    };
    if (from) {
        // Clamps --from to [-1, INT32_MAX] before the narrowing cast. For example, 5000000000
        // becomes 2147483647 and -7 becomes -1, so the int32 argument never overflows.
        const long long clamped = std::clamp<long long>(*from, -1, std::numeric_limits<std::int32_t>::max());
        if (auto hit = morvell::ContinueInEbook(*document, static_cast<std::int32_t>(clamped), test)) {
            line(*hit);
        } else {
            // When ContinueInEbook finds nothing, one record with a null page and wrapped true is
            // printed instead of a hit.
            nlohmann::ordered_json j;
            j["page"] = nullptr;
            j["wrapped"] = true;
            PrintLine(j);
        }
        return 0;
    }
    // Without --from, the callback prints each matching page as its own JSON line.
    morvell::ForEachMatchingPage(*document, test, line);
    return 0;
}

// Arguments are FILE PAGE WORD, and options start at index 3. --repeat must lie in 1..kMaxRepeat,
// so zero, negative and huge counts are usage errors.
int RunFind(const Args& args) {
    if (args.size() < 3) return UsageError("find");
    bool whole = false, matchCase = false;
    long long repeat = 1;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--whole") {
            whole = true;
        } else if (a == "--case") {
            matchCase = true;
        } else if (a == "--repeat" && i + 1 < args.size()) {
            auto n = ParseInteger(args[++i]);
            if (!n || *n < 1 || *n > kMaxRepeat) return UsageError("find");
            repeat = *n;
        } else {
            return UsageError("find");
        }
    }
    int exitCode = 0;
    // OpenEbookPage sets exitCode when it fails, and that code is returned unchanged.
    auto open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;
    const std::string word = CodePage::FromUtf8(args[2], open->charSet);
    const AnsiCase& fold = AnsiCase::For(open->charSet);
    const TQzSearchTypes options = TQzSearchTypes::FromChecks(whole, !matchCase);
    // One session serves all repeat calls. Each FindNext goes through the same session, and only
    // the result of the last call is kept and printed.
    morvell::SearchablePage page(*open->page);
    morvell::PageFindSession session(page);
    morvell::FindResult result;
    for (long long i = 0; i < repeat; ++i) result = session.FindNext(word, options, fold);
    if (!result.found) {
        // No match prints the JSON literal null and still exits 0.
        PrintLine(nullptr);
        return 0;
    }
    nlohmann::ordered_json j;
    j["paragraph"] = result.paragraph;
    j["start"] = result.start;
    j["length"] = result.length;
    PrintLine(j);
    return 0;
}

// Each registrar pairs a verb name, its usage line and its help text with the handler that runs
// it.
const VerbRegistrar kKeywords(
    {"keywords", "keywords FILE",
     "the ebook's keywords in the search window's order, each with its pages, as JSON", RunKeywords});
const VerbRegistrar
    kSearch({"search", "search FILE [--w1 A] [--a1 B] [--o C] [--a2 D] [--whole] [--case] [--from PAGE]",
             "pages matching (A and B) or (C and D) as JSON lines; with --from, the page "
             "continue-in-ebook goes to",
             RunSearch});
const VerbRegistrar kFind({"find", "find FILE PAGE WORD [--whole] [--case] [--repeat N]",
                           "the match the N-th find in page selects, as JSON (null for none)", RunFind});

} // namespace

} // namespace ovktool
