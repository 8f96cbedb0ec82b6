#include "search/PageTest.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"
#include "text/ParagraphStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvell {

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// The first "<", "&" or 0 byte (the end of the text) at or after `p`, or `end`. The runs of
// text between tags are a few dozen bytes: sixteen bytes a step, inline, find them sooner
// than a library call a run.
const char* FindMarkup(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lt), _mm_cmpeq_epi8(block, amp)),
                         _mm_cmpeq_epi8(block, zero)));
        if (mask) return p + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == '<' || *p == '&' || *p == '\0') return p;
    return end;
}

// The end of a tag or block opened at `from`: the position just after `closing`, or npos
// when the text (up to its 0 byte) ends first.
std::size_t SkipPast(std::string_view stream, std::size_t from, std::string_view closing) {
    if (closing.size() == 1) {
        // Tags are short: a plain loop beats a library call per tag.
        for (std::size_t i = from; i < stream.size() && stream[i] != '\0'; ++i)
            if (stream[i] == '>') return i + 1;
        return kNpos;
    }
    if (from >= stream.size()) return kNpos;
    const char* begin = stream.data() + from;
    const void* hit = memmem(begin, stream.size() - from, closing.data(), closing.size());
    if (!hit) return kNpos;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
    if (std::memchr(begin, '\0', length)) return kNpos;
    return from + length + closing.size();
}

// Plain substring test; an empty word is never contained.
bool Contains(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > text.size()) return false;
    return memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
}

} // namespace

void AppendSearchText(std::string& out, std::string_view stream, bool oldMarkup, TQzSearchTypes options,
                      const AnsiCase& fold) {
    // The text ends at its 0 byte: the scan stops there rather than look for it first.
    if (stream.size() >= 4 && stream.substr(0, 4) != "<Z S") {
        // A text shorter than four bytes before its 0 byte counts as usable too.
        const std::size_t zero = stream.find('\0');
        if (zero == kNpos || zero >= 4) return;
    }
    const bool lower = !options.MatchCase();
    const std::size_t first = out.size();
    // The plain text is never longer than the stream (a reference decodes shorter, each
    // paragraph start is at least five bytes for its two): one allocation at most.
    out.reserve(first + stream.size());
    const char* const base = stream.data();
    const char* const end = base + stream.size();
    const char* p = base;
    while (p < end) {
        const char* mark = FindMarkup(p, end);
        out.append(p, static_cast<std::size_t>(mark - p));
        if (mark == end || *mark == '\0') break;
        const auto at = static_cast<std::size_t>(mark - base);
        if (*mark == '&') {
            // No reference spells a "<": read up to the stream's end, it stops at the next tag.
            std::size_t pos = at;
            out += paragraphstream::DecodeEntity(stream, stream.size(), pos);
            p = base + std::max(pos, at + 1);
            continue;
        }
        const char letter = mark + 1 < end ? mark[1] : '\0';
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
        const std::size_t next = SkipPast(stream, at + 1, closing);
        if (next == kNpos) break; // a block or tag without its end takes the rest
        p = base + next;
    }
    // Folded after the references are decoded, so that "&Eacute;" and "&#201;" fold like the É
    // they stand for; in one go, since folding goes byte by byte.
    if (lower) fold.LowerRange(out.data() + first, out.size() - first);
}

std::string GetSearchText(const TOVKoggetto& object, TQzSearchTypes options, const AnsiCase& fold) {
    std::string out;
    if (!object.HasData()) return out;
    const bool oldMarkup = object.Record().U8(rec::page::kMarkupVersion) == 1;
    if (const std::string* data = object.MemoryData())
        AppendSearchText(out, *data, oldMarkup, options, fold);
    else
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
    // Pages keep their text in memory: read it there rather than copy it.
    if (const std::string* data = page.MemoryData())
        AppendSearchText(m_text, *data, oldMarkup, m_options, m_fold);
    else
        AppendSearchText(m_text, page.DataBytes(), oldMarkup, m_options, m_fold);
    return MatchesText(m_text);
}

std::string MatchesWords(const TOVKoggetto& page, const SearchWords& words, TQzSearchTypes options,
                         const AnsiCase& fold) {
    PageTest test(words, options, fold);
    return test.MatchesWords(page);
}

} // namespace morvell
