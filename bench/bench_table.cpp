// A page holding a table of 400 rows and 4 columns of text: read, lay out and paint the first
// viewport, against QTextDocument given the same table as HTML, laid out at the same width and
// painting the same viewport, in the same run.

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "ovkbuild/VisualTemplates.h"
#include "platform/LittleEndian.h"
#include "platform/Messages.h"
#include "text/qt/FontMapping.h"
#include "text/qt/QtCanvas.h"
#include "text/qt/QtMeasurer.h"
#include "visual/HeadlessPage.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using bench::RatioReporter;

// The row and column counts shape both the builder's table spec and the generated cell texts, and
// the width and height are both the layout width and the painted viewport on each side.
constexpr int kRows = 400;
constexpr int kColumns = 4;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

using K = morvell::TOggettiHel;

// One table in two forms with identical cell texts: `stream` for the ebook page and `html` for
// QTextDocument.
struct Sample {
    std::string stream;
    QString html;
};

// Each cell's word is picked by (r*3+c)%7, so r=2, c=1 gives index 0 and the text "lamp 2.1".
// Column 3 appends a long note, so every row has one cell that wraps.
Sample MakeSample() {
    static const char* const kWords[] = {"lamp", "stand", "bookmark", "cover", "shelf", "reader", "paper"};
    Sample s;
    std::string html = "<html><body><table width=\"100%\" cellspacing=\"2\" cellpadding=\"2\" border=\"1\">";
    s.stream = "<Z S0 ><$08000000>";
    for (int r = 0; r < kRows; ++r) {
        html += "<tr>";
        for (int c = 0; c < kColumns; ++c) {
            std::string text = std::string(kWords[(r * 3 + c) % 7]) + " " + std::to_string(r) + "." +
                               std::to_string(c) +
                               (c == 3 ? " with a longer note that wraps in its cell" : "");
            s.stream += "<Z S0 >" + text + "<T>";
            html += "<td width=\"25%\">" + text + "</td>";
        }
        html += "</tr>";
    }
    s.stream += "<Z S0 >after the table";
    // The stream ends with a NUL byte, which stays in the std::string as its last character.
    s.stream += '\0';
    html += "</table><p>after the table</p></body></html>";
    s.html = QString::fromStdString(html);
    return s;
}

// Built once on first use and shared by both benchmarks, so generating the texts is never timed.
const Sample& TheSample() {
    static const Sample sample = MakeSample();
    return sample;
}

// The ebook, written by the builder the samples use and opened from memory.
struct Book {
    std::string bytes;
    morvell::TOVKset doc;
    morvell::TOVKoggetto* page = nullptr;
    // The spec gives 4 columns at 25% each and the table at 100%, matching the HTML's table width
    // and `td` widths. The table is added before the page, and the index AddPage returns finds the
    // page object after opening.
    Book() {
        ovkbuild::Builder builder;
        builder.SetCharSet("windows-1252");
        ovkbuild::TableSpecJson table;
        table.rows = kRows;
        table.columns = kColumns;
        table.modes.assign(kColumns, 0);
        table.widths.assign(kColumns, 25);
        table.percent = 100;
        ovkbuild::AddTable(builder, table);
        const std::int32_t index = ovkbuild::AddPage(builder, "Table", TheSample().stream);
        bytes = builder.Bytes();
        doc.OpenFromMemory(morvell::AsBytes(bytes), "table.ovk");
        page = doc.Object(K::testoHtml, index);
    }
};

// The first call builds and opens the book, so the first timed iteration of BM_MorvellTable pays
// that cost once.
Book& TheBook() {
    static Book book;
    return book;
}

// Paints what a viewport of the page shows: the body, then every cell that meets it.
void Paint(morvell::HeadlessPage& page, morvell::QtMeasurer& measurer, QImage& image) {
    // Clearing on every call keeps the previous iteration's pixels out of the image.
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        morvell::QtCanvas canvas(painter, measurer);
        page.Body().Draw(canvas, morvell::CanvasRect{0, 0, kWidth, kHeight});
    }
    for (const morvell::HeadlessTable* t : page.BodyTables())
        for (int r = 0; r < t->Rows(); ++r)
            for (int c = 0; c < t->Columns(); ++c) {
                morvell::HeadlessCell* cell = t->Cell(r, c);
                const int x = t->X() + cell->CellX(), y = t->Y() + cell->CellY();
                // Only rows wholly outside the viewport are skipped. With y=610 the cell is below
                // 600; with y=-30 and height 20 it ends at -10, above the top. Columns are not
                // tested horizontally.
                if (y >= kHeight || y + cell->CellHeight() < 0) continue;
                // Save and restore keep each cell's translation from adding to the next one's.
                painter.save();
                painter.translate(x, y);
                painter.fillRect(0, 0, cell->CellWidth(), cell->CellHeight(), QColor(0xF0, 0xF0, 0xF0));
                morvell::QtCanvas canvas(painter, measurer);
                cell->Draw(canvas);
                painter.restore();
            }
}

// A fresh measurer and page in each iteration means reading, layout and painting are all redone
// every time.
void BM_MorvellTable(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        morvell::QtMeasurer measurer("windows-1252");
        morvell::HeadlessPage page(TheBook().doc, measurer, kWidth, kHeight);
        page.Show(*TheBook().page);
        Paint(page, measurer, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MorvellTable)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The font is built once outside the loop. Each iteration parses the HTML into a new document and
// forces layout by asking for its size before painting.
void BM_PeerTable(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    morvell::FontSpec fontSpec;
    fontSpec.size = 10;
    const QFont font = morvell::FontMapping::ToQFont(fontSpec, morvell::FontMapping::ScreenDotsPerInch());
    for (auto _ : state) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        // A zero margin puts the content at the origin, as on the Morvell page.
        doc.setDocumentMargin(0);
        doc.setHtml(TheSample().html);
        doc.setTextWidth(kWidth);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize().height());
        image.fill(Qt::white);
        QPainter painter(&image);
        doc.drawContents(&painter, QRectF(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PeerTable)->Unit(benchmark::kMillisecond)->MinTime(1.0);


} // namespace

// The application object is created before any QImage, QFont or QPainter use. Messages go to
// stderr for the whole run.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    morvell::StderrMessages messages;
    morvell::ScopedMessages scoped(messages);
    std::printf("table: %d rows x %d columns, viewport %d x %d\n", kRows, kColumns, kWidth, kHeight);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The values are in seconds, so 0.012 and 0.050 print as 12.0 ms and 50.0 ms with a ratio of
    // 0.240. Nothing is printed if either benchmark did not run.
    const double ours = RatioReporter::Of(reporter.m_cpu, "BM_MorvellTable"), peer = RatioReporter::Of(reporter.m_cpu, "BM_PeerTable");
    if (ours > 0 && peer > 0)
        std::printf("\ntable read + lay out + paint: Morvell %.1f ms, QTextDocument %.1f ms (cpu), ratio "
                    "Morvell/peer %.3f (goal <= 0.3)\n",
                    ours * 1e3, peer * 1e3, ours / peer);
    return 0;
}
