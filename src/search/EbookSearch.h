#pragma once
// The searches across an ebook: continue in the ebook after the current page, every page
// that answers a page test, and the keyword search. Pages are tested one at a time through a
// PageTest, so a search holds one page's text however large the ebook is.

#include "search/PageTest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

class AnsiCase;
class TOVKset;

struct EbookHit {
    std::int32_t page = -1;
    std::string word; // the word that matched, as the page test gives it
};

// The first page after `current` (never `current` itself, nor any page before it) that the
// test accepts; nullopt when no later page does. Missing and empty page slots are skipped.
std::optional<EbookHit> ContinueInEbook(const TOVKset& document, std::int32_t current, PageTest& test);

// Calls `onHit` for every page the test accepts, in page order.
void ForEachMatchingPage(const TOVKset& document, PageTest& test,
                         const std::function<void(const EbookHit&)>& onHit);

// An entry of the window's object lists: the object's index and the text it is listed by.
struct ListedObject {
    std::int32_t index = -1;
    std::string text; // ebook bytes
};

// Sorts as the window's lists do: by text, without regard to case (the ebook's code page
// folding), then by the bytes, then by index so that equal texts keep a fixed order.
void SortByText(std::vector<ListedObject>& list, const AnsiCase& fold);

// The ebook's keywords (every keyword object in use), sorted by text.
std::vector<ListedObject> SortedKeywords(const TOVKset& document, const AnsiCase& fold);

// Whether one of the page's 20 keyword slots holds keyword `keyword`.
bool PageHasKeyword(const TOVKoggetto& page, std::int32_t keyword);

// The pages in use that carry keyword `keyword`, in page order.
std::vector<std::int32_t> PagesWithKeyword(const TOVKset& document, std::int32_t keyword);

// For every keyword index, the pages that carry it (page order), in one pass over the pages.
std::vector<std::vector<std::int32_t>> PagesByKeyword(const TOVKset& document);

// The position of the first entry whose text begins with `typed`, compared without regard to
// case; -1 when none does (or `typed` is empty).
int FindByPrefix(const std::vector<ListedObject>& list, std::string_view typed, const AnsiCase& fold);

// The pages in use with their titles, for the page lists (unsorted, page order).
ListedObject PageEntry(const TOVKset& document, std::int32_t page);

} // namespace morvell
