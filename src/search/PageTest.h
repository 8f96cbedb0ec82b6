#pragma once
// The page test of the searches across an ebook: a page's plain text, taken straight from its
// stored paragraph stream without laying anything out, and the test of up to four words
// combined as (word 1 and word 2) or (word 3 and word 4) on it.

#include "search/TQzSearchTypes.h"

#include <string>
#include <string_view>

namespace morvell {

class AnsiCase;
class TOVKoggetto;

// The four word fields of the search window, bytes in the ebook's code page.
struct SearchWords {
    std::string w1; // "Cerca la parola"
    std::string a1; // "e:"
    std::string o;  // "Oppure:"
    std::string a2; // "e:"
};

// Appends the plain text of a paragraph stream to `out`: the text between tags (lower-cased
// unless `options` match case), a CR LF for every paragraph start, tags and the blocks of
// "<D", "<F" and "<R" left out, character references decoded. `oldMarkup` (text version 1)
// skips every tag alone. A stream that is not a paragraph stream gives nothing.
void AppendSearchText(std::string& out, std::string_view stream, bool oldMarkup, TQzSearchTypes options,
                      const AnsiCase& fold);

// The plain text of an object's own text stream (a page's header and footer are pages of
// their own and are not part of it); empty for an object without a usable stream.
std::string GetSearchText(const TOVKoggetto& object, TQzSearchTypes options, const AnsiCase& fold);

// The words of one search, prepared once and tested on many pages. The page text is built in
// a buffer the test keeps, so a walk over every page of an ebook holds one page's text at a
// time.
class PageTest {
public:
    PageTest(SearchWords words, TQzSearchTypes options, const AnsiCase& fold);

    // False when every word is empty: nothing can match.
    bool CanMatch() const { return m_canMatch; }
    // The word that matched (lower-cased unless matching case), empty for no match.
    std::string MatchesWords(const TOVKoggetto& page);
    // The same on a plain text already built with this test's options.
    std::string MatchesText(std::string_view text) const;
    TQzSearchTypes Options() const { return m_options; }

private:
    SearchWords m_words;
    TQzSearchTypes m_options;
    const AnsiCase& m_fold;
    bool m_canMatch = false;
    std::string m_text;
};

// `MatchesWords` of a page in one call.
std::string MatchesWords(const TOVKoggetto& page, const SearchWords& words, TQzSearchTypes options,
                         const AnsiCase& fold);

} // namespace morvell
