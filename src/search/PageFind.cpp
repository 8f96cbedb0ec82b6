/*
 * Finds a word on one page by walking its SearchBox tree paragraph by paragraph through TOVKpar
 * cursors. FindInBoxes positions the cursor at an optional start, folds each body paragraph and
 * tests it with FindInText. SearchablePage builds the text model and root box a search walks, and
 * PageFindSession carries the start from one FindNext to the next. FirstMatchLine turns a page's
 * first hit into a line of context.
 */
#include "search/PageFind.h"

#include "device/Measurer.h"
#include "objects/PageCopy.h"
#include "objects/TOVKtesto.h"
#include "platform/AnsiCase.h"
#include "search/TOVKpar.h"
#include "text/TOVKparag.h"
#include "text/TextModel.h"

#include <algorithm>
#include <vector>

namespace morvell {

int FindInText(std::string_view text, std::string_view word, int from, bool wholeWord) {
    if (word.empty() || from < 0 || static_cast<std::size_t>(from) >= text.size()) return -1;
    std::size_t p = static_cast<std::size_t>(from);
    while (p + word.size() <= text.size()) {
        p = text.find(word, p);
        if (p == std::string_view::npos) return -1;
        const std::size_t after = p + word.size();
        if (!wholeWord ||
            ((p == 0 || IsSeparator(text[p - 1])) && (after == text.size() || IsSeparator(text[after]))))
            return static_cast<int>(p);
        // A hit rejected for whole word resumes one byte later: in "cats cat" the word "cat" fails
        // at 0 ('s' follows) and is found at 5.
        ++p;
    }
    return -1;
}

namespace {

// Positions the root cursor on the path from the start's box out to the page's box. False
// when the start's box is not reached from the root's paragraphs: then nothing is found.
bool PositionAt(TOVKpar& root, const FindStart& start, TOVKpar*& current) {
    std::vector<SearchBox*> path; // the start's box and the boxes around it, outermost first
    // Built by walking Parent() up from the start's box and inserting in front, so path[0] is the
    // outermost box.
    for (SearchBox* b = start.box; b; b = b->Parent()) path.insert(path.begin(), b);
    if (path.front() != &root.Box()) return true; // not this page's box: walk from the top
    TOVKpar* cursor = &root;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Each level stands on the paragraph that anchors the level inside it.
        const int paragraph = i + 1 < path.size() ? path[i + 1]->AnchorParagraph() : start.point.paragraph;
        cursor->SetIndex(std::max(paragraph, 0));
        if (i + 1 == path.size()) {
            // The start lies in this paragraph's text, which comes after its tables.
            cursor->MarkChildrenDone();
            break;
        }
        cursor->MakeChildren(true);
        const TOVKpar* inner = nullptr;
        for (const auto& child : cursor->Children())
            if (&child->Box() == path[i + 1]) inner = child.get();
        // A box that is not among the cursor's children, or one SkipTo cannot reach, ends the find
        // with nothing found.
        if (!inner || !cursor->SkipTo(inner)) return false;
        cursor = const_cast<TOVKpar*>(inner);
    }
    current = cursor;
    return true;
}

} // namespace

FindResult FindInBoxes(SearchBox& root, std::string_view word, TQzSearchTypes options, const AnsiCase& fold,
                       std::optional<FindStart> start) {
    FindResult result;
    if (word.empty()) return result;
    result.box = &root;
    const bool lower = !options.MatchCase();
    // The word is folded once here and each paragraph below with the same fold, so both sides
    // compare in one case.
    const std::string w = lower ? fold.Lower(word) : std::string(word);

    TOVKpar rootCursor(root, nullptr);
    TOVKpar* current = &rootCursor;
    bool firstParagraph = false;
    int startCharacter = 0;
    if (start && start->box) {
        firstParagraph = true;
        startCharacter = start->point.character;
        if (!PositionAt(rootCursor, *start, current)) return result;
    }

    int lastSearchable = 0;
    std::string text;
    while (auto visit = TOVKpar::Next(current)) {
        result.box = visit->box;
        const TOVKparag& p = *visit->box->Paragraphs()[static_cast<std::size_t>(visit->paragraph)];
        const bool first = firstParagraph;
        // The flag is cleared before the kind test, so the start character applies only to the
        // first paragraph visited, even when that one is skipped.
        firstParagraph = false;
        if (p.Kind() != TOVKparag::kBody) continue;
        lastSearchable = visit->paragraph;
        text.clear();
        if (lower)
            fold.AppendLower(text, p.Text());
        else
            text = p.Text();
        // After a match at character 7 of length 3, the session starts the next find at 10 in the
        // same paragraph.
        const int at = FindInText(text, w, first ? std::max(startCharacter, 0) : 0, options.WholeWord());
        if (at >= 0) {
            result.found = true;
            result.paragraph = visit->paragraph;
            result.start = at;
            result.length = static_cast<int>(w.size());
            return result;
        }
    }
    result.paragraph = lastSearchable;
    return result;
}

SearchablePage::SearchablePage(TOVKoggetto& page) : m_metrics(std::make_unique<FixedMetrics>()) {
    m_copy = MakeDisplayCopy(page, 0, nullptr, nullptr);
    m_model = std::make_unique<TextModel>(page.Document(), m_metrics.get());
    std::string body, header, footer;
    if (m_copy) {
        // Tags in the copy name its instance list, header and footer tags included.
        const auto& instances = m_copy->Instances();
        for (std::size_t n = 0; n < instances.size(); ++n)
            if (instances[n]) m_model->AddPageObject(static_cast<std::int32_t>(n), instances[n].get());
        body = m_copy->DataBytes();
        if (m_copy->HeaderCopy()) header = m_copy->HeaderCopy()->DataBytes();
        if (m_copy->FooterCopy()) footer = m_copy->FooterCopy()->DataBytes();
    }
    // Load runs even without a copy, with empty texts, so the model and m_root always exist.
    m_model->Load(body, header, footer);
    m_root = std::make_unique<SearchBox>(m_model->Paragraphs(), *m_model);
}

SearchablePage::~SearchablePage() {
    // The search box's cells and the model's paragraphs go before the objects they name.
    m_root.reset();
    m_model.reset();
    m_copy.reset();
}

std::optional<TextPoint> SearchablePage::BodyStart() const {
    const int first = m_model->HeaderCount();
    // Paragraphs run header, body, footer: with 2 header paragraphs, 1 footer paragraph and 5 in
    // all, the body holds 2 and starts at paragraph 2.
    const int body = static_cast<int>(m_model->Paragraphs().size()) - first - m_model->FooterCount();
    if (body <= 0) return std::nullopt;
    return TextPoint{first, 0};
}

PageFindSession::PageFindSession(SearchablePage& page) : m_page(page) {
    if (auto at = page.BodyStart()) m_start = FindStart{&page.Root(), *at};
}

FindResult PageFindSession::FindNext(std::string_view word, TQzSearchTypes options, const AnsiCase& fold) {
    FindResult r = FindInBoxes(m_page.Root(), word, options, fold, m_start);
    if (r.found) {
        m_start = FindStart{r.box, {r.paragraph, r.start + r.length}};
    } else if (auto at = m_page.BodyStart()) {
        m_start = FindStart{&m_page.Root(), *at};
    } else {
        m_start.reset();
    }
    return r;
}

FindResult InPageBox(const FindResult& result) {
    FindResult r = result;
    while (r.box && r.box->Parent()) {
        // Each step up replaces the selection with the one character that anchors the inner box in
        // its parent; the loop stops at the box that has no parent.
        r.paragraph = r.box->AnchorParagraph();
        r.start = std::max(r.box->AnchorCharacter(), 0);
        r.length = 1;
        r.box = r.box->Parent();
    }
    return r;
}

MatchLine FirstMatchLine(TOVKoggetto& page, std::string_view word, TQzSearchTypes options,
                         const AnsiCase& fold, int width) {
    MatchLine line;
    SearchablePage searchable(page);
    FindResult r = FindInBoxes(searchable.Root(), word, options, fold, std::nullopt);
    if (!r.found && options.WholeWord())
        r = FindInBoxes(searchable.Root(), word, TQzSearchTypes(options).Set(stWholeWord, false), fold,
                        std::nullopt);
    if (!r.found || !r.box) return line;
    line.found = true;
    line.match = InPageBox(r);
    // The line is cut from the paragraph in the box that holds the hit, r.box, not from the
    // page-box selection in line.match.
    const std::string& text = r.box->Paragraphs()[static_cast<std::size_t>(r.paragraph)]->Text();
    width = std::max(width, r.length + 2);
    // At most a third of the room left after the match goes before it: width 120, length 5 and
    // start 200 give before = min(200, 115/3) = 38, so the line is bytes 162 to 281 and the match
    // sits at 38.
    const int before = std::max(0, std::min(r.start, (width - r.length) / 3));
    const int from = r.start - before;
    // substr stops at the paragraph's end, so the line can be shorter than width.
    line.text = text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(width));
    line.start = before;
    line.length = r.length;
    return line;
}

} // namespace morvell
