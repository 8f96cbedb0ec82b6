// Tables and pictures of a real page: the cells read from the page's stream, the layout for the
// view's width, and what lies under a point, through a fixture ebook written in the test.
#include "visual/HeadlessPage.h"
#include "device/Measurer.h"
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

// Packs an object kind into the top byte and an index into the low 24 bits, so Ref(8, 3) is
// 0x08000003. The index is not masked, so it has to stay below 2^24 or it spills into the kind.
constexpr std::int32_t Ref(int kind, int index) { return (kind << 24) | index; }

std::string Tag(std::int32_t ref) {
    char buffer[16];
    // Writes the reference as eight upper-case hex digits inside "<$...>", so Ref(8, 3) becomes
    // "<$08000003>", the form in which page text embeds an object. The 16-byte buffer holds these
    // 11 characters and the terminator.
    std::snprintf(buffer, sizeof buffer, "<$%08X>", static_cast<unsigned>(ref));
    return buffer;
}

// A 24-bit bottom-up BMP of one colour.
std::string Bmp(int w, int h) {
    // Each pixel row holds three bytes per pixel, padded up to a multiple of four: w = 100 gives
    // 300 bytes, w = 101 gives 304.
    const int row = (w * 3 + 3) & ~3;
    // 54 bytes of file and info headers come before the pixels, so Bmp(100, 50) is 54 + 300 * 50 =
    // 15054 bytes.
    const int size = 54 + row * h;
    std::string b(static_cast<std::size_t>(size), '\0');
    // Writes v little-endian into n bytes, starting at offset at.
    auto put = [&](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // The header holds the file size at 2, a pixel offset of 54 at 10 and a 40-byte info header at
    // 14. It then holds width, height, one plane and 24 bits per pixel; a positive height means
    // the rows are stored bottom-up.
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Every pixel byte is 0x80, so all three channels are equal and the whole picture is one flat
    // grey.
    for (int i = 54; i < size; ++i) b[static_cast<std::size_t>(i)] = '\x80';
    return b;
}

// Members are destroyed in reverse order, so the page goes before the document and metrics it was
// built on.
struct Fixture {
    test::TempDir dir;
    std::unique_ptr<TOVKset> document;
    FixedMetrics metrics;
    std::unique_ptr<HeadlessPage> page;

    // Writes the builder to book.ovk in the temporary directory and opens it. It then builds the
    // page view over that document and shows the text page at index 0.
    void Open(Builder& b, int width = 400, int height = 300) {
        b.Write(dir / "book.ovk");
        document = std::make_unique<TOVKset>();
        ASSERT_TRUE(document->SetOVKFileName((dir / "book.ovk").string()));
        page = std::make_unique<HeadlessPage>(*document, metrics, width, height);
        ASSERT_TRUE(page->Show(*document->Object(TOggettiHel::testoHtml, 0)));
    }
};

TEST(HeadlessPage, CellsAreReadFromTheStreamAndLaidOutByTheColumnRules) {
    Builder b;
    ovkbuild::TableSpecJson t;
    t.rows = 2;
    t.columns = 2;
    t.modes = {0, 0};
    t.widths = {50, 50};
    t.spacing = 2;
    t.padding = 0;
    t.percent = 50;
    const std::int32_t table = ovkbuild::AddTable(b, t);
    // The table tag sits between "before" and four cell texts. Each cell ends at <T> and the cells
    // fill row by row, so a and b form row 0 and c and d form row 1, making Cell(1, 0) "c".
    const std::string text =
        "<Z S0 >before" + Tag(Ref(8, table)) + "<Z S0 >a<T><Z S0 >b<T><Z S0 >c<T><Z S0 >d<T>after";
    ovkbuild::AddPage(b, "Tables", text);
    Fixture f;
    f.Open(b, 410);
    const std::vector<HeadlessTable*> tables = f.page->BodyTables();
    ASSERT_EQ(tables.size(), 1u);
    const HeadlessTable& h = *tables[0];
    ASSERT_EQ(h.Rows(), 2);
    EXPECT_EQ(h.Cell(1, 0)->Paragraphs().front()->Text(), "c");
    // The line offers the table its capacity; half of it, less the spacing, is shared.
    const int w = h.TableWidth();
    // Two columns with spacing 2 leave three gaps (before, between and after the columns), hence
    // the 6. The equal percents share the rest, so a table width of 206 gives 100 per column.
    const int share = (w - 6) / 2;
    EXPECT_EQ(h.LastLayout().columnWidths, (std::vector<int>{share, share}));
    // The text after the table is still in the same paragraph.
    EXPECT_NE(f.page->Body().Paragraphs().front()->Text().find("after"), std::string::npos);
    // And the stored text round-trips with the cell texts.
    EXPECT_NE(f.page->Body().StoredText().find("<Z S0 >c<T>"), std::string::npos);
}

TEST(HeadlessPage, ShortCellStreamsAndHugeTablesStayBounded) {
    Builder b;
    ovkbuild::TableSpecJson big;
    big.rows = 255;
    big.columns = 255;
    // Fifty widths match the 50 columns a table keeps, so each copy of the table asks for 255 x 50
    // = 12750 cells.
    big.widths.assign(50, 10);
    const std::int32_t table = ovkbuild::AddTable(b, big);
    std::string text = "<Z S0 >";
    // The tag is repeated far past the cell budget; the cells stream is missing entirely.
    for (int i = 0; i < 5; ++i) text += Tag(Ref(8, table));
    ovkbuild::AddPage(b, "Big", text);
    Fixture f;
    f.Open(b);
    int withCells = 0;
    // Counts only the tables that received rows; a copy refused by the cell budget reports 0 rows.
    for (const HeadlessTable* t : f.page->BodyTables()) withCells += t->Rows() > 0 ? 1 : 0;
    // One copy per tag; 255 x 50 cells each: only one fits the page's budget.
    EXPECT_EQ(withCells, 1);
    EXPECT_LE(CellsInUse(f.page.get()), kMaxCellsPerPage);
}

TEST(HeadlessPage, NestedTablesStopAtTheNestingLimit) {
    Builder b;
    ovkbuild::TableSpecJson one;
    one.rows = 1;
    one.columns = 1;
    one.widths = {40};
    const std::int32_t table = ovkbuild::AddTable(b, one);
    std::string text = "<Z S0 >";
    // The tags nest: each one opens a one-cell table whose cell starts with the next tag. The
    // trailing 1000 <T> close the cells from the innermost outwards, and "x" lies in the deepest
    // cell.
    for (int i = 0; i < 1000; ++i) text += Tag(Ref(8, table)) + "<Z S0 >";
    text += "x";
    for (int i = 0; i < 1000; ++i) text += "<T>";
    ovkbuild::AddPage(b, "Deep", text);
    Fixture f;
    f.Open(b);
    int depth = 0;
    const TextModel* box = &f.page->Body();
    // Walks down from the body. In each text box it looks for a table control that has rows and
    // descends into that table's only cell; depth counts the tables passed before none is found.
    while (box) {
        const HeadlessTable* inner = nullptr;
        for (const auto& p : box->Paragraphs())
            for (const auto& e : p->Objects())
                if (auto* t =
                        dynamic_cast<const HeadlessTable*>(e.object ? e.object->CurrentVisual() : nullptr))
                    if (t->Rows() > 0) inner = t;
        // A box with no table that has rows ends the walk, which is where the nesting limit cut
        // the chain.
        if (!inner) break;
        ++depth;
        box = inner->Cell(0, 0);
    }
    EXPECT_EQ(depth, kMaxTableNesting);
}

TEST(HeadlessPage, ZonesImagesAndLinksUnderAPoint) {
    Builder b;
    const std::int32_t target = ovkbuild::AddPage(b, "Target", "<Z S0 >t");
    const std::int32_t link = ovkbuild::AddSpeclink(b, 1, Ref(0, target));
    const std::int32_t image = ovkbuild::AddImmagine(b, "map", "map.bmp", Bmp(100, 50));
    ovkbuild::PictureSpec floating;
    floating.image = image;
    floating.placement = 255;
    floating.width = 100;
    floating.height = 50;
    floating.top = 50; // percent of 300
    floating.topPercent = true;
    floating.left = 10;
    floating.zones = {{Ref(10, link), 0, 0, 50, 50}, {Ref(0, target), 30, 0, 50, 50}};
    const std::int32_t picture = ovkbuild::AddPicture(b, floating);
    const std::string text = "<Z S0 f0 >" + Tag(Ref(16, picture)) + "<Z S0 >plain text";
    const std::int32_t page = ovkbuild::AddPage(b, "Map", text);
    b.Header().SetCoverPage(page);
    Fixture f;
    // Open is not used here because it shows the page at index 0, which is Target. The Map page is
    // shown by its own index instead, after the builder has been written.
    b.Write(f.dir / "book.ovk");
    f.document = std::make_unique<TOVKset>();
    ASSERT_TRUE(f.document->SetOVKFileName((f.dir / "book.ovk").string()));
    f.page = std::make_unique<HeadlessPage>(*f.document, f.metrics, 400, 300);
    ASSERT_TRUE(f.page->Show(*f.document->Object(TOggettiHel::testoHtml, page)));

    // The picture sits at (10, 150); zones 0 (0..49) and 1 (30..79) overlap at 30..49.
    struct Case {
        int x, y;
        const char* control;
        std::optional<int> zone;
        bool link;
    };
    // Each case is given in view coordinates with the picture's origin at (10, 150). (20,160) is
    // local (10,10) in zone 0, and (45,160) is local 35, inside both zones. (70,160) is local 60,
    // in zone 1 only. (100,160) is local 90, past both zones but inside the 100-wide picture, and
    // (5,5) is above the picture, on the text.
    const Case cases[] = {
        {20, 160, "zone", 0, true},
        {45, 160, "zone", 0, true}, // the overlap is zone 0's
        {70, 160, "zone", 1, true}, // a zone linked to a page
        {100, 160, "image", std::nullopt, false},
        {5, 5, "text", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const HitResult hit = f.page->Hit(c.x, c.y);
        EXPECT_EQ(hit.control, c.control) << c.x << "," << c.y;
        EXPECT_EQ(hit.zone, c.zone) << c.x << "," << c.y;
        EXPECT_EQ(hit.link != nullptr, c.link) << c.x << "," << c.y;
    }
    // A point over a linked zone shows the hand cursor, while the bare picture keeps the default
    // cursor.
    EXPECT_EQ(f.page->Hit(20, 160).cursor, "HANDPNT");
    // Zone 1 links straight to the target page rather than through the speclink, so the link it
    // yields is a text page.
    EXPECT_EQ(f.page->Hit(70, 160).link->Kind(), TOggettiHel::testoHtml);
    EXPECT_EQ(f.page->Hit(100, 160).cursor, "default");
}

} // namespace
} // namespace morvell
