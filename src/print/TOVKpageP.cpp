/*
 * Builds a printer-side twin of a text page and draws it sheet by sheet. While a private display
 * copy of the page creates its visuals, TOVKpageP acts as the visual and text-box factory, so
 * embedded objects get print twins (pictures, tables, placeholders) and the page's text lands in a
 * root TOVKboxP whose screen lengths are converted to printer pixels. After layout at the
 * printable width, a pass onto a NullCanvas collects paragraph extents and the pictures inside
 * leading tables, and Paginate cuts them into slices. PrintSheet redraws a slice's paragraphs
 * through an OffsetCanvas shifted by the slice's top, and LinksOnSheet maps linked text runs on a
 * slice to sheet rectangles.
 */
#include "print/TOVKpageP.h"

#include "device/OffsetCanvas.h"
#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "objects/PageCopy.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "objects/picture/PictureServices.h"
#include "text/LineLayout.h"
#include "text/TOVKparag.h"
#include "visual/ImageGeometry.h"

#include <algorithm>
#include <limits>

namespace morvell {

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0;
// Above this many tiles a background is left as its colour: a 1-pixel picture tiled over a
// sheet at printer resolution would ask for millions of drawings.
constexpr long long kMaxBackgroundTiles = 4096;

// Gives the decoded picture of an object, or nullptr for a null object, for one GetPicture has
// nothing for, or for an empty picture, so callers test a single pointer.
const TOVKpicture* PictureOf(TOVKset& document, TOVKoggetto* object) {
    if (!object) return nullptr;
    const TOVKpicture* picture = GetPicture(document, *object);
    return picture && !picture->IsEmpty() ? picture : nullptr;
}

// Views frame 0's bitmap as premultiplied pixels starting at row 0; a missing frame or a
// zero-width bitmap leaves the view as constructed, and callers reject it by its pixels.
ImageView FirstFrame(const TOVKpicture& picture) {
    ImageView view;
    const PictureFrame* frame = picture.Frame(0);
    if (!frame || frame->bitmap.Width() <= 0) return view;
    view.width = frame->bitmap.Width();
    view.height = frame->bitmap.Height();
    view.stride = frame->bitmap.Stride();
    view.pixels = frame->bitmap.Row(0);
    view.premultiplied = true;
    return view;
}

// Where (x, y) of `canvas` lies on the canvas at the bottom of a chain of offset canvases.
std::pair<long long, long long> Absolute(Canvas& canvas, int x, int y) {
    long long ax = x, ay = y;
    // Walks down while the canvas is an OffsetCanvas, adding each offset, and stops at the first
    // canvas of another type: nested offsets of (10, 20) and (5, 5) turn (1, 1) into (16, 26).
    for (Canvas* c = &canvas; auto* offset = dynamic_cast<OffsetCanvas*>(c); c = &offset->Target()) {
        ax += offset->OffsetX();
        ay += offset->OffsetY();
    }
    return {ax, ay};
}

// Narrows a 64-bit value to int by saturating, so 3,000,000,000 becomes INT_MAX rather than
// wrapping.
int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Each length passes through the metrics' horizontal or vertical scaling and is then clamped to
// -32000..32767.
void ConvertParagraphLengths(TOVKparag& paragraph, const PrintMetrics& m) {
    TOVKParaStyle& st = paragraph.Style();
    const auto clamp16 = [](int v) { return std::clamp(v, -32000, 32767); };
    st.SetLeftMargin(clamp16(m.Horizontal(st.LeftMargin())));
    st.SetRightMargin(clamp16(m.Horizontal(st.RightMargin())));
    st.SetFirstIndent(clamp16(m.Horizontal(st.FirstIndent())));
    st.SetSpaceAbove(clamp16(m.Vertical(st.SpaceAbove())));
    st.SetSpaceBelow(clamp16(m.Vertical(st.SpaceBelow())));
    // A fixed line height is a screen length too; the automatic one (-32000) stays.
    if (st.LineHeight() > 0) st.SetLineHeight(clamp16(m.Vertical(st.LineHeight())));
}

// --- text boxes --------------------------------------------------------------------------------

TOVKboxP::TOVKboxP(TOVKpageP& page, int depth)
    : TextCell(&page.Document(), &page.Measure()), m_page(page), m_depth(depth) {
    // Depth 0 is the page's own box; any deeper box is a table cell, and ReadCells uses Depth to
    // bound nesting.
    SetTableCell(depth > 0);
}

// Delegates to the page, so every box claims objects from the one pool the page holds.
TOVKoggetto* TOVKboxP::FindPageObject(std::int32_t identifier) { return m_page.Claim(identifier); }

void TOVKboxP::PlaceObject(TOVKoggetto& object, int x, int y, bool selected) {
    // Always placed as unselected, whatever the caller passes; while m_canvas is set, which
    // happens only inside PrintParagraph, a print twin also draws itself there at the same
    // position.
    ParagraphOwner::PlaceObject(object, x, y, false);
    (void)selected;
    if (m_canvas)
        if (auto* twin = dynamic_cast<TPrintual*>(object.CurrentVisual())) twin->Print(*m_canvas, x, y);
}

// The screen bullet offset, scaled horizontally to printer pixels.
int TOVKboxP::BulletOffset() const { return m_page.Metrics().Horizontal(ParagraphOwner::BulletOffset()); }

void TOVKboxP::PrintParagraph(int index, Canvas& canvas) {
    ParagraphList& paragraphs = Paragraphs();
    if (index < 0 || static_cast<std::size_t>(index) >= paragraphs.size()) return;
    // m_canvas is set only for this draw, so PlaceObject calls made during it print twins onto the
    // same canvas; clearing it afterwards keeps later placements from drawing.
    m_canvas = &canvas;
    LineLayout::Draw(*paragraphs[static_cast<std::size_t>(index)], index, canvas);
    m_canvas = nullptr;
}

void TOVKboxP::PrintAll(Canvas& canvas) {
    // Calls LineLayout::Number on the box's paragraphs before drawing them in order, as Prepare
    // does for the root box.
    LineLayout::Number(Paragraphs());
    for (std::size_t i = 0; i < Paragraphs().size(); ++i) PrintParagraph(static_cast<int>(i), canvas);
}

// --- twins of objects --------------------------------------------------------------------------

TPrintual::TPrintual(TOVKoggetto& object, TOVKpageP& page, int number)
    : m_object(object), m_page(page), m_number(number) {}

// Tells the object to forget this twin as its visual when the twin is destroyed.
TPrintual::~TPrintual() { m_object.ForgetVisual(this); }

VisualSize TMyyImageP::SetAvailableWidth(int) {
    std::optional<std::pair<int, int>> stored;
    // Stored sizes are passed on only when the shown object is itself an image with a non-empty
    // decoded picture; otherwise ImageSizes gets nullopt.
    if (TOVKoggetto* shown = m_object.ShownObject(); shown && shown->Kind() == TOggettiHel::immagine)
        if (PictureOf(m_page.Document(), shown))
            stored = std::pair<int, int>(shown->Record().U16(rec::image::kWidth),
                                         shown->Record().U16(rec::image::kHeight));
    const PictureSizes sizes = ImageSizes(m_object.Record(), stored);
    const PrintMetrics& m = m_page.Metrics();
    long long w = m.ImageWidth(sizes.displayedWidth);
    long long h = m.ImageHeight(sizes.displayedHeight);
    // Wider than the paper: both sides shrink in proportion to exactly the printable width.
    if (w > m.width && m.width > 0) {
        // Example: a 2000 x 1000 image on a 1500-wide printable area gives h = 1000 * 1500 / 2000
        // = 750 and w = 1500; multiplying before dividing, in 64 bits, keeps the precision.
        h = h * m.width / std::max(w, 1LL);
        w = m.width;
    }
    // Negative results clamp to 0 and oversized ones to INT_MAX; Print draws nothing for a
    // zero-sized image.
    m_width = ClampToInt(std::max(w, 0LL));
    m_height = ClampToInt(std::max(h, 0LL));
    return {m_width, m_height};
}

void TMyyImageP::Print(Canvas& canvas, int x, int y) {
    // Noted before any early return, so even an image with nothing to draw reports its extent
    // while pagination collects pictures.
    m_page.NotePicture(canvas, x, y, m_width, m_height);
    const TOVKpicture* picture = PictureOf(m_page.Document(), &m_object);
    if (!picture || m_width <= 0 || m_height <= 0) return;
    const ImageView view = FirstFrame(*picture);
    if (!view.pixels) return;
    // Transparent parts print as paper: white under the picture, whatever lies behind.
    const CanvasRect target{x, y, x + m_width, y + m_height};
    canvas.FillRect(target, kWhite);
    canvas.DrawImage(x, y, view, target);
}

TMyyTableP::TMyyTableP(TOVKoggetto& table, TOVKpageP& page, int number)
    : TPrintual(table, page, number), m_shape(ReadTableSpec(table.Record())) {
    // Stated pixel sizes are screen pixels: on paper they scale like pictures.
    const PrintMetrics& m = page.Metrics();
    for (int c = 0; c < m_shape.columns; ++c)
        if (m_shape.modes[static_cast<std::size_t>(c)] == ColumnMode::Pixels)
            m_shape.widths[static_cast<std::size_t>(c)] = m.ImageWidth(m_shape.widths[static_cast<std::size_t>(c)]);
    // A fixed table width scales as well; a percentage width is a ratio and stays as it is.
    if (!m_shape.widthIsPercent) m_shape.fixedWidth = m.ImageWidth(m_shape.fixedWidth);
    m_shape.padding = m.ImageWidth(m_shape.padding);
    m_shape.spacing = m.ImageWidth(m_shape.spacing);
}

// Cells are destroyed first; then ReleaseCells gets the count AcquireCells granted in ReadCells,
// which is 0 if that never happened.
TMyyTableP::~TMyyTableP() {
    m_cells.clear();
    ReleaseCells(&m_page, m_acquired);
}

// Row-major index: in a 3-column table, (1, 2) is cell 5. Out-of-range coordinates, or a table
// whose cells were never read, give nullptr.
TOVKboxP* TMyyTableP::Cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_shape.rows || column >= m_shape.columns) return nullptr;
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_shape.columns) +
                          static_cast<std::size_t>(column);
    return i < m_cells.size() ? m_cells[i].get() : nullptr;
}

bool TMyyTableP::ReadCells(TextStream& stream, ParagraphOwner& box) {
    const auto* owner = dynamic_cast<const TOVKboxP*>(&box);
    // A table read inside a cell of depth 1 gets cells of depth 2; a table in the page's own box,
    // or in any owner that is not a TOVKboxP, gets depth 1.
    const int depth = owner ? owner->Depth() + 1 : 1;
    // Cells are read only once: a second call, or nesting deeper than kMaxTableNesting, refuses
    // without touching the stream.
    if (!m_cells.empty() || depth > kMaxTableNesting) return false;
    const int count = m_shape.rows * m_shape.columns;
    if (!AcquireCells(&m_page, count)) return false;
    // Set only after AcquireCells succeeds, so the destructor releases exactly what was granted.
    m_acquired = count;
    // Fill values come from the object's data, or from an empty string when it has none.
    m_fills = CellFillValues(m_object.HasData() ? m_object.DataBytes() : std::string(), m_shape.rows,
                             m_shape.columns);
    m_cells.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto cell = std::make_unique<TOVKboxP>(m_page, depth);
        cell->SetInnerMargin(m_shape.padding);
        // Cells are read at a loading width; their real width comes later, from LayOut.
        cell->SetLayoutWidth(kCellLoadingWidth);
        // Each call takes the next cell's paragraphs from the shared stream, so the stream's cells
        // fill the grid in row-major order.
        ParagraphList paragraphs = ReadParagraphs(*cell, stream, 0);
        for (auto& p : paragraphs) {
            ConvertParagraphLengths(*p, m_page.Metrics());
            cell->Paragraphs().push_back(std::move(p));
        }
        m_cells.push_back(std::move(cell));
    }
    // m_lastAvailable is no longer -1, so the next SetAvailableWidth with a different width runs
    // the first LayOut.
    m_lastAvailable = kLoadingWidth;
    return true;
}

// Writes each cell's paragraphs followed by a "<T>" marker, one marker per cell in row-major
// order; false when no cells were read.
bool TMyyTableP::WriteCells(std::string& out) const {
    if (m_cells.empty()) return false;
    for (const auto& cell : m_cells) {
        for (const auto& p : cell->Paragraphs()) p->Write(out, 0);
        out += "<T>";
    }
    return true;
}

void TMyyTableP::LayOut(int tableWidth) {
    m_tableWidth = tableWidth;
    if (m_cells.empty()) {
        m_width = m_height = 0;
        return;
    }
    // LayOutTable reaches cells through Cell, so any position outside the grid gives it nullptr.
    const TableLayoutResult layout =
        LayOutTable(m_shape, tableWidth, [this](int r, int c) -> TableCell* { return Cell(r, c); });
    m_width = layout.width;
    m_height = layout.height;
}

VisualSize TMyyTableP::SetAvailableWidth(int available) {
    // An unchanged width returns the last size without a new layout. Before ReadCells,
    // m_lastAvailable is -1 and the width is only recorded, since there are no cells to lay out.
    if (available == m_lastAvailable) return {m_width, m_height};
    if (m_lastAvailable != -1) LayOut(TableWidthFor(m_shape, available, m_tableWidth, true));
    m_lastAvailable = available;
    return {m_width, m_height};
}

void TMyyTableP::Print(Canvas& canvas, int x, int y) {
    const PrintMetrics& m = m_page.Metrics();
    // With the option off, both the table's and the cells' backgrounds are skipped; text and
    // borders print regardless.
    const bool backgrounds = m_page.Options().tableBackgrounds;
    if (backgrounds) {
        const CellFill fill = DecodeFill(m_shape.background);
        // A picture fill looks up the image object by the fill's number; a colour fill passes
        // nullptr, so FillBackground paints only the colour. Tiles start at the table's corner.
        if (fill.kind != CellFill::Transparent)
            m_page.FillBackground(canvas, {x, y, x + m_width, y + m_height},
                                  fill.kind == CellFill::Picture ? m_page.Document().Object(TOggettiHel::immagine,
                                                                                            fill.picture)
                                                                 : nullptr,
                                  fill.colour, x, y);
    }
    // The border's pen width in printer pixels; 0 or less draws no border.
    const int pen = m.BorderPen(m_shape.border);
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < Columns(); ++c) {
            TOVKboxP* cell = Cell(r, c);
            // Cell positions from layout are relative to the table, so they are shifted by the
            // table's (x, y).
            const int cx = x + cell->CellX(), cy = y + cell->CellY();
            const CanvasRect box{cx, cy, cx + cell->CellWidth(), cy + cell->CellHeight()};
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(m_shape.columns) +
                                  static_cast<std::size_t>(c);
            // Cells beyond the decoded fill list get no background.
            if (backgrounds && i < m_fills.size()) {
                const CellFill fill = DecodeFill(m_fills[i]);
                if (fill.kind != CellFill::Transparent)
                    m_page.FillBackground(
                        canvas, box,
                        fill.kind == CellFill::Picture ? m_page.Document().Object(TOggettiHel::immagine, fill.picture)
                                                       : nullptr,
                        fill.colour, cx, cy);
            }
            // The cell's text draws in its own coordinates through an offset canvas; Absolute
            // undoes such offsets when pictures are noted.
            OffsetCanvas inner(canvas, cx, cy);
            cell->PrintAll(inner);
            if (pen > 0) {
                // Borders are four filled strips inside the cell box, drawn after the text so they
                // lie on top: a pen of 3 on a box from 100 to 200 covers 100..103 and 197..200.
                canvas.FillRect({box.left, box.top, box.right, box.top + pen}, kBlack);
                canvas.FillRect({box.left, box.bottom - pen, box.right, box.bottom}, kBlack);
                canvas.FillRect({box.left, box.top, box.left + pen, box.bottom}, kBlack);
                canvas.FillRect({box.right - pen, box.top, box.right, box.bottom}, kBlack);
            }
        }
}

// --- the page ----------------------------------------------------------------------------------

class TOVKpageP::RootVisual : public Visual {
public:
    // MakeTextBox needs a Visual to return for the page's box, but the root TOVKboxP does the real
    // work, so every member here is empty.
    VisualSize SetAvailableWidth(int) override { return {}; }
    bool HiddenInMode(bool) const override { return false; }
    void Place(int, int) override {}
    void Show() override {}
    void Hide() override {}
    int Number() const override { return 0; }
};

TOVKpageP::TOVKpageP(TOVKset& document, Measurer& measurer, const PrintMetrics& metrics, PrintOptions options)
    : m_document(document), m_measurer(measurer), m_metrics(metrics), m_options(options) {
    // The stored options always carry an image scale that has passed ClampImageScale.
    m_options.imageScale = ClampImageScale(m_options.imageScale);
}

TOVKpageP::~TOVKpageP() {
    // Paragraphs first (they name objects), then the twins and their cells, then the objects.
    m_root.reset();
    m_twins.clear();
    m_objects.Clear();
    // The copy is told to forget the root visual only if that is still its current visual, before
    // either is destroyed.
    if (m_copy && m_copy->CurrentVisual() == m_rootVisual.get()) m_copy->ForgetVisual(m_rootVisual.get());
    m_copy.reset();
    // Releases whatever CellsInUse still reports for this page after the twins' own releases.
    ReleaseCells(this, CellsInUse(this));
}

bool TOVKpageP::Prepare(TOVKoggetto& page) {
    // Only objects of kind testoHtml can be prepared.
    if (page.Kind() != TOggettiHel::testoHtml) return false;
    // A private copy: the page shown on screen is never disturbed by printing it.
    std::unique_ptr<TOVKtesto> copy = MakeDisplayCopy(page, 0, nullptr, nullptr);
    if (!copy) return false;
    m_copy = std::move(copy);
    m_root = std::make_unique<TOVKboxP>(*this, 0);
    m_root->SetLayoutWidth(m_metrics.width);
    // This page is the current visual and text-box factory only while CreateVisual runs, so the
    // copy's objects get print twins through MakeVisual and its box goes through MakeTextBox; the
    // previous factories are restored right after.
    VisualFactory* oldVisuals = CurrentVisualFactory();
    TextBoxFactory* oldBoxes = CurrentTextBoxFactory();
    SetVisualFactory(this);
    SetTextBoxFactory(this);
    m_copy->CreateVisual(this);
    SetVisualFactory(oldVisuals);
    SetTextBoxFactory(oldBoxes);
    m_root->SetLayoutWidth(m_metrics.width);
    // Layout and numbering come before Paginate, which reads each paragraph's Top and Bottom.
    m_root->LayOut();
    LineLayout::Number(m_root->Paragraphs());
    Paginate();
    return true;
}

void TOVKpageP::Paginate() {
    // A pass that draws nothing places every embedded object and tells where the pictures
    // inside tables went, which the cutting rules need.
    NullCanvas nothing(m_measurer);
    std::vector<PrintBand> bands;
    const ParagraphList& paragraphs = m_root->Paragraphs();
    bands.reserve(paragraphs.size());
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const TOVKparag& p = *paragraphs[i];
        PrintBand band{p.Top(), p.Bottom(), false, {}};
        const TOVKoggetto* first = p.Length() > 0 ? p.ObjectAt(0) : nullptr;
        // A band starts with a table when the object at position 0 has a TMyyTableP as its current
        // visual.
        band.startsWithTable = first && dynamic_cast<TMyyTableP*>(first->CurrentVisual()) != nullptr;
        // Only paragraphs that embed objects have anything to place.
        if (!p.Objects().empty()) {
            // Only for such bands does m_notedPictures point at the band's list, so NotePicture
            // records the pictures drawn in this pass; resetting it right after keeps later draws
            // from noting anything.
            if (band.startsWithTable) m_notedPictures = &band.pictures;
            m_root->PrintParagraph(static_cast<int>(i), nothing);
            m_notedPictures = nullptr;
        }
        bands.push_back(std::move(band));
    }
    // Cut using the printable height, the bottom margin and the sheet height.
    m_slices = morvell::Paginate(bands, {m_metrics.height, m_metrics.bottomMargin, m_metrics.sheetHeight});
}

void TOVKpageP::NotePicture(Canvas& canvas, int x, int y, int width, int height) {
    // Outside the placing pass of a table-led paragraph, nothing is recorded.
    if (!m_notedPictures) return;
    // Only the vertical extent is kept, made absolute through the chain of offset canvases: a
    // picture at y 10 drawn in a cell canvas offset by 340 is noted as 350..350 + height.
    const auto [ax, ay] = Absolute(canvas, x, y);
    (void)ax;
    (void)width;
    m_notedPictures->push_back({ClampToInt(ay), ClampToInt(ay + height)});
}

void TOVKpageP::PrintSheet(int n, Canvas& sheet) {
    if (n < 0 || static_cast<std::size_t>(n) >= m_slices.slices.size() || !m_root) return;
    const PrintSlice& slice = m_slices.slices[static_cast<std::size_t>(n)];
    // The background fills the whole sheet, margins included, before the clip narrows drawing to
    // the printable area.
    if (m_options.pageBackground)
        FillBackground(sheet, {0, 0, m_metrics.sheetWidth, m_metrics.sheetHeight}, m_background.picture,
                       m_background.colour, 0, 0);
    sheet.SetClip(CanvasRect{m_metrics.leftOffset, m_metrics.topOffset, m_metrics.leftOffset + m_metrics.width,
                             m_metrics.topOffset + m_metrics.height});
    // Shifting by topOffset - slice.top puts the slice's top at the printable area's top: with a
    // slice starting at 2400 and topOffset 100, root y 2400 draws at sheet y 100.
    OffsetCanvas onSheet(sheet, m_metrics.leftOffset, m_metrics.topOffset - slice.top, m_options.textAsBlack);
    // Only the slice's own paragraphs draw; any part of them outside the printable rectangle is
    // clipped.
    for (int i : slice.paragraphs) m_root->PrintParagraph(i, onSheet);
    sheet.SetClip(std::nullopt);
}

std::vector<TOVKpageP::PageLink> TOVKpageP::LinksOnSheet(int n) const {
    std::vector<PageLink> links;
    // Empty before Prepare, or for a slice number out of range.
    if (n < 0 || static_cast<std::size_t>(n) >= m_slices.slices.size() || !m_root || !m_copy) return links;
    const PrintSlice& slice = m_slices.slices[static_cast<std::size_t>(n)];
    const int dy = m_metrics.topOffset - slice.top;
    for (int i : slice.paragraphs) {
        const TOVKparag& p = *m_root->Paragraphs()[static_cast<std::size_t>(i)];
        const std::vector<TCharInfo>& chars = p.Chars();
        // Line tops are relative to the paragraph's content, which starts SpaceAbove below the
        // paragraph's top.
        const long long contentTop = static_cast<long long>(p.Top()) + p.Style().SpaceAbove();
        for (const TOVKline& line : p.Lines()) {
            const long long top = contentTop + line.top;
            // Lines wholly above the slice, or starting at or below its bottom, are skipped; a
            // line that straddles a boundary is kept.
            if (top + line.height < slice.top || top >= slice.bottom) continue;
            // Runs start at the line's indent plus its offset and advance by each character's
            // width.
            long long x = static_cast<long long>(line.indent) + line.offset;
            std::uint32_t current = kNoLink;
            long long start = 0;
            auto close = [&](long long end) {
                // A run without a link, or with no width, adds nothing; nor does a run whose link
                // does not resolve to a testoHtml object in the copy.
                if (current == kNoLink || end <= start) return;
                const TOVKoggetto* target = m_copy->ResolveLocal(static_cast<std::int32_t>(current));
                if (!target || target->Kind() != TOggettiHel::testoHtml) return;
                links.push_back({{ClampToInt(start + m_metrics.leftOffset), ClampToInt(top + dy),
                                  ClampToInt(end + m_metrics.leftOffset), ClampToInt(top + dy + line.height)},
                                 target->Index()});
            };
            // Indices are also bounded by the paragraph's characters, so a line claiming more
            // characters than there are stops early.
            for (int c = line.first; c < line.first + line.count && static_cast<std::size_t>(c) < chars.size(); ++c) {
                const std::uint32_t link = chars[static_cast<std::size_t>(c)].LinkRef;
                // A change of link ends the current run at x and starts a new one there: widths
                // 10, 10, 10 linked A, A, B give A at 0..20 and B at 20..30, before leftOffset is
                // added.
                if (link != current) {
                    close(x);
                    current = link;
                    start = x;
                }
                x += chars[static_cast<std::size_t>(c)].Width;
            }
            // The line's last run closes at the line's end.
            close(x);
        }
    }
    return links;
}

void TOVKpageP::FillBackground(Canvas& canvas, const CanvasRect& rect, TOVKoggetto* picture, std::uint32_t colour,
                               int originX, int originY) {
    if (rect.Empty()) return;
    // Values with a high byte other than 0 or 1 name no colour.
    if ((colour >> 24) <= 1) canvas.FillRect(rect, colour & 0x00FFFFFF);
    const TOVKpicture* decoded = PictureOf(m_document, picture);
    if (!decoded) return;
    const ImageView view = FirstFrame(*decoded);
    // Tiles take the picture's stored size, scaled the way images are scaled on paper.
    const int tw = m_metrics.ImageWidth(decoded->Width());
    const int th = m_metrics.ImageHeight(decoded->Height());
    if (!view.pixels || tw <= 0 || th <= 0) return;
    // Tile counts run from the origin to the far edge, rounded up: a rect reaching x 1000 from
    // origin 0 with 300-wide tiles needs (1000 + 299) / 300 = 4 across.
    const long long across = (static_cast<long long>(rect.right) - originX + tw - 1) / tw;
    const long long down = (static_cast<long long>(rect.bottom) - originY + th - 1) / th;
    // For example, 100 across by 50 down is 5000 tiles, over the limit, so only the colour fill
    // remains.
    if (across * down > kMaxBackgroundTiles) return;
    canvas.SetClip(rect);
    // Tiling starts at the origin even when rect starts later, so the tiles line up with it; tiles
    // wholly left of or above rect are skipped, and the clip trims partial ones.
    for (long long ty = originY; ty < rect.bottom; ty += th)
        for (long long tx = originX; tx < rect.right; tx += tw) {
            if (tx + tw <= rect.left || ty + th <= rect.top) continue;
            const int ix = static_cast<int>(tx), iy = static_cast<int>(ty);
            canvas.DrawImage(ix, iy, view, CanvasRect{ix, iy, ix + tw, iy + th});
        }
    canvas.SetClip(std::nullopt);
}

// Handed out from m_objects, which adopts the copy's objects in ReadTexts.
TOVKoggetto* TOVKpageP::Claim(std::int32_t identifier) { return m_objects.Claim(identifier); }

Visual* TOVKpageP::MakeVisual(TOVKoggetto& object, PageHost*) {
    // Twins are numbered in creation order, starting at 0.
    const int number = m_nextNumber++;
    std::unique_ptr<TPrintual> twin;
    // Objects of any other class get no twin; the page owns each twin it makes.
    switch (PrintualClassOf(object)) {
    case PrintualClass::Table:
        twin = std::make_unique<TMyyTableP>(object, *this, number);
        break;
    case PrintualClass::Image:
        twin = std::make_unique<TMyyImageP>(object, *this, number);
        break;
    case PrintualClass::Rectangle:
        twin = std::make_unique<TMyyRectangleP>(object, *this, number);
        break;
    default:
        return nullptr;
    }
    m_twins.push_back(std::move(twin));
    return m_twins.back().get();
}

void TOVKpageP::DestroyVisual(Visual* visual) {
    // Removes and destroys the matching twin; an unknown pointer leaves the list unchanged.
    std::erase_if(m_twins, [visual](const auto& t) { return t.get() == visual; });
}

Visual* TOVKpageP::MakeTextBox(TOVKtesto&, PageHost*, const TextBoxBackground& background) {
    // The page's background is kept for PrintSheet, and a fresh RootVisual replaces any earlier
    // one.
    m_background = background;
    m_rootVisual = std::make_unique<RootVisual>();
    return m_rootVisual.get();
}

void TOVKpageP::ReadTexts(Visual*, TOVKtesto& copy, std::vector<std::unique_ptr<TOVKoggetto>> objects) {
    // The objects pass to m_objects for Claim, and the copy's texts load into the root box. Then
    // every root paragraph's lengths are converted; table cells convert their own in ReadCells.
    m_objects.Adopt(std::move(objects));
    LoadPageTexts(*m_root, copy);
    for (auto& p : m_root->Paragraphs()) ConvertParagraphLengths(*p, m_metrics);
}

} // namespace morvell
