// The print layout: printer geometry, cutting a page into sheets, the print twins of a real
// page measured with fixed metrics, print jobs on a recording printer, and page lists.
#include "print/Pagination.h"
#include "print/PrintJob.h"
#include "print/PrintMetrics.h"
#include "print/PrintTexts.h"
#include "print/TOVKpageP.h"

#include "device/RecordingCanvas.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "ovkbuild/VisualTemplates.h"
#include "support/TestSupport.h"
#include "text/TOVKparag.h"

#include <gtest/gtest.h>

namespace morvell {
namespace {

using ovkbuild::Builder;

// --- geometry ----------------------------------------------------------------------------------

TEST(PrintMetrics, A4At600DotsPerInch) {
    // A4 at 600 dpi is 4960 x 7016 pixels on 210 x 297 mm, 23.619 pixels a millimetre; with the
    // margins left empty, 10 mm comes off each side.
    const PrinterPage a4{4960, 7016, 210.0, 297.0};
    const PrintMetrics m = ComputePrintMetrics(a4, {}, kDefaultImageScale);
    // kx equals 4960 / 21000.
    EXPECT_NEAR(m.kx, 0.23619, 1e-4);
    EXPECT_EQ(m.leftOffset, 236); // 10 mm
    // The margin is taken from both sides: 2 x 236 = 472 off the width and the height.
    EXPECT_EQ(m.width, 4960 - 472);
    EXPECT_EQ(m.height, 7016 - 472);
    EXPECT_EQ(m.sx, 590); // round(2500 x 0.23619); exactly 600 dpi gives 591
    EXPECT_EQ(m.ImageWidth(100), 590);
    // Text keeps its physical size: 96 screen pixels are an inch, 600 printer pixels.
    EXPECT_NEAR(m.Horizontal(96), 600, 1);
    EXPECT_EQ(m.BorderPen(1), 4);
    EXPECT_EQ(m.BorderPen(0), 0);
    // Giving the paper width as exactly 600 dpi (4960 x 25.4 / 600 mm) raises kx to 0.23622, and
    // 2500 x 0.23622 = 590.55 rounds to 591.
    const PrintMetrics exact = ComputePrintMetrics({4960, 7016, 4960 * 25.4 / 600, 297.0}, {}, 2500);
    EXPECT_EQ(exact.sx, 591);
    // A coarse printer of 800 pixels over 210 mm still draws a one-pixel border one pixel wide.
    const PrintMetrics small = ComputePrintMetrics({800, 1000, 210.0, 297.0}, {}, 2500);
    EXPECT_EQ(small.BorderPen(1), 1);
}

TEST(PrintMetrics, HostileScalesAndMargins) {
    // Zero and negative scales fall back to the default; out-of-range ones clamp to the nearest
    // limit, 3 being below the minimum.
    EXPECT_EQ(ClampImageScale(0), kDefaultImageScale);
    EXPECT_EQ(ClampImageScale(-5), kDefaultImageScale);
    EXPECT_EQ(ClampImageScale(1000000000), kMaxImageScale);
    EXPECT_EQ(ClampImageScale(3), kMinImageScale);
    // Margins wider than the sheet leave no printable area instead of a negative one.
    const PrintMetrics none = ComputePrintMetrics({4960, 7016, 210.0, 297.0}, {30000, 30000, 30000, 30000}, 2500);
    EXPECT_FALSE(none.Usable());
    // A page of no pixels and no millimetres is unusable too.
    EXPECT_FALSE(ComputePrintMetrics({0, 0, 0, 0}, {}, 2500).Usable());
}

// --- cutting into sheets -----------------------------------------------------------------------

struct SliceCase {
    const char* name;
    // Each band is {top, bottom} in page pixels, and its index in this list is the paragraph
    // number the slices report.
    std::vector<PrintBand> bands;
    std::vector<std::pair<int, std::vector<int>>> expected; // (slice top, paragraphs)
};

TEST(Pagination, Rules) {
    // Every slice in these cases is 100 tall, as the loop below checks.
    const PaginationInput in{100, 20, 150};
    // A band from 90 to 250 marked as a table, alone and with a picture inside it at 95 to 130 or
    // at 95 to 240.
    PrintBand table{90, 250, true, {}};
    PrintBand tableWithPicture{90, 250, true, {{95, 130}}};
    PrintBand tableWithTallPicture{90, 250, true, {{95, 240}}};
    // Traced: in "moves whole" the band 61 to 130 crosses 100, so the second slice starts at 61;
    // in "space larger than a sheet" the slice at 100 lists no paragraph, and the band at 250
    // lands on the slice from 200.
    const std::vector<SliceCase> cases = {
        {"fits", {{0, 40}, {41, 80}}, {{0, {0, 1}}}},
        // Ending exactly on the slice's bottom keeps it on the sheet.
        {"exactly as tall as the rest", {{0, 40}, {41, 100}, {101, 120}}, {{0, {0, 1}}, {100, {2}}}},
        {"moves whole to the next sheet", {{0, 60}, {61, 130}}, {{0, {0}}, {61, {1}}}},
        // Taller than a sheet: drawn on every sheet it crosses.
        {"spans sheets", {{0, 10}, {11, 260}, {261, 270}}, {{0, {0, 1}}, {100, {1}}, {200, {1, 2}}}},
        // A table is drawn on this sheet and the next starts one slice further ...
        {"table", {table}, {{0, {0}}, {100, {0}}, {200, {0}}}},
        // ... or at the top of a picture the sheet's edge would cut.
        {"table with a picture", {tableWithPicture}, {{0, {0}}, {95, {0}}, {195, {0}}}},
        // A picture of two thirds of a sheet or more is cut where it falls.
        {"table with a tall picture", {tableWithTallPicture}, {{0, {0}}, {100, {0}}, {200, {0}}}},
        {"space larger than a sheet", {{0, 10}, {250, 260}}, {{0, {0}}, {100, {}}, {200, {1}}}},
        {"nothing at all", {}, {{0, {}}}},
    };
    for (const SliceCase& c : cases) {
        const PaginationResult r = Paginate(c.bands, in);
        std::vector<std::pair<int, std::vector<int>>> got;
        for (const PrintSlice& s : r.slices) {
            got.emplace_back(s.top, s.paragraphs);
            // Whatever its top, a slice is exactly one sheet tall.
            EXPECT_EQ(s.bottom - s.top, 100) << c.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // None of these pages comes near the cap on sheets.
        EXPECT_FALSE(r.truncated) << c.name;
    }
}

TEST(Pagination, ZeroHeightSheetsAndEndlessPagesStop) {
    // A sheet of zero or negative height gives no slices at all.
    EXPECT_TRUE(Paginate({{0, 10}}, {0, 0, 0}).slices.empty());
    EXPECT_TRUE(Paginate({{0, 10}}, {-5, 0, 0}).slices.empty());
    // A band two billion tall on sheets of 1 stops at kMaxSheetsPerPage slices and is flagged
    // truncated.
    const PaginationResult endless = Paginate({{0, 2000000000}}, {1, 0, 1});
    EXPECT_TRUE(endless.truncated);
    EXPECT_EQ(endless.slices.size(), static_cast<std::size_t>(kMaxSheetsPerPage));
    // A band ending at the largest int: from 2147483000, one step of 1000 would pass the int
    // range, and the result is flagged truncated.
    const PaginationResult saturated = Paginate({{2147483000, 2147483647}}, {1000, 0, 1000});
    EXPECT_TRUE(saturated.truncated);
}

// --- a real page ---------------------------------------------------------------------------------

constexpr std::int32_t Ref(int kind, int index) { return (kind << 24) | index; }

// Writes a reference as the inline tag "<$" plus eight upper-case hex digits plus ">"; for example
// Ref(16, 5) packs the kind into the top byte, giving 0x10000005 and the tag <$10000005>.
std::string Tag(std::int32_t ref) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "<$%08X>", static_cast<unsigned>(ref));
    return buffer;
}

// A 24-bit BMP of one grey.
std::string Bmp(int w, int h) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, padded to 16; 800 pixels
    // take 2400, already aligned.
    const int row = (w * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header.
    const int size = 54 + row * h;
    // Every byte starts at 0x80, so once the header overwrites the first 54 the pixels are one mid
    // grey.
    std::string b(static_cast<std::size_t>(size), '\x80');
    // Stores v little-endian in n bytes from offset at.
    auto put = [&](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Compression, image size, resolution and colour counts are all zero: an uncompressed bitmap
    // with no palette.
    for (int i = 30; i < 54; ++i) b[static_cast<std::size_t>(i)] = 0;
    return b;
}

// A printer of `width` x `height` pixels at 96 per inch, no margins: printer pixels are
// screen pixels, so fixed metrics give the numbers the screen layout would.
struct RecordingPrinter : PrintDevice {
    PrinterPage page;
    FixedMetrics metrics;
    RecordingCanvas canvas;
    // Each job call appends a word here, so tests can check both the order and the count of calls.
    std::vector<std::string> events;
    // The paper in millimetres is pixels x 25.4 / 96, which makes the printer 96 pixels an inch.
    RecordingPrinter(int width, int height) : page{width, height, width * 25.4 / 96, height * 25.4 / 96} {}
    PrinterPage Page() const override { return page; }
    Measurer& TextMeasurer() override { return metrics; }
    bool StartJob(const std::string& title) override {
        events.push_back("start " + title);
        return true;
    }
    bool NewSheet() override {
        events.push_back("sheet");
        return true;
    }
    bool EndJob() override {
        events.push_back("end");
        return true;
    }
    Canvas& SheetCanvas() override { return canvas; }
    std::string LastError() const override { return {}; }
    void PageStarted(int page) override { events.push_back("page " + std::to_string(page)); }
};

struct Book {
    test::TempDir dir;
    std::unique_ptr<TOVKset> document;
    // Writes the built book into the temporary folder, then opens it through SetOVKFileName into a
    // fresh document.
    void Open(Builder& b) {
        b.Write(dir / "book.ovk");
        document = std::make_unique<TOVKset>();
        ASSERT_TRUE(document->SetOVKFileName((dir / "book.ovk").string()));
    }
    TOVKoggetto* Page(int n) const { return document->Object(TOggettiHel::testoHtml, n); }
};

std::string Paragraphs(int count, const std::string& word = "line") {
    std::string text;
    for (int i = 0; i < count; ++i) text += "<Z S0 >" + word + " " + std::to_string(i);
    return text;
}

TEST(PrintPage, EveryParagraphLandsOnASheetAndWidePicturesShrinkToThePaper) {
    Builder b;
    // An 800 x 200 image wrapped as a picture and set after 40 lines with 3 more after it: 44
    // paragraphs, the picture in number 40.
    const std::int32_t image = ovkbuild::AddImmagine(b, "wide", "wide.bmp", Bmp(800, 200));
    ovkbuild::PictureSpec wide;
    wide.image = image;
    wide.width = 800;
    wide.height = 200;
    const std::int32_t picture = ovkbuild::AddPicture(b, wide);
    ovkbuild::AddPage(b, "Long", Paragraphs(40) + "<Z S0 >" + Tag(Ref(16, picture)) + Paragraphs(3, "after"));
    Book book;
    book.Open(b);
    RecordingPrinter printer(400, 200);
    // No margins: the sheet is the whole 400 x 200 printer page.
    const PrintMetrics m = ComputePrintMetrics(printer.page, {0, 0, 0, 0}, 2500);
    ASSERT_EQ(m.width, 400);
    TOVKpageP driver(*book.document, printer.metrics, m, {});
    ASSERT_TRUE(driver.Prepare(*book.Page(0)));
    const auto& slices = driver.Slices().slices;
    ASSERT_GT(slices.size(), 2u);
    std::vector<int> seen;
    for (const PrintSlice& s : slices)
        for (int i : s.paragraphs) {
            const TOVKparag& p = *driver.Root()->Paragraphs()[static_cast<std::size_t>(i)];
            // A paragraph no taller than a sheet is drawn whole on one.
            if (p.Bottom() - p.Top() <= m.height) {
                // One pixel of slack is allowed above the slice's top.
                EXPECT_GE(p.Top(), s.top - 1);
                EXPECT_LE(p.Bottom(), s.bottom);
            }
            // A paragraph taller than a sheet is listed on consecutive slices; counting it once
            // per run lets the checks below demand every index from 0 on exactly once and in
            // order.
            if (seen.empty() || seen.back() != i) seen.push_back(i);
        }
    ASSERT_EQ(seen.size(), driver.Root()->Paragraphs().size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i));
    // 800 x 200 screen pixels at 2500 print at about 756 x 189 here: wider than the 400 of
    // paper, so both sides shrink in proportion.
    const TOVKparag& withPicture = *driver.Root()->Paragraphs()[40];
    ASSERT_FALSE(withPicture.Objects().empty());
    auto* twin = dynamic_cast<TPrintual*>(withPicture.Objects().front().object->CurrentVisual());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Width(), 400);
    // Scaled to the 400 of paper: 200 x 400 / 800 = 100 high.
    EXPECT_NEAR(twin->Height(), 100, 1);
}

TEST(PrintJob, OneJobForAllPagesOrOnePerPage) {
    Builder b;
    ovkbuild::AddPage(b, "One", Paragraphs(2));
    ovkbuild::AddPage(b, "Two", Paragraphs(30));
    ovkbuild::AddPage(b, "Three", Paragraphs(1));
    Book book;
    book.Open(b);
    // All in one starts the job with page 0 and ends it with page 2; otherwise every page is a job
    // of its own.
    for (const bool allInOne : {true, false}) {
        RecordingPrinter printer(400, 200);
        PrintJob job(*book.document, printer, {0, 0, 0, 0}, {});
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(job.PrintPage(book.Page(n), !allInOne || n == 0, !allInOne || n == 2));
        // Counts the NewSheet calls the printer recorded.
        const int twoSheets = [&] {
            int sheets = 0;
            for (const auto& e : printer.events) sheets += e == "sheet";
            return sheets;
        }();
        if (allInOne) {
            // Started before the first page, ended after the third; each page on new sheets.
            EXPECT_EQ(printer.events.front(), "start " + PrintJob::JobTitle(*book.document, *book.Page(0)));
            EXPECT_EQ(std::count(printer.events.begin(), printer.events.end(), "end"), 1);
            EXPECT_EQ(printer.events.back(), "end");
            // A job's first sheet comes with StartJob, so NewSheet is called one time fewer than
            // there are sheets; with three jobs below, three times fewer.
            EXPECT_EQ(twoSheets, job.TotalSheets() - 1);
        } else {
            EXPECT_EQ(std::count_if(printer.events.begin(), printer.events.end(),
                                    [](const std::string& e) { return e.starts_with("start "); }),
                      3);
            EXPECT_EQ(twoSheets, job.TotalSheets() - 3);
        }
        // Page Two's 30 lines need more than one sheet 200 pixels tall, so there are more than 3
        // sheets.
        EXPECT_GT(job.TotalSheets(), 3);
    }
}

TEST(PrintJob, TitleColoursAndAMissingPage) {
    Builder b;
    ovkbuild::AddPage(b, "Red page", "<Z S0 cFF >red text");
    Book book;
    book.Open(b);
    // The title names the book's file and the page's name.
    EXPECT_EQ(PrintJob::JobTitle(*book.document, *book.Page(0)), "Tamskel, book.ovk from pag: Red page");
    for (const bool black : {false, true}) {
        RecordingPrinter printer(400, 200);
        PrintOptions options;
        options.textAsBlack = black;
        PrintJob job(*book.document, printer, {0, 0, 0, 0}, options);
        ASSERT_TRUE(job.PrintPage(book.Page(0), true, true));
        const auto texts = printer.canvas.CallsOf(RecordingCanvas::Op::TextOut);
        ASSERT_FALSE(texts.empty());
        // With textAsBlack every TextOut is in colour 0; without it the red text keeps a colour
        // that is not 0.
        for (const auto& t : texts) EXPECT_EQ(t.font.colour == 0, black) << t.text;
    }
    RecordingPrinter printer(400, 200);
    PrintJob job(*book.document, printer, {0, 0, 0, 0}, {});
    // A missing page fails before the printer is touched: not a single event is recorded.
    EXPECT_FALSE(job.PrintPage(nullptr, true, true));
    EXPECT_TRUE(printer.events.empty());
    // Margins that leave no paper fail with a reason instead of printing nothing silently.
    PrintJob squeezed(*book.document, printer, {20000, 0, 20000, 0}, {});
    EXPECT_FALSE(squeezed.PrintPage(book.Page(0), true, true));
    EXPECT_FALSE(squeezed.Error().empty());
}

TEST(PageList, NumbersRangesAndHostileLists) {
    Builder b;
    for (int i = 0; i < 8; ++i) ovkbuild::AddPage(b, "P" + std::to_string(i), "<Z S0 >x");
    Book book;
    book.Open(b);
    struct Case {
        std::string list;
        std::vector<int> pages;
        bool error;
    };
    // "3-1,,-5" gives 3, 2, 1 from the descending range and skips the empty item; -5 runs from 0
    // to 5 and adds only the pages not yet listed. "6-" runs to the last of the 8 pages. A range
    // end past the book is clamped, but a single page past it rejects the whole list with an empty
    // result.
    const std::vector<Case> cases = {
        {"0,3-5", {0, 3, 4, 5}, false},
        {"3-1,,-5", {3, 2, 1, 0, 4, 5}, false},
        {"6-", {6, 7}, false},
        {"2,2,1-3", {2, 1, 3}, false},
        {"0-999999999", {0, 1, 2, 3, 4, 5, 6, 7}, false},
        {"", {}, false},
        {"3-1,,-5,999999999", {}, true},
        {"abc", {}, true},
        {"1-x", {}, true},
        {"-", {}, true},
        {"-3-4", {}, true},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ParsePageList(c.list, *book.document, error), c.pages) << c.list;
        // The error is set for exactly the rejected lists.
        EXPECT_EQ(!error.empty(), c.error) << c.list << ": " << error;
    }
}

} // namespace
} // namespace morvell
