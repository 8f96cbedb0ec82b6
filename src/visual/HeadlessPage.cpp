/*
 * Lays out an ebook page and finds what lies under a point, without any window. Show makes a
 * display copy of an HTML text object and installs the page as visual and text-box factory while
 * the copy builds its visuals. MakeVisual owns the table, image and form-element controls, and
 * MakeTextBox gives the body an inert box. ReadTexts adopts the copy's objects and loads the body
 * text. The body and every table cell find their objects through Claim, which hands each out once.
 * LayOut lays out and draws the body, which places inline controls. Hit then asks floating
 * pictures, the body text, tables and their cells in turn.
 */
#include "visual/HeadlessPage.h"

#include "device/RecordingCanvas.h"
#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "objects/PageCopy.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "objects/picture/PictureServices.h"
#include "text/BoxSelection.h"
#include "text/TOVKparag.h"

#include <algorithm>

namespace morvell {

// --- cells -------------------------------------------------------------------------------------

HeadlessCell::HeadlessCell(HeadlessPage& page, int depth)
    : TextCell(&page.Document(), &page.Measure()), m_page(page), m_depth(depth) {
    SetTableCell(true);
}

// Cells claim objects through the page, so an object named in a cell is not handed to the body as
// well.
TOVKoggetto* HeadlessCell::FindPageObject(std::int32_t identifier) { return m_page.Claim(identifier); }

// --- controls ----------------------------------------------------------------------------------

HeadlessControl::HeadlessControl(TOVKoggetto& object, HeadlessPage& page, int number)
    : m_object(object), m_page(page), m_number(number) {}

// The object is told to forget this control as its visual once the control goes.
HeadlessControl::~HeadlessControl() { m_object.ForgetVisual(this); }

HeadlessTable::HeadlessTable(TOVKoggetto& table, HeadlessPage& page, int number)
    : HeadlessControl(table, page, number), m_shape(ReadTableSpec(table.Record())) {}

// The cells are destroyed before the count taken for them is handed back to the page.
HeadlessTable::~HeadlessTable() {
    m_cells.clear();
    ReleaseCells(&m_page, m_acquired);
}

// Cells are kept row by row: with 3 columns, row 1 column 2 is index 1*3+2 = 5. The result is
// nullptr out of range or before the cells are read.
HeadlessCell* HeadlessTable::Cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_shape.rows || column >= m_shape.columns) return nullptr;
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_shape.columns) +
                          static_cast<std::size_t>(column);
    return i < m_cells.size() ? m_cells[i].get() : nullptr;
}

// A table in the body has depth 1, and one inside a cell has that cell's depth plus one. A second
// read, nesting beyond kMaxTableNesting, or a page that cannot supply rows*columns cells makes the
// read fail. Cells are read from the stream in row order.
bool HeadlessTable::ReadCells(TextStream& stream, ParagraphOwner& box) {
    const auto* owner = dynamic_cast<const HeadlessCell*>(&box);
    const int depth = owner ? owner->Depth() + 1 : 1;
    if (!m_cells.empty() || depth > kMaxTableNesting) return false;
    const int count = m_shape.rows * m_shape.columns;
    if (!AcquireCells(&m_page, count)) return false;
    m_acquired = count;
    const std::vector<std::uint32_t> fills = CellFillValues(
        m_object.HasData() ? m_object.DataBytes() : std::string(), m_shape.rows, m_shape.columns);
    (void)fills; // backgrounds only matter to painting
    m_cells.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto cell = std::make_unique<HeadlessCell>(m_page, depth);
        cell->SetZoom(box.Zoom());
        cell->SetReadOnly(box.ReadOnly());
        cell->SetInnerMargin(m_shape.padding);
        cell->SetLayoutWidth(kCellLoadingWidth);
        ParagraphList paragraphs = ReadParagraphs(*cell, stream, 0);
        for (auto& p : paragraphs) cell->Paragraphs().push_back(std::move(p));
        m_cells.push_back(std::move(cell));
    }
    // From here on, a width other than the loading width lays the table out. While
    // `m_lastAvailable` is -1, a new width is only remembered.
    m_lastAvailable = kLoadingWidth;
    return true;
}

// Each cell's paragraphs are followed by "<T>", so a 2 by 2 table writes four of them. Nothing is
// written before the cells are read.
bool HeadlessTable::WriteCells(std::string& out) const {
    if (m_cells.empty()) return false;
    for (const auto& cell : m_cells) {
        for (const auto& p : cell->Paragraphs()) p->Write(out, 0);
        out += "<T>";
    }
    return true;
}

// A table without cells measures 0 by 0; otherwise the layout looks each cell up through Cell.
void HeadlessTable::LayOut(int tableWidth) {
    m_tableWidth = tableWidth;
    if (m_cells.empty()) {
        m_layout = {};
        m_width = m_height = 0;
        return;
    }
    m_layout = LayOutTable(m_shape, tableWidth, [this](int r, int c) -> TableCell* { return Cell(r, c); });
    m_width = m_layout.width;
    m_height = m_layout.height;
}

VisualSize HeadlessTable::SetAvailableWidth(int available) {
    // A headless table is never selected nor current.
    if (available == m_lastAvailable) return {m_width, m_height};
    if (m_lastAvailable != -1) LayOut(TableWidthFor(m_shape, available, m_tableWidth, true));
    m_lastAvailable = available;
    return {m_width, m_height};
}

HeadlessImage::HeadlessImage(TOVKoggetto& picture, HeadlessPage& page, int number)
    : HeadlessControl(picture, page, number), m_zones(ReadZones(picture.Record())) {}

bool HeadlessImage::Floating() const { return IsFloatingPlacement(m_object.Record()); }

// The width given is ignored. The stored size is used only when the shown object is an `immagine`
// whose picture decodes to something non-empty. A corrected size is written back into the object,
// and floating pictures are then placed against the client area.
VisualSize HeadlessImage::SetAvailableWidth(int) {
    std::optional<std::pair<int, int>> stored;
    TOVKset& document = m_page.Document();
    if (TOVKoggetto* shown = m_object.ShownObject(); shown && shown->Kind() == TOggettiHel::immagine) {
        // Decoding fills in the stored size of the picture; a picture that does not decode
        // keeps the sizes of the record.
        const TOVKpicture* picture = GetPicture(document, *shown);
        if (picture && !picture->IsEmpty())
            stored = std::pair<int, int>(shown->Record().U16(rec::image::kWidth),
                                         shown->Record().U16(rec::image::kHeight));
    }
    const PictureSizes sizes = ImageSizes(m_object.Record(), stored);
    if (sizes.corrected)
        m_object.SetOriginalAndDisplayedSize(static_cast<std::int16_t>(sizes.displayedWidth),
                                             static_cast<std::int16_t>(sizes.displayedHeight));
    m_width = sizes.displayedWidth;
    m_height = sizes.displayedHeight;
    if (Floating()) PlaceFloating(m_page.ClientWidth(), m_page.ClientHeight());
    return {m_width, m_height};
}

// The current `m_x` goes into FloatingPosition. Placing marks the picture shown, which HitImage
// requires.
void HeadlessImage::PlaceFloating(int clientWidth, int clientHeight) {
    const FloatingPlace place = FloatingPosition(m_object.Record(), clientWidth, clientHeight, m_x);
    m_x = place.left;
    m_y = place.top;
    m_shown = true;
}

// --- the page ----------------------------------------------------------------------------------

// The page's own text box as the display copy knows it.
class HeadlessPage::BodyBox : public Visual {
public:
    // Every call is a no-op: the body's size and place come from the text model, not from this
    // box.
    VisualSize SetAvailableWidth(int) override { return {}; }
    bool HiddenInMode(bool) const override { return false; }
    void Place(int, int) override {}
    void Show() override {}
    void Hide() override {}
    int Number() const override { return 0; }
};

namespace {
// The body text finds its objects through the page, which hands each out once.
class BodyText : public TextModel {
public:
    BodyText(HeadlessPage& page) : TextModel(&page.Document(), &page.Measure()), m_page(page) {}
    TOVKoggetto* FindPageObject(std::int32_t identifier) override { return m_page.Claim(identifier); }

private:
    HeadlessPage& m_page;
};
} // namespace

// The body is laid out to the client width from the start.
HeadlessPage::HeadlessPage(TOVKset& document, Measurer& measurer, int clientWidth, int clientHeight)
    : m_document(document), m_measurer(measurer), m_clientWidth(clientWidth), m_clientHeight(clientHeight),
      m_body(std::make_unique<BodyText>(*this)) {
    m_body->SetLayoutWidth(clientWidth);
}

HeadlessPage::~HeadlessPage() {
    // Paragraphs first (they name objects), then the controls and their cells, then objects.
    m_body.reset();
    m_controls.clear();
    m_objects.Clear();
    // The copy's current visual is forgotten only when it is this page's body box, before the copy
    // itself is destroyed.
    if (m_copy && m_copy->CurrentVisual() == m_bodyBox.get()) m_copy->ForgetVisual(m_bodyBox.get());
    m_copy.reset();
    // Any cells still counted against this page are handed back last.
    ReleaseCells(this, CellsInUse(this));
}

// Only `testoHtml` objects are shown. The factories are swapped in just around CreateVisual and
// restored before LayOut, so only this call builds headless controls.
bool HeadlessPage::Show(TOVKoggetto& page) {
    if (page.Kind() != TOggettiHel::testoHtml) return false;
    std::unique_ptr<TOVKtesto> copy = MakeDisplayCopy(page, 0, nullptr, nullptr);
    if (!copy) return false;
    m_copy = std::move(copy);
    VisualFactory* oldVisuals = CurrentVisualFactory();
    TextBoxFactory* oldBoxes = CurrentTextBoxFactory();
    SetVisualFactory(this);
    SetTextBoxFactory(this);
    m_copy->CreateVisual(this);
    SetVisualFactory(oldVisuals);
    SetTextBoxFactory(oldBoxes);
    LayOut();
    return true;
}

Visual* HeadlessPage::MakeVisual(TOVKoggetto& object, PageHost*) {
    // The number is taken before the kind is checked, so objects that get no control still use one
    // up: after a rejected object 3, the next control is 4.
    const int number = m_nextNumber++;
    std::unique_ptr<HeadlessControl> control;
    switch (VisualClassOf(object)) {
    case VisualClass::Table:
        control = std::make_unique<HeadlessTable>(object, *this, number);
        break;
    case VisualClass::Image:
        control = std::make_unique<HeadlessImage>(object, *this, number);
        break;
    case VisualClass::Edit:
    case VisualClass::Memo:
    case VisualClass::RadioButton:
    case VisualClass::CheckBox:
    case VisualClass::ListBox:
    case VisualClass::ComboBox:
    case VisualClass::Button:
    case VisualClass::InizioForm:
    case VisualClass::Floating:
        control = std::make_unique<HeadlessFormElement>(object, *this, number);
        break;
    case VisualClass::BelPanel:
        // Hidden fields are form elements too; the other markers stay out of headless pages.
        if (object.Kind() != TOggettiHel::inputStat) return nullptr;
        control = std::make_unique<HeadlessFormElement>(object, *this, number);
        break;
    default:
        return nullptr;
    }
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

// A pointer that is not one of the controls removes nothing.
void HeadlessPage::DestroyVisual(Visual* visual) {
    std::erase_if(m_controls, [visual](const auto& c) { return c.get() == visual; });
}

// Each call replaces the previous body box.
Visual* HeadlessPage::MakeTextBox(TOVKtesto&, PageHost*, const TextBoxBackground&) {
    m_bodyBox = std::make_unique<BodyBox>();
    return m_bodyBox.get();
}

void HeadlessPage::ReadTexts(Visual*, TOVKtesto& copy, std::vector<std::unique_ptr<TOVKoggetto>> objects) {
    // The objects are adopted first, so Claim can find them while the texts load.
    m_objects.Adopt(std::move(objects));
    LoadPageTexts(*m_body, copy);
}

TOVKoggetto* HeadlessPage::Claim(std::int32_t identifier) { return m_objects.Claim(identifier); }

void HeadlessPage::LayOut() {
    m_body->SetLayoutWidth(m_clientWidth);
    m_body->LayOut();
    // Drawing is what places inline controls: draw once onto a canvas that keeps nothing.
    RecordingCanvas canvas;
    // Table cells are drawn separately so their own inline controls get placed too. Every table
    // control is in `m_controls`, nested ones included.
    m_body->Draw(canvas);
    for (const auto& control : m_controls)
        if (auto* table = dynamic_cast<HeadlessTable*>(control.get()))
            for (int r = 0; r < table->Rows(); ++r)
                for (int c = 0; c < table->Columns(); ++c) table->Cell(r, c)->Draw(canvas);
    // Floating pictures sit outside the text flow, so they are sized and placed after the drawing.
    for (const EmbeddedObject& free : m_body->FreeObjects())
        if (auto* image =
                dynamic_cast<HeadlessImage*>(free.object ? free.object->CurrentVisual() : nullptr)) {
            image->SetAvailableWidth(0);
            image->PlaceFloating(m_clientWidth, m_clientHeight);
        }
}

// Only tables in body paragraphs count, not those in headers, footers or cells.
std::vector<HeadlessTable*> HeadlessPage::BodyTables() const {
    std::vector<HeadlessTable*> tables;
    for (const auto& p : m_body->Paragraphs()) {
        if (p->Kind() != TOVKparag::kBody) continue;
        for (const EmbeddedObject& e : p->Objects())
            if (auto* t = dynamic_cast<HeadlessTable*>(e.object ? e.object->CurrentVisual() : nullptr))
                tables.push_back(t);
    }
    return tables;
}

// `kNoLink` resolves to nothing. The display copy resolves first; the document is asked only when
// no copy is shown.
TOVKoggetto* HeadlessPage::ResolveLink(std::uint32_t reference) const {
    if (reference == kNoLink) return nullptr;
    const auto ref = static_cast<std::int32_t>(reference);
    return m_copy ? m_copy->ResolveLocal(ref) : m_document.ObjectByRef(ref);
}

void HeadlessPage::SetLink(HitResult& result, std::uint32_t reference) {
    result.linkReference = reference;
    result.link = ResolveLink(reference);
    // The hand cursor is set only when the reference resolves to an object.
    if (result.link) result.cursor = "HANDPNT";
}

// The point is taken relative to the picture. A zone under it wins over the picture itself, and
// only a floating picture carries a link in its record, where -1 means none.
bool HeadlessPage::HitImage(HeadlessImage& image, int x, int y, HitResult& result) {
    if (!image.Shown()) return false;
    const int lx = x - image.X();
    const int ly = y - image.Y();
    if (lx < 0 || ly < 0 || lx >= image.Width() || ly >= image.Height()) return false;
    result.ref = image.Object().Reference();
    if (std::optional<ZoneEntry> zone = ZoneAt(image.Zones(), lx, ly)) {
        result.control = "zone";
        result.zone = zone->number;
        // A zone always shows the hand, with or without a link that resolves.
        SetLink(result, static_cast<std::uint32_t>(zone->link));
        result.cursor = "HANDPNT";
        return true;
    }
    result.control = "image";
    const OVKRecord& r = image.Object().Record();
    if (image.Floating()) {
        const std::int32_t link = r.I32(rec::picture::kFloatingLink);
        if (link != -1) SetLink(result, static_cast<std::uint32_t>(link));
    }
    return true;
}

// A point that lies on an object's character asks a table first and then a picture. If both miss,
// the hit is text, with the character's link when the point lies on it.
bool HeadlessPage::HitText(TextModel& text, int x, int y, HitResult& result) {
    const BoxParagraphs view{&text.Paragraphs(), text.HeaderCount(), text.FooterCount()};
    const TTextPos pos = boxselection::HitTest(view, kHitAll, x, y);
    if (!pos.Valid()) return false;
    // Objects inside the text answer first: they lie over their character.
    if (pos.Contains(x, y)) {
        if (TOVKoggetto* object = pos.paragraph->ObjectAt(pos.characterIndex)) {
            if (auto* table = dynamic_cast<HeadlessTable*>(object->CurrentVisual()))
                if (HitTable(*table, x, y, result)) return true;
            if (auto* image = dynamic_cast<HeadlessImage*>(object->CurrentVisual())) {
                if (HitImage(*image, x, y, result)) {
                    // An inline picture follows the link its character carries.
                    if (result.control == "image") {
                        const std::uint32_t link = boxselection::LinkAt(view, pos);
                        if (link != kNoLink) SetLink(result, link);
                    }
                    return true;
                }
            }
        }
    }
    result.control = "text";
    if (pos.Contains(x, y)) {
        const std::uint32_t link = boxselection::LinkAt(view, pos);
        if (link != kNoLink) SetLink(result, link);
    }
    return true;
}

// A point inside the table but in no cell still hits the table. A hit on something other than text
// inside a cell replaces the result; a text hit, or a failed one, only lends its link and cursor.
// The first cell containing the point ends the search.
bool HeadlessPage::HitTable(HeadlessTable& table, int x, int y, HitResult& result) {
    const int lx = x - table.X();
    const int ly = y - table.Y();
    if (lx < 0 || ly < 0 || lx >= table.Width() || ly >= table.Height()) return false;
    result.control = "table";
    result.ref = table.Object().Reference();
    for (int r = 0; r < table.Rows(); ++r)
        for (int c = 0; c < table.Columns(); ++c) {
            HeadlessCell* cell = table.Cell(r, c);
            const int cx = lx - cell->CellX();
            const int cy = ly - cell->CellY();
            if (cx < 0 || cy < 0 || cx >= cell->CellWidth() || cy >= cell->CellHeight()) continue;
            HitResult inner;
            if (HitText(*cell, cx, cy, inner) && inner.control != "text") {
                result = inner;
            } else if (inner.link) {
                result.link = inner.link;
                result.linkReference = inner.linkReference;
                result.cursor = inner.cursor;
            }
            return true;
        }
    return true;
}

// Free objects are tried from last to first, so the topmost picture answers. A miss everywhere
// returns an empty result.
HitResult HeadlessPage::Hit(int x, int y) {
    HitResult result;
    // Floating pictures lie over the text, the later ones over the earlier.
    const auto& free = m_body->FreeObjects();
    for (auto it = free.rbegin(); it != free.rend(); ++it)
        if (auto* image = dynamic_cast<HeadlessImage*>(it->object ? it->object->CurrentVisual() : nullptr))
            if (HitImage(*image, x, y, result)) return result;
    if (HitText(*m_body, x, y, result)) return result;
    return {};
}

} // namespace morvell
