/*
 * Drives printing through the PrintDevice interface. PrintPage opens a job when asked or when none
 * is open, and reads the sheet metrics at that moment. It then lets the page driver cut the page
 * into slices, draws each slice on its own sheet, and closes the job when asked. One job can
 * therefore span several PrintPage calls, with the metrics and the sheet count carried between
 * them. ParsePageList and AllPagesInOrder produce the page indices that a caller feeds to it.
 */
#include "print/PrintJob.h"

#include "document/ChapterTree.h"
#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/Messages.h"
#include "print/PrintTexts.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace morvell {

// The document and the device are held by reference, so both must outlive the job.
PrintJob::PrintJob(TOVKset& document, PrintDevice& device, PrintMargins margins, PrintOptions options)
    : m_document(document), m_device(device), m_margins(margins), m_options(options) {}

std::string PrintJob::JobTitle(const TOVKset& document, const TOVKoggetto& page) {
    const std::string& path = document.OVKFileName();
    const std::size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return std::string(printtext::kJobTitle) + file + printtext::kJobFromPage + page.DisplayName();
}

// m_inJob is cleared after the open job is ended, so the next PrintPage starts a new job whatever
// its startJob says.
bool PrintJob::Fail(const std::string& error) {
    m_error = error;
    if (m_inJob) m_device.EndJob();
    m_inJob = false;
    return false;
}

bool PrintJob::PrintPage(TOVKoggetto* page, bool startJob, bool endJob) {
    // This is reset first, so SheetsOfLastPage reads 0 after every early return.
    m_lastSheets = 0;
    if (!page) {
        Msg().Information(printtext::kInvalidUse);
        return false;
    }
    if (page->Kind() != TOggettiHel::testoHtml) return true; // nothing of it prints
    // Any open job is ended before a new one starts. The metrics are read from the printer only
    // here, so later pages of a job keep the metrics of its first page.
    if (startJob || !m_inJob) {
        if (m_inJob) m_device.EndJob();
        m_inJob = false;
        if (!m_device.StartJob(JobTitle(m_document, *page))) return Fail(m_device.LastError());
        m_inJob = true;
        m_sheetsInJob = 0;
        m_metrics = ComputePrintMetrics(m_device.Page(), m_margins, m_options.imageScale);
    }
    // This is checked on every page; with unusable metrics, Fail ends the open job.
    if (!m_metrics.Usable()) return Fail("the margins leave no room on the sheet");
    TOVKpageP driver(m_document, m_device.TextMeasurer(), m_metrics, m_options);
    // When Prepare fails, the page prints no sheets, and the job is still ended if endJob asks for
    // it.
    if (driver.Prepare(*page)) {
        const auto& slices = driver.Slices().slices;
        for (std::size_t n = 0; n < slices.size(); ++n) {
            // Every page after the first of a job starts on a sheet of its own.
            if (m_sheetsInJob > 0 && !m_device.NewSheet()) return Fail(m_device.LastError());
            // PageStarted is called once per page, once its first sheet exists.
            if (n == 0) m_device.PageStarted(page->Index());
            driver.PrintSheet(static_cast<int>(n), m_device.SheetCanvas());
            for (const TOVKpageP::PageLink& link : driver.LinksOnSheet(static_cast<int>(n)))
                m_device.LinkArea(link.area, link.targetPage);
            ++m_sheetsInJob;
            ++m_lastSheets;
            ++m_totalSheets;
        }
    }
    if (endJob) {
        // m_inJob is cleared before EndJob, so Fail does not call EndJob again after it failed
        // here.
        m_inJob = false;
        if (!m_device.EndJob()) {
            m_error = m_device.LastError();
            return false;
        }
    }
    return true;
}

namespace {

// Only spaces are trimmed, and from_chars takes no plus sign and no trailing characters. So " 12 "
// gives 12, while "1a" and "+3" give nothing, and so does a value too large for long long.
std::optional<long long> Number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
    return v;
}

// A page number must be below PageCount and must name an object of the page kind that is not free.
bool IsPage(const TOVKset& document, long long n) {
    if (n < 0 || n >= document.PageCount()) return false;
    const TOVKoggetto* page = document.Object(TOggettiHel::testoHtml, static_cast<std::int32_t>(n));
    return page && !page->IsFree();
}

} // namespace

std::vector<int> ParsePageList(const std::string& list, const TOVKset& document, std::string& error) {
    std::vector<int> pages;
    std::unordered_set<int> seen;
    const long long last = static_cast<long long>(document.PageCount()) - 1;
    // add drops numbers that name no page, and repeats: "2,1-3" gives 2, 1, 3.
    auto add = [&](long long n) {
        if (IsPage(document, n) && seen.insert(static_cast<int>(n)).second) pages.push_back(static_cast<int>(n));
    };
    std::size_t start = 0;
    // The <= runs one more item after the last comma, so "3," gives the items "3" and an empty
    // one. An empty list gives one empty item, which yields no pages and no error.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item(list.data() + start, comma - start);
        start = comma + 1;
        if (item.find_first_not_of(' ') == std::string_view::npos) continue;
        // Only the first dash splits the item, so in "1-2-3" the end "2-3" is not a number and the
        // item fails as no page range.
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            const auto n = Number(item);
            if (!n) {
                error = "'" + std::string(item) + "' is not a page number";
                return {};
            }
            if (!IsPage(document, *n)) {
                error = "page " + std::to_string(*n) + " does not exist (the ebook has pages 0 to " +
                        std::to_string(last) + ")";
                return {};
            }
            add(*n);
            continue;
        }
        const std::string_view from = item.substr(0, dash), to = item.substr(dash + 1);
        const bool openFrom = from.find_first_not_of(' ') == std::string_view::npos;
        const bool openTo = to.find_first_not_of(' ') == std::string_view::npos;
        const auto a = openFrom ? std::optional<long long>(0) : Number(from);
        // With no pages at all, last is -1, so hi ends up below lo and the range adds nothing.
        const auto b = openTo ? std::optional<long long>(last) : Number(to);
        if (!a || !b || (openFrom && openTo)) {
            error = "'" + std::string(item) + "' is not a page range";
            return {};
        }
        // Only the pages that exist are walked, however far the range reaches.
        const long long lo = std::max(0LL, std::min(*a, *b)), hi = std::min(last, std::max(*a, *b));
        // A descending range is walked downward: "5-2" adds 5, 4, 3, 2. On a ten-page ebook,
        // "3-1000000" stops at 9.
        if (*a <= *b)
            for (long long n = lo; n <= hi; ++n) add(n);
        else
            for (long long n = hi; n >= lo; --n) add(n);
    }
    return pages;
}

std::vector<int> AllPagesInOrder(TOVKset& document) {
    std::vector<int> pages;
    std::unordered_set<int> seen;
    TOVKOutline outline;
    outline.SetLinkedOVKset(&document);
    outline.Reload();
    // Tree pages come first, and each is kept only if it is of the page kind, is not free and was
    // not seen before.
    for (TOVKoggetto* page : outline.PagesInOrder())
        if (page && page->Kind() == TOggettiHel::testoHtml && !page->IsFree() && seen.insert(page->Index()).second)
            pages.push_back(page->Index());
    // The outline is unlinked from the document before it goes out of scope.
    outline.SetLinkedOVKset(nullptr);
    // The pages the tree does not hold follow in number order.
    for (int n = 0; n < document.PageCount(); ++n)
        if (IsPage(document, n) && seen.insert(n).second) pages.push_back(n);
    return pages;
}

} // namespace morvell
