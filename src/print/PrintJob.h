#pragma once
// A print job: the chosen pages handed one after another to the page driver, each page on
// fresh sheets, in one job or one job per page. The printable area, the image scale and the
// fonts are taken from the printer when the job starts and kept for every page of it.

#include "print/PrintDevice.h"
#include "print/TOVKpageP.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morvell {

class TOVKset;
class TOVKoggetto;

class PrintJob {
public:
    PrintJob(TOVKset& document, PrintDevice& device, PrintMargins margins, PrintOptions options);

    // Prints `page`; a new job is started first when `startJob` and ended after when `endJob`.
    // False on a printer error (Error() tells it) or when nothing could be printed: a missing
    // page gives the information box of an invalid use, a printable area of nothing an error.
    bool PrintPage(TOVKoggetto* page, bool startJob, bool endJob);

    int SheetsOfLastPage() const { return m_lastSheets; }
    int TotalSheets() const { return m_totalSheets; }
    const std::string& Error() const { return m_error; }
    // The title a job of that page gets.
    static std::string JobTitle(const TOVKset& document, const TOVKoggetto& page);

private:
    bool Fail(const std::string& error);

    TOVKset& m_document;
    PrintDevice& m_device;
    PrintMargins m_margins;
    PrintOptions m_options;
    PrintMetrics m_metrics;
    bool m_inJob = false;
    int m_sheetsInJob = 0;
    int m_lastSheets = 0;
    int m_totalSheets = 0;
    std::string m_error;
};

// The pages a page list names, in order and without repeats: numbers and ranges "a-b"
// (descending ranges count down) separated by commas; empty items are skipped; open ranges
// "-b" and "a-" start at the first page and end at the last. Ranges keep to the pages that
// exist; a single number that names no page, or an item that is no number, is an error
// (`error` says which, and the result is empty). Empty page slots are left out.
std::vector<int> ParsePageList(const std::string& list, const TOVKset& document, std::string& error);

// Every page in chapter-tree order, then the pages the tree does not hold in number order.
std::vector<int> AllPagesInOrder(TOVKset& document);

} // namespace morvell
