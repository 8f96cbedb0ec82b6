#pragma once
// Find in page: the walk over the boxes of a page (the page's text box and the cells of its
// tables) looking for a word from a start position, and what the walk selects.

#include "search/SearchBox.h"
#include "search/TQzSearchTypes.h"
#include "text/ParagraphOwner.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvell {

class AnsiCase;
class TOVKoggetto;
class TOVKtesto;
class TOVKset;
class TextModel;

// The characters that end a word for the whole-word option: space and the ASCII punctuation.
// Control characters and every byte from 0x7F up are word characters.
inline bool IsSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

// The first position at or after `from` (0-based) where `word` occurs in `text`, both already
// folded as the options ask; with `wholeWord` the occurrence must have separators (or the
// ends of the text) on both sides. -1 when there is none.
int FindInText(std::string_view text, std::string_view word, int from, bool wholeWord);

// Where a find starts: a character of a box (the later end of the selection, or the caret).
struct FindStart {
    SearchBox* box = nullptr;
    TextPoint point;
};

// What a find selects: on a hit the match in the box that holds it; without a hit the empty
// range at the start of the last paragraph searched, which puts the caret there.
struct FindResult {
    bool found = false;
    SearchBox* box = nullptr;
    int paragraph = 0;
    int start = 0;
    int length = 0;
};

// Walks the page whose text box is `root` for `word`: from `start` when given (find in page),
// else from the first paragraph (find from the top). An empty word finds nothing and selects
// nothing (`box` stays null).
FindResult FindInBoxes(SearchBox& root, std::string_view word, TQzSearchTypes options, const AnsiCase& fold,
                       std::optional<FindStart> start);

// The same selection in the page's own box: a hit in a table cell becomes the table's
// character in the paragraph that anchors it, for a display that has no box of that cell.
FindResult InPageBox(const FindResult& result);

// A page read as the reader shows it, for searching without a window: its display copy (with
// the header and footer pages) in a text model, and the search box over its paragraphs.
class SearchablePage {
public:
    explicit SearchablePage(TOVKoggetto& page);
    ~SearchablePage();
    SearchablePage(const SearchablePage&) = delete;
    SearchablePage& operator=(const SearchablePage&) = delete;

    TextModel& Model() { return *m_model; }
    SearchBox& Root() { return *m_root; }
    // Where the caret of a freshly shown page stands: the first body paragraph, character 0.
    // nullopt for a page without body text.
    std::optional<TextPoint> BodyStart() const;

private:
    std::unique_ptr<Measurer> m_metrics;
    std::unique_ptr<TOVKtesto> m_copy;
    std::unique_ptr<TextModel> m_model;
    std::unique_ptr<SearchBox> m_root;
};

// Repeated find in page (F3) on one page as the search window runs it: each find starts at
// the end of the previous match; after a miss the caret goes back to the start of the body
// text, so the next find starts over.
class PageFindSession {
public:
    explicit PageFindSession(SearchablePage& page);
    FindResult FindNext(std::string_view word, TQzSearchTypes options, const AnsiCase& fold);

private:
    SearchablePage& m_page;
    std::optional<FindStart> m_start;
};

// The first match of `word` on a page, read as the reader shows it, and the line around it:
// what a list of matching pages shows of each page. The whole-word option is dropped when the
// page has no whole-word match, since the page test that put the page in the list ignores it.
struct MatchLine {
    bool found = false;
    FindResult match; // in the page's own box (see InPageBox)
    std::string text; // the matching paragraph, cut to about `width` characters around the match
    int start = 0;    // of the match in `text`
    int length = 0;
};
MatchLine FirstMatchLine(TOVKoggetto& page, std::string_view word, TQzSearchTypes options,
                         const AnsiCase& fold, int width = 120);

} // namespace morvell
