#include "search/PageTest.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"
#include "text/ParagraphStream.h"

#include <cstring>
#include <string.h>

namespace morvell {

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// Appends a run of text between tags: references decoded, then folded, so that "&Eacute;" and
// "&#201;" both fold like the É they stand for.
void AppendRun(std::string& out, std::string_view run, bool fold, const AnsiCase& cases) {
    while (!run.empty()) {
        const std::size_t amp = run.find('&');
        const std::string_view plain = run.substr(0, amp);
        if (fold)
            cases.AppendLower(out, plain);
        else
            out.append(plain);
        if (amp == kNpos) return;
        std::size_t pos = amp;
        const char c = paragraphstream::DecodeEntity(run, run.size(), pos);
        out += fold ? cases.Lower(c) : c;
        run.remove_prefix(pos > amp ? pos : amp + 1);
    }
}

// Plain substring test; an empty word is never contained.
bool Contains(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > text.size()) return false;
    return memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
}

} // namespace

void AppendSearchText(std::string& out, std::string_view stream, bool oldMarkup, TQzSearchTypes options,
                      const AnsiCase& fold) {
    // The text ends at its 0 byte.
    if (const std::size_t zero = stream.find('\0'); zero != kNpos) stream = stream.substr(0, zero);
    if (stream.size() >= 4 && stream.substr(0, 4) != "<Z S") return;
    const bool lower = !options.MatchCase();
    std::size_t p = 0;
    const std::size_t end = stream.size();
    while (p < end) {
        const std::size_t lt = stream.find('<', p);
        AppendRun(out, stream.substr(p, lt == kNpos ? kNpos : lt - p), lower, fold);
        if (lt == kNpos) return;
        const char letter = lt + 1 < end ? stream[lt + 1] : '\0';
        std::string_view closing = ">";
        if (!oldMarkup) {
            if (letter == 'D')
                closing = "<d>";
            else if (letter == 'F')
                closing = "<f>";
            else if (letter == 'R')
                closing = "<r>";
            else if (letter == 'Z')
                out += "\r\n";
        }
        const std::size_t close = stream.find(closing, lt + 1);
        if (close == kNpos) return; // a block or tag without its end takes the rest
        p = close + closing.size();
    }
}

std::string GetSearchText(const TOVKoggetto& object, TQzSearchTypes options, const AnsiCase& fold) {
    std::string out;
    if (!object.HasData()) return out;
    const bool oldMarkup = object.Record().U8(rec::page::kMarkupVersion) == 1;
    AppendSearchText(out, object.DataBytes(), oldMarkup, options, fold);
    return out;
}

PageTest::PageTest(SearchWords words, TQzSearchTypes options, const AnsiCase& fold)
    : m_words(std::move(words)), m_options(options), m_fold(fold) {
    SearchWords& w = m_words;
    // Which fields were empty is what the user typed, before any word moves.
    const bool w1Empty = w.w1.empty(), a1Empty = w.a1.empty(), oEmpty = w.o.empty(), a2Empty = w.a2.empty();
    m_canMatch = !(w1Empty && a1Empty && oEmpty && a2Empty);
    if (!options.MatchCase())
        for (std::string* s : {&w.w1, &w.a1, &w.o, &w.a2}) fold.LowerInPlace(*s);
    if (w1Empty && a1Empty) {
        w.w1 = std::move(w.o);
        w.a1 = std::move(w.a2);
        w.o.clear();
        w.a2.clear();
    } else if (w1Empty) {
        w.w1 = std::move(w.a1);
        w.a1.clear();
    }
    if (oEmpty && !a2Empty) {
        w.o = std::move(w.a2);
        w.a2.clear();
    }
}

std::string PageTest::MatchesText(std::string_view text) const {
    const SearchWords& w = m_words;
    if (Contains(text, w.w1) && (w.a1.empty() || Contains(text, w.a1))) return w.w1;
    if (!w.o.empty() && Contains(text, w.o) && (w.a2.empty() || Contains(text, w.a2))) return w.o;
    return {};
}

std::string PageTest::MatchesWords(const TOVKoggetto& page) {
    if (!m_canMatch || !page.HasData()) return {};
    m_text.clear();
    const bool oldMarkup = page.Record().U8(rec::page::kMarkupVersion) == 1;
    AppendSearchText(m_text, page.DataBytes(), oldMarkup, m_options, m_fold);
    return MatchesText(m_text);
}

std::string MatchesWords(const TOVKoggetto& page, const SearchWords& words, TQzSearchTypes options,
                         const AnsiCase& fold) {
    PageTest test(words, options, fold);
    return test.MatchesWords(page);
}

} // namespace morvell
