/*
 * Runs the ebook-wide searches over a TOVKset. Page walks go through PageInUse, which drops
 * missing and free page slots, and pass each remaining page to a PageTest, stopping at the first
 * hit or reporting every one. Keyword lookups read the 20 keyword slots of a page record, and
 * PagesByKeyword inverts them for all keywords in one pass. The keyword list is sorted by
 * SortByText and searched by FindByPrefix with the same folding.
 */
#include "search/EbookSearch.h"

#include "document/TOVKset.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"

#include <algorithm>

namespace morvell {

namespace {

// Offset of a page's keyword slots: 20 keyword indexes, -1 for an empty slot.
constexpr int kKeywordSlots = 105;
constexpr int kKeywordSlotCount = 20;

// Null both for an empty slot and for a free object, so every walk skips them alike.
const TOVKoggetto* PageInUse(const TOVKset& document, std::int32_t page) {
    const TOVKoggetto* p = document.Object(TOggettiHel::testoHtml, page);
    return p && !p->IsFree() ? p : nullptr;
}

} // namespace

std::optional<EbookHit> ContinueInEbook(const TOVKset& document, std::int32_t current, PageTest& test) {
    if (!test.CanMatch()) return std::nullopt;
    const std::int32_t count = document.PageCount();
    // Clamping to -1 starts any negative `current` at page 0 (e.g. -5 → 0); otherwise the walk
    // begins at current + 1.
    for (std::int32_t a = std::max<std::int32_t>(current, -1) + 1; a < count; ++a) {
        const TOVKoggetto* page = PageInUse(document, a);
        if (!page) continue;
        std::string word = test.MatchesWords(*page);
        if (!word.empty()) return EbookHit{a, std::move(word)};
    }
    return std::nullopt;
}

void ForEachMatchingPage(const TOVKset& document, PageTest& test,
                         const std::function<void(const EbookHit&)>& onHit) {
    if (!test.CanMatch()) return;
    const std::int32_t count = document.PageCount();
    for (std::int32_t a = 0; a < count; ++a) {
        const TOVKoggetto* page = PageInUse(document, a);
        if (!page) continue;
        std::string word = test.MatchesWords(*page);
        if (!word.empty()) onHit(EbookHit{a, std::move(word)});
    }
}

void SortByText(std::vector<ListedObject>& list, const AnsiCase& fold) {
    // Each key pairs an entry's folded text, folded once here, with its position, so the
    // comparator never folds.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(fold.Lower(list[i].text), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        const ListedObject& x = list[a.second];
        const ListedObject& y = list[b.second];
        // Ties on folded text go to the raw bytes: "Apple" and "apple" fold alike, and "Apple"
        // comes first since 'A' is a smaller byte than 'a'.
        if (x.text != y.text) return x.text < y.text;
        return x.index < y.index;
    });
    std::vector<ListedObject> sorted;
    sorted.reserve(list.size());
    for (const auto& k : keys) sorted.push_back(std::move(list[k.second]));
    list = std::move(sorted);
}

std::vector<ListedObject> SortedKeywords(const TOVKset& document, const AnsiCase& fold) {
    std::vector<ListedObject> list;
    const int count = document.Count(TOggettiHel::keyword);
    for (std::int32_t i = 0; i < count; ++i) {
        const TOVKoggetto* k = document.Object(TOggettiHel::keyword, i);
        if (!k || k->IsFree()) continue;
        // The entry keeps the object index, so the sorted list still leads back to each keyword;
        // free slots leave gaps in the indexes.
        list.push_back({i, k->DisplayName()});
    }
    SortByText(list, fold);
    return list;
}

bool PageHasKeyword(const TOVKoggetto& page, std::int32_t keyword) {
    // Slot n is a 32-bit value at byte kKeywordSlots + 4n of the record, so the 20 slots span
    // bytes 105 to 184.
    for (int slot = 0; slot < kKeywordSlotCount; ++slot)
        if (page.Record().I32(kKeywordSlots + 4 * slot) == keyword) return true;
    return false;
}

std::vector<std::int32_t> PagesWithKeyword(const TOVKset& document, std::int32_t keyword) {
    std::vector<std::int32_t> pages;
    // Empty slots hold -1, so a negative keyword would match every page with an empty slot; no
    // pages are returned instead.
    if (keyword < 0) return pages;
    const std::int32_t count = document.PageCount();
    for (std::int32_t a = 0; a < count; ++a)
        if (const TOVKoggetto* page = PageInUse(document, a); page && PageHasKeyword(*page, keyword))
            pages.push_back(a);
    return pages;
}

std::vector<std::vector<std::int32_t>> PagesByKeyword(const TOVKset& document) {
    const auto keywords = static_cast<std::size_t>(document.Count(TOggettiHel::keyword));
    std::vector<std::vector<std::int32_t>> pages(keywords);
    const std::int32_t count = document.PageCount();
    for (std::int32_t a = 0; a < count; ++a) {
        const TOVKoggetto* page = PageInUse(document, a);
        if (!page) continue;
        for (int slot = 0; slot < kKeywordSlotCount; ++slot) {
            const std::int32_t k = page->Record().I32(kKeywordSlots + 4 * slot);
            // Out-of-range values, including the -1 of empty slots, have no list. Pages come in
            // increasing order, so a repeat on the same page can only be the list's last entry.
            if (k < 0 || static_cast<std::size_t>(k) >= keywords) continue;
            // A keyword named twice on one page lists the page once.
            if (pages[static_cast<std::size_t>(k)].empty() || pages[static_cast<std::size_t>(k)].back() != a)
                pages[static_cast<std::size_t>(k)].push_back(a);
        }
    }
    return pages;
}

int FindByPrefix(const std::vector<ListedObject>& list, std::string_view typed, const AnsiCase& fold) {
    if (typed.empty()) return -1;
    const std::string prefix = fold.Lower(typed);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& text = list[i].text;
        // Shorter texts cannot begin with the prefix; for the rest only the first prefix.size()
        // bytes are folded, e.g. typed "Ca" finds "cane".
        if (text.size() < prefix.size()) continue;
        if (fold.Lower(std::string_view(text).substr(0, prefix.size())) == prefix) return static_cast<int>(i);
    }
    return -1;
}

ListedObject PageEntry(const TOVKset& document, std::int32_t page) {
    const TOVKoggetto* p = PageInUse(document, page);
    return {page, p ? p->DisplayName() : std::string()};
}

} // namespace morvell
