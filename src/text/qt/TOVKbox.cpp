/*
 * Shows one page's text in the reader. It loads header, body and footer paragraphs and lays them
 * out at the page's client width. It then sizes itself and the page's scroll ranges, and paints
 * background, border and text through a canvas that measures with the measurer the lines were
 * broken with. It owns the page's embedded objects: each goes to the first paragraph tag that
 * claims its number, and its control is destroyed before the object. Mouse input keeps a caret, an
 * anchor and an end; a press becomes a selection once dragged past a threshold, and a plain
 * release on a link follows it through a queued call.
 */
#include "text/qt/TOVKbox.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKpicture.h"
#include "objects/TOVKtesto.h"
#include "objects/picture/PictureServices.h"
#include "objects/qt/PictureQt.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "text/BoxBackground.h"
#include "text/BoxTexts.h"
#include "text/LineLayout.h"
#include "text/TOVKparag.h"
#include "controls/qt/OVKCursors.h"
#include "text/qt/QtCanvas.h"
#include "controls/qt/THintWindow.h"
#include "text/qt/TOVKcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <QVariant>

#include <algorithm>

namespace morvell {

namespace {

// Paints through QtCanvas but measures with the box's own measurer, so that the widths a
// run is checked against (and re-measured with) are those the lines were broken for.
class BoxCanvas : public Canvas {
public:
    // sameMeasurer: the inner canvas measures with the same measurer, so its widths are ours.
    BoxCanvas(QtCanvas& inner, Measurer& measurer, bool sameMeasurer)
        : m_inner(inner), m_measurer(measurer), m_sameMeasurer(sameMeasurer) {}
    // Measuring goes to the box's measurer, not the inner canvas's, so text laid out during a
    // paint gets the widths its lines were broken for.
    FontMetrics Metrics(const FontSpec& font) override { return m_measurer.Metrics(font); }
    int Extent(const FontSpec& font, std::string_view text) override { return m_measurer.Extent(font, text); }
    void SetFont(const FontSpec& font) override { m_inner.SetFont(font); }
    const FontSpec& Font() const override { return m_inner.Font(); }
    void SetTextBackground(std::optional<std::uint32_t> colour) override {
        m_inner.SetTextBackground(colour);
    }
    // The inner canvas always draws with the screen measurer. When the box measures with another
    // one, the advance returned is measured again with the box's measurer, so the caller moves on
    // by the layout's width: if the screen gives 52 and the box's measurer 50, the caller gets 50.
    int TextOut(int x, int y, std::string_view text) override {
        const int drawn = m_inner.TextOut(x, y, text);
        return m_sameMeasurer ? drawn : m_measurer.Extent(m_inner.Font(), text);
    }
    void FillRect(const CanvasRect& rect, std::uint32_t colour) override { m_inner.FillRect(rect, colour); }
    void Line(int x1, int y1, int x2, int y2, std::uint32_t colour, PenStyle style) override {
        m_inner.Line(x1, y1, x2, y2, colour, style);
    }
    void DrawImage(int x, int y, const ImageView& image, std::optional<CanvasRect> target) override {
        m_inner.DrawImage(x, y, image, target);
    }
    void SetClip(std::optional<CanvasRect> clip) override { m_inner.SetClip(clip); }

private:
    QtCanvas& m_inner;
    Measurer& m_measurer;
    bool m_sameMeasurer;
};

// The wait cursor while a long operation runs, restored however it ends.
class BusyCursor {
public:
    // Only a GUI application has an override cursor stack. Without one nothing is set, and m_set
    // keeps the destructor from restoring a cursor that was never pushed.
    BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor), m_set = true;
    }
    ~BusyCursor() {
        if (m_set) QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    // True only after this object pushed the wait cursor; it pairs each push with exactly one
    // restore.
    bool m_set = false;
};

// Keeps the hint up to its first '|', or all of it when there is none: "abc|def" gives "abc".
std::string ShortHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

} // namespace

// Raises the update lock for a scope; lowered also when the scope is left by an exception.
class TOVKbox::Lock {
public:
    // A counter, not a flag, so locks nest. paintEvent, the mouse and key handlers and SetBounds'
    // relayout all check m_updateLock before doing anything.
    explicit Lock(TOVKbox& box) : m_box(box) { ++m_box.m_updateLock; }
    ~Lock() { --m_box.m_updateLock; }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    TOVKbox& m_box;
};

// The screen measurer is chosen by the document's code page, or windows-1252 without a document.
// m_measurer falls back to it when none is given, and m_cache is built on m_measurer, so both
// pointers must be initialised before m_cache.
TOVKbox::TOVKbox(QWidget* parent, TOVKset* document, Measurer* measurer)
    : TDragCustomControl(parent), m_document(document),
      m_screenMeasurer(&QtMeasurer::Screen(document ? document->CharSet() : std::string("windows-1252"))),
      m_measurer(measurer ? measurer : m_screenMeasurer), m_cache(m_measurer),
      m_attributes(std::make_unique<TOVKTextAttributes>(this)) {
    // Mouse tracking lets mouseMoveEvent run with no button held, which link hovering needs.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    m_caretBar = new TOVKcursor(this);
    // Called after the caret bar exists, since SetReadOnly updates the bar through UpdateCaretBar.
    SetReadOnly(true);
}

// The bar shows only in an editable box that has focus, a valid caret and no selection; in every
// other case it is hidden.
void TOVKbox::UpdateCaretBar() {
    if (!m_caretBar) return;
    m_caretBar->SetReadOnly(ReadOnly());
    if (ReadOnly() || m_hasSelection || !hasFocus() || !m_caret.Valid()) {
        m_caretBar->Hide();
        return;
    }
    m_caretBar->SetPosition(m_caret);
    m_caretBar->Show();
}

// m_text.Clear() must come first: paragraphs report their objects to this box as they go, so the
// box and its maps must still exist when that happens.
TOVKbox::~TOVKbox() {
    // Paragraphs tell their owner about their objects as they go: do it while the box exists.
    m_text.Clear();
    DestroyOwnedObjects();
}

namespace {

// Controls go before their objects: a control tells its object when it goes away.
void DestroyControlOf(TOVKoggetto& object) {
    // The object forgets its control before the control is destroyed. With no factory the control
    // is deleted as a QWidget; when it is not a widget the cast gives null and nothing is deleted.
    Visual* control = object.CurrentVisual();
    if (!control) return;
    object.ForgetVisual(control);
    if (VisualFactory* factory = CurrentVisualFactory())
        factory->DestroyVisual(control);
    else
        delete dynamic_cast<QWidget*>(control);
}

// A dynamic Qt property set on the menu, so any QMenu can carry the flag without a subclass.
constexpr const char* kAutoPopupProperty = "morvellAutoPopup";

} // namespace

void SetAutoPopup(QMenu& menu, bool autoPopup) { menu.setProperty(kAutoPopupProperty, autoPopup); }

// A menu without the property counts as popping up by itself.
bool AutoPopup(const QMenu& menu) {
    const QVariant value = menu.property(kAutoPopupProperty);
    // A menu that nobody has told otherwise pops up by itself.
    return !value.isValid() || value.toBool();
}

// m_unclaimed holds raw pointers into m_ownedObjects, so it is emptied first. Each control is
// destroyed before clearing the map destroys its object.
void TOVKbox::DestroyOwnedObjects() {
    m_unclaimed.clear();
    for (auto& [raw, object] : m_ownedObjects) DestroyControlOf(*object);
    m_ownedObjects.clear();
}

bool TOVKbox::OwnsObject(const TOVKoggetto* object) const {
    return object && m_ownedObjects.contains(object);
}

// Each number can be handed out only once. Later lookups for the same number return null here, and
// FindPageObject then asks the page instead.
TOVKoggetto* TOVKbox::ClaimObject(std::int32_t number) {
    const auto it = m_unclaimed.find(number);
    if (it == m_unclaimed.end()) return nullptr;
    TOVKoggetto* object = it->second;
    // A second tag with the same number (a forged one) must not share the object: the first
    // paragraph to let it go would leave the other holding a dead object.
    m_unclaimed.erase(it);
    return object;
}

// Only the low 24 bits of a control's number are compared with the identifier. Objects without a
// control never match, and then the base class's lookup answers.
TOVKoggetto* TOVKbox::SourceObject(std::int32_t identifier) const {
    // The page's box owns every object of the page, those inside table cells too; the tags of a
    // written selection carry their control numbers.
    for (const auto& [key, object] : m_ownedObjects)
        if (object && object->CurrentVisual() && (object->CurrentVisual()->Number() & 0xFFFFFF) == identifier)
            return object.get();
    return SelectionSource::SourceObject(identifier);
}

// Ownership moves into a local so the object outlives the erase: its unclaimed entries are removed
// by pointer and its control is destroyed first. The object itself goes when `owned` leaves scope.
void TOVKbox::ReleaseObject(TOVKoggetto& object) {
    const auto it = m_ownedObjects.find(&object);
    if (it == m_ownedObjects.end()) return; // the document's, or the page's free object
    std::unique_ptr<TOVKoggetto> owned = std::move(it->second);
    m_ownedObjects.erase(it);
    std::erase_if(m_unclaimed, [&](const auto& entry) { return entry.second == owned.get(); });
    DestroyControlOf(*owned);
}

// Whatever width is offered, the box reports its present size; it sizes itself in SetBounds.
VisualSize TOVKbox::SetAvailableWidth(int width) {
    (void)width;
    return {this->width(), height()};
}

// The zoom is clamped to 5..20, so 3 becomes 5 and 40 becomes 20. m_cache is emptied on every
// call, even when the zoom does not change.
void TOVKbox::SetZoom(int zoom) {
    m_zoom = std::clamp(zoom, 5, 20);
    m_cache.Clear();
}

// --- loading ---------------------------------------------------------------------------------

bool TOVKbox::CreateForPage(TOVKtesto* textObject, TBoxPage* page, bool readOnly) {
    // Without a text object the box is still fitted to the page. It keeps its background colour,
    // gets no picture, leaves its mode as it is (-1), and the call returns false.
    if (!textObject) {
        PrepareForPage(page, readOnly, nullptr, m_backgroundColour, -1);
        return false;
    }
    if (!m_document) m_document = textObject->Document();
    const OVKRecord& r = textObject->Record();
    // The background mode is passed on only when it is below 4; any other value becomes -1, which
    // keeps the current mode.
    PrepareForPage(page, readOnly, textObject->ShownObject(), r.U32(101), r.U8(288) < 4 ? r.U8(288) : -1);
    return LoadPage(textObject);
}

void TOVKbox::PrepareForPage(TBoxPage* page, bool readOnly, TOVKoggetto* picture, std::uint32_t colour,
                             int pictureMode) {
    m_page = page;
    SetReadOnly(readOnly);
    SetBackgroundPicture(picture);
    SetBackgroundColour(colour);
    if (pictureMode >= 0) SetBackgroundMode(pictureMode);
    const int w = page ? page->ClientWidth() : width();
    const int h = page ? page->ClientHeight() : height();
    // This calls the base class's SetBounds, not this class's, so no relayout or scroll-range
    // update happens here. The width is never below kMinWidth.
    TQzTransCustomControl::SetBounds(0, 0, std::max(w, kMinWidth), h);
}

// The old paragraphs are cleared first so they release their objects before DestroyOwnedObjects
// destroys them.
bool TOVKbox::ReadPage(TOVKtesto& textObject, std::vector<std::unique_ptr<TOVKoggetto>> objects) {
    // The old paragraphs let their objects go before those objects are replaced.
    m_text.Clear();
    DestroyOwnedObjects();
    for (std::unique_ptr<TOVKoggetto>& object : objects) {
        if (!object) continue;
        // Only objects whose control has a non-negative number can be claimed, keyed by its low 24
        // bits; the rest are owned but never handed to a tag.
        if (const Visual* control = object->CurrentVisual(); control && control->Number() >= 0)
            m_unclaimed.emplace(control->Number() & 0xFFFFFF, object.get());
        // The key is read before the move, because `object` is null once it has been moved into
        // the map.
        const TOVKoggetto* key = object.get();
        m_ownedObjects.emplace(key, std::move(object));
    }
    return LoadPage(&textObject);
}

bool TOVKbox::LoadPage(TOVKtesto* textObject) {
    if (!textObject) return false;
    // A text object with 1 in this record field is refused with an error. The box keeps its
    // previous text and the call returns false.
    if (textObject->Record().U8(195) == 1) {
        Msg().Error(boxtext::kOldMarkup);
        return false;
    }
    m_textObject = textObject;
    if (!m_document) m_document = textObject->Document();
    const std::string body = textObject->DataBytes();
    // A missing header or footer copy loads as empty text.
    const std::string header =
        textObject->HeaderCopy() ? textObject->HeaderCopy()->DataBytes() : std::string();
    const std::string footer =
        textObject->FooterCopy() ? textObject->FooterCopy()->DataBytes() : std::string();
    LoadText(header, body, footer);
    return true;
}

// The document's code page may have changed. A box measuring on screen then follows the new screen
// measurer, retargeting its cache too. A box given its own measurer keeps it and only draws with
// the new screen measurer.
void TOVKbox::LoadText(std::string_view header, std::string_view body, std::string_view footer) {
    if (m_document) {
        QtMeasurer* screen = &QtMeasurer::Screen(m_document->CharSet());
        if (screen != m_screenMeasurer) {
            const bool measuringOnScreen = m_measurer == m_screenMeasurer;
            m_screenMeasurer = screen;
            if (measuringOnScreen) {
                m_measurer = screen;
                m_cache.SetTarget(screen);
            }
        }
    }
    {
        // The busy cursor and the lock live in this inner scope. Both end before free objects are
        // shown, the caret is placed and the repaint is requested, and while locked paintEvent
        // does nothing.
        BusyCursor busy;
        Lock lock(*this);
        m_hasSelection = false;
        m_hoveredLink = kNoLink;
        m_hint.clear();
        // Objects the text places freely on the page are passed to the page with their
        // identifiers; a box without a page drops them here.
        m_text.Load(*this, body, header, footer, false, [this](TOVKoggetto& object, std::int32_t id) {
            if (m_page) m_page->AddFreeObject(object, id);
        });
        // Table cells are not laid out while loading: only LayOut sizes them.
        if (!IsTableCell()) {
            // Layout starts at the box's present width, and so does the widest line, which layout
            // may raise.
            m_layoutWidth = m_widest = width();
            const int content = LayOutAll();
            UpdateScrollRanges(content);
        }
    }
    if (m_page) m_page->ShowFreeObjects();
    // The caret goes to the start of the body (an empty point when there is no body), and the
    // anchor and end collapse onto it, so nothing is selected.
    m_caret = PositionOf(BodyStart());
    m_anchor = m_end = m_caret;
    UpdateCaretBar();
    m_loaded = true;
    if (OnLayoutChanged) OnLayoutChanged(*this);
    update();
}

// Cell paragraphs are appended, not replacing what is there. Nothing is laid out or drawn here.
void TOVKbox::ReadCellText(TextStream& stream) {
    Lock lock(*this);
    ParagraphList read = ReadParagraphs(*this, stream, TOVKparag::kBody);
    for (auto& p : read) m_text.Paragraphs().push_back(std::move(p));
    m_loaded = true;
}

// A control that belongs to another parent is moved into this box. setParent hides a widget, so
// one that was visible is shown again.
VisualSize TOVKbox::ObjectSize(TOVKoggetto& object, int availableWidth) {
    if (auto* control = dynamic_cast<QWidget*>(object.CurrentVisual());
        control && control->parentWidget() != this) {
        const bool visible = control->isVisibleTo(control->parentWidget());
        control->setParent(this);
        if (visible) control->show();
    }
    return ParagraphOwner::ObjectSize(object, availableWidth);
}

// --- sizing ----------------------------------------------------------------------------------

int TOVKbox::LayOutAll() {
    // Empty text gives height 0 without taking the lock. Otherwise the lock keeps paints out while
    // paragraphs change their lines, and the content height comes from the layout.
    if (m_text.Paragraphs().empty()) return 0;
    Lock lock(*this);
    return m_text.LayOut(*this);
}

int TOVKbox::ContentHeight() const {
    // The content ends where a paragraph after the last would start, which includes the last
    // paragraph's space below.
    return m_text.Paragraphs().empty() ? 0 : m_text.Paragraphs().back()->NextTop();
}

void TOVKbox::UpdateScrollRanges(int contentHeight) {
    // A horizontal range exists only when some line is wider than the layout width; its value is
    // then the widest line's width.
    m_horizontalRange = m_widest > m_layoutWidth ? m_widest : 0;
    const int below = m_text.Paragraphs().empty() ? 0 : m_text.Paragraphs().back()->Style().SpaceBelow();
    const int oldRange = m_verticalRange;
    // The last paragraph's space below is left out, so scrolling does not run into empty space
    // after the text.
    m_verticalRange = boxselection::VerticalScrollRange(contentHeight - below, m_scrollCapped);
    if (!m_page) return;
    m_page->SetScrollRanges(m_horizontalRange, m_verticalRange);
    if (m_loaded && oldRange != m_verticalRange) {
        // Keep the text under the reader's eyes when the range changes with a new width.
        QPoint pos = m_page->ScrollPosition();
        // The scroll position shifts by the change in range and is clamped to the new one. With
        // old range 1000, new 1200 and y 300, y becomes 500.
        pos.setY(std::clamp(pos.y() + (m_verticalRange - oldRange), 0, m_verticalRange));
        m_page->SetScrollPosition(pos);
    }
    // With no horizontal range, a leftover horizontal offset is reset to 0.
    if (m_horizontalRange == 0) {
        QPoint pos = m_page->ScrollPosition();
        if (pos.x() != 0) m_page->SetScrollPosition(QPoint(0, pos.y()));
    }
}

// Table cells take the bounds they are given. Other boxes relayout only when their width or the
// page's client width changed, no lock is raised and there is text.
void TOVKbox::SetBounds(int left, int top, int w, int h) {
    if (IsTableCell()) {
        TDragCustomControl::SetBounds(left, top, w, h);
        return;
    }
    w = std::max(w, kMinWidth);
    const int clientWidth = m_page ? m_page->ClientWidth() : w;
    int content = ContentHeight();
    if ((w != width() || clientWidth != m_layoutWidth) && m_updateLock == 0 && !m_text.Paragraphs().empty()) {
        m_layoutWidth = clientWidth;
        m_widest = clientWidth;
        content = LayOutAll();
    }
    const int clientHeight = m_page ? m_page->ClientHeight() : h;
    // Content shorter than the page needs no vertical scroll bar, so the box may use its room.
    const int pageWidth = m_page && content < clientHeight ? m_page->PageWidth() : clientWidth;
    // The box is at least as wide as requested, as the widest line and as the page width, and at
    // least as tall as its content.
    const int boxWidth = std::max({w, m_widest, pageWidth});
    const int boxHeight = std::max(h, content);
    TDragCustomControl::SetBounds(left, top, boxWidth, boxHeight);
    UpdateScrollRanges(content);
    if (m_page) m_page->ContentSizeChanged(boxWidth, boxHeight);
    // Layout may move the caret's pixel position, so it is placed again from its text point.
    if (m_caret.Valid()) m_caret = PositionOf(m_caret.Point());
    UpdateCaretBar();
    update();
}

void TOVKbox::LayOut(int left, int top) {
    const int content = LayOutAll();
    // A negative widest width becomes 0 before it is used as the box width.
    m_widest = std::max(m_widest, 0);
    // A cell's height is its content plus the inner margin.
    TDragCustomControl::SetBounds(left, top, m_widest, content + m_innerMargin);
}

// --- appearance ------------------------------------------------------------------------------

bool TOVKbox::IsOpaque() const {
    // A transparent box is never opaque. Otherwise it is opaque unless its background picture is
    // not.
    if (m_transparent) return false;
    const TOVKpicture* picture = BackgroundPicture();
    return !picture || IsPictureOpaque(picture);
}

void TOVKbox::SetTransparent(bool transparent) {
    m_transparent = transparent;
    // While hidden, showEvent syncs opaque painting when the box appears.
    if (isVisible()) SyncOpaquePainting();
    update();
}

void TOVKbox::SetBackgroundColour(std::uint32_t colour) {
    m_backgroundColour = colour;
    update();
}

// A background given as an object is resolved through the document at paint time, and it replaces
// any picture given directly.
void TOVKbox::SetBackgroundPicture(TOVKoggetto* immagine) {
    m_backgroundObject = immagine;
    m_backgroundPicture = nullptr;
    if (isVisible()) SyncOpaquePainting();
    update();
}

// A picture given directly wins over any document object and is used as it is.
void TOVKbox::SetBackgroundPicture(const TOVKpicture* picture) {
    m_backgroundObject = nullptr;
    m_backgroundPicture = picture;
    if (isVisible()) SyncOpaquePainting();
    update();
}

void TOVKbox::SetBackgroundMode(int mode) {
    // Only the fixed and once flags are kept; every other bit of the mode is dropped.
    m_backgroundMode = mode & (kBackgroundFixed | kBackgroundOnce);
    if (isVisible()) SyncOpaquePainting();
    update();
}

void TOVKbox::SetOwnerTable(TOVKoggetto* table, bool tablesOwnBox) {
    m_ownerTable = table;
    m_tablesOwnBox = tablesOwnBox;
}

void TOVKbox::SetBorderWidth(int width) {
    // The width is clamped to 0..100.
    m_borderWidth = std::clamp(width, 0, 100);
    update();
}

void TOVKbox::SetShowBoundaries(bool show) {
    m_showBoundaries = show;
    update();
}

const TOVKpicture* TOVKbox::BackgroundPicture() const {
    if (m_backgroundPicture) return m_backgroundPicture;
    if (!m_backgroundObject || !m_document) return nullptr;
    // The picture is found by the object's index in the document. An empty picture counts as no
    // picture, so the colour fills the area instead.
    PictureObject* immagine = m_document->ImmagineAt(m_backgroundObject->Index());
    if (!immagine) return nullptr;
    const TOVKpicture* picture = GetPicture(*m_document, *immagine);
    return picture && !picture->IsEmpty() ? picture : nullptr;
}

void TOVKbox::PaintBackground(QPainter& painter, const QRect& area) {
    const QColor colour = QtCanvas::ToQColor(m_backgroundColour);
    const TOVKpicture* picture = BackgroundPicture();
    const PictureFrame* frame = picture ? picture->Frame(0) : nullptr;
    // The frame's own pixels, not a copy: the document keeps the picture while the page paints.
    // An opaque picture is drawn as one, so each tile is copied, not blended.
    QImage image = frame ? WrapBitmap(frame->bitmap) : QImage();
    if (!image.isNull() && IsPictureOpaque(picture))
        image = QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
    if (!image.isNull()) {
        BackgroundRequest request;
        // The request's area has its right and bottom exclusive, while QRect's are inclusive:
        // QRect(0, 0, 100, 50) gives right 100 and bottom 50 here.
        request.area = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        request.tileWidth = image.width();
        request.tileHeight = image.height();
        request.mode = m_backgroundMode;
        request.cellBox = IsTableCell();
        request.tileFromBox = m_document && m_document->Header().TileOrigin() != 0;
        request.boxLeft = x();
        request.boxTop = y();
        if (m_page) {
            request.scrollX = m_page->ScrollPosition().x();
            request.scrollY = m_page->ScrollPosition().y();
        }
        request.pictureOpaque = image.format() == QImage::Format_RGB32;
        const BackgroundPlan plan = PlanBackground(request);
        // The colour fills the area only when the plan asks for it and the box is not transparent;
        // the tiles are drawn over it.
        if (plan.fillFirst && !m_transparent) painter.fillRect(area, colour);
        for (const auto& [tx, ty] : plan.tiles) painter.drawImage(QPoint(tx, ty), image);
    } else if (!m_transparent) {
        painter.fillRect(area, colour);
    }
    // An editable box that is locked is hatched twice, once in the highlight colour and once in
    // the palette's dark colour.
    if (Locked() && !ReadOnly()) {
        painter.fillRect(area, QBrush(QtCanvas::ToQColor(kSystemHighlight), Qt::BDiagPattern));
        painter.fillRect(area, QBrush(palette().color(QPalette::Dark), Qt::FDiagPattern));
    }
}

void TOVKbox::PaintBorder(QPainter& painter) {
    if (!m_showBoundaries) return;
    // A cell draws m_borderWidth nested rings, top and left in the dark colour and bottom and
    // right in the light one. An editable box without a border shows a dotted outline instead.
    if (m_borderWidth > 0 && IsTableCell()) {
        QColor dark = palette().color(QPalette::Dark);
        QColor light = palette().color(QPalette::Light);
        // The table's own box is raised, its cells are sunken.
        if (m_tablesOwnBox) std::swap(dark, light);
        for (int i = 0; i < m_borderWidth; ++i) {
            // Ring i is inset by i on every side; the extra -1 allows for QRect's right and bottom
            // being inclusive.
            const QRect r = rect().adjusted(i, i, -i - 1, -i - 1);
            painter.setPen(dark);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(light);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        }
    } else if (m_borderWidth == 0 && !ReadOnly()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// When opaque, Qt does not clear behind the widget before a paint, so PaintBackground must cover
// the whole area.
void TOVKbox::SyncOpaquePainting() { setAttribute(Qt::WA_OpaquePaintEvent, IsOpaque()); }

void TOVKbox::showEvent(QShowEvent* event) {
    SyncOpaquePainting();
    TDragCustomControl::showEvent(event);
}

void TOVKbox::paintEvent(QPaintEvent* event) {
    // While the lock is raised the paint is skipped entirely. No background is drawn either, so
    // the area keeps whatever it showed.
    if (m_updateLock > 0) return;
    QPainter painter(this);
    const QRect area = event->rect();
    painter.setClipRect(area);
    PaintBackground(painter, area);
    PaintBorder(painter);

    // Glyphs come from the screen measurer, whose word images are shared with every window. Widths
    // come from the box's measurer, and BoxCanvas measures again only when the two differ.
    QtCanvas qtCanvas(painter, *m_screenMeasurer);
    BoxCanvas canvas(qtCanvas, *m_measurer, m_measurer == m_screenMeasurer);
    m_text.Draw(canvas, width(), CanvasRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
}

// --- positions and selection -----------------------------------------------------------------

TTextPos TOVKbox::HitTest(int mode, int x, int y) const { return boxselection::HitTest(View(), mode, x, y); }

std::uint32_t TOVKbox::LinkAt(const TTextPos& pos) const {
    // A table's own box reports no links, so hovering and clicking it never follow one.
    if (m_tablesOwnBox) return kNoLink;
    return boxselection::LinkAt(View(), pos);
}

TTextPos TOVKbox::PositionOf(TextPoint point) const {
    TTextPos pos;
    // A paragraph out of range gives a default, invalid position.
    if (point.paragraph < 0 || point.paragraph >= static_cast<int>(m_text.Paragraphs().size())) return pos;
    TOVKparag& p = *m_text.Paragraphs()[static_cast<std::size_t>(point.paragraph)];
    pos.paragraph = &p;
    pos.paragraphIndex = point.paragraph;
    pos.characterIndex = std::clamp(point.character, 0, p.Length());
    // Positions start below the paragraph's space above. A paragraph without lines gets that top
    // and its default line height.
    const int contentTop = p.Top() + p.Style().SpaceAbove();
    const auto& lines = p.Lines();
    if (lines.empty()) {
        pos.y = contentTop;
        pos.height = p.DefaultLineHeight();
        return pos;
    }
    int li = 0;
    // The line is the last one starting at or before the character, so an index at a line break
    // falls on the next line.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].first <= pos.characterIndex) li = i;
    const TOVKline& line = lines[li];
    int x = line.indent + line.offset;
    const auto& chars = p.Chars();
    // x adds the widths of the line's characters before the index: indent 10, offset 0 and widths
    // 7 and 5 give x = 22 two characters in.
    for (int i = line.first; i < pos.characterIndex && i < static_cast<int>(chars.size()); ++i)
        x += chars[i].Width;
    pos.lineIndex = li;
    pos.x = x;
    pos.xRight =
        pos.characterIndex < static_cast<int>(chars.size()) ? x + chars[pos.characterIndex].Width : x;
    pos.y = contentTop + line.top;
    pos.height = line.height;
    return pos;
}

TextPoint TOVKbox::SelectionStart() const {
    if (!m_hasSelection) return m_caret.Point();
    // The ends are ordered, since the anchor may lie after the end when dragging backwards.
    return std::min(m_anchor.Point(), m_end.Point());
}

TextPoint TOVKbox::SelectionEnd() const {
    if (!m_hasSelection) return m_caret.Point();
    return std::max(m_anchor.Point(), m_end.Point());
}

TextPoint TOVKbox::BodyStart() const {
    // Without body paragraphs both body ends are empty points.
    if (View().BodyLast() < View().BodyFirst()) return {};
    return {m_text.HeaderCount(), 0};
}

TextPoint TOVKbox::BodyEnd() const {
    const int last = View().BodyLast();
    if (last < View().BodyFirst()) return {};
    return {last, m_text.Paragraphs()[static_cast<std::size_t>(last)]->Length()};
}

void TOVKbox::RedrawBetween(TextPoint a, TextPoint b) {
    // A negative paragraph marks an empty point; the other end then stands in for it, and with
    // both empty nothing is redrawn.
    if (a.paragraph < 0 && b.paragraph < 0) return;
    if (a.paragraph < 0) a = b;
    if (b.paragraph < 0) b = a;
    const TTextPos from = PositionOf(std::min(a, b));
    const TTextPos to = PositionOf(std::max(a, b));
    if (!from.Valid() || !to.Valid()) return;
    // One pixel more on each side: the highlight of a character touches its neighbours' edges.
    InvalidateRect(QRect(0, from.y, width(), to.y + to.height - from.y + 1).adjusted(-1, 0, 1, 0));
}

void TOVKbox::SetSelectionEnds(const TTextPos& anchor, const TTextPos& end) {
    // The old extent is read before the ends change, so the area losing its highlight is redrawn
    // as well as the new one.
    const TextPoint oldStart = SelectionStart(), oldEnd = SelectionEnd();
    const bool had = m_hasSelection;
    m_anchor = anchor;
    m_end = end;
    // Ends at the same point leave no selection, and the caret bar may show again.
    m_hasSelection = !SamePoint(anchor, end);
    if (had) RedrawBetween(oldStart, oldEnd);
    if (m_hasSelection) RedrawBetween(SelectionStart(), SelectionEnd());
    UpdateCaretBar();
}

void TOVKbox::NotifySelectionChange() {
    // Every change of selection ends here, after the caret took its new place.
    UpdateCaretBar();
    if (OnSelectionChange) OnSelectionChange(*this);
}

void TOVKbox::Select(TextPoint from, TextPoint to) {
    const TTextPos a = PositionOf(std::min(from, to));
    const TTextPos b = PositionOf(std::max(from, to));
    SetSelectionEnds(a, b);
    // The caret goes to `from`, even when it lies after `to`, so the caret follows the direction
    // the caller gave.
    m_caret = PositionOf(from);
    NotifySelectionChange();
}

void TOVKbox::ClearSelection() {
    if (!m_hasSelection) return;
    const TextPoint a = SelectionStart(), b = SelectionEnd();
    m_hasSelection = false;
    // The anchor and end collapse onto the caret before the old band is redrawn without highlight.
    m_anchor = m_end = m_caret;
    UpdateCaretBar();
    RedrawBetween(a, b);
}

void TOVKbox::SelectAll() { Select(BodyStart(), BodyEnd()); }

void TOVKbox::ScrollIntoView(const QRect& r) {
    if (!m_page) return;
    QPoint offset(0, 0);
    QWidget* content = m_page->ContentWidget();
    // Climb to the page's content, adding the offsets of the parents on the way.
    for (QWidget* w = this; w && w != content; w = w->parentWidget()) {
        // The box's own position counts only when there is a content widget to climb to; the
        // offsets of its parents are added on the way up.
        if (w != this || content) offset += w->pos();
        if (!content) break;
    }
    // Without a content widget the rectangle is taken in the box's own coordinates.
    if (!content) offset = QPoint(0, 0);
    const QPoint s = m_page->ScrollPosition();
    const auto to =
        boxselection::ScrollIntoView(r.x() + offset.x(), r.y() + offset.y(), r.width(), r.height(), s.x(),
                                     s.y(), m_page->ClientWidth(), m_page->ClientHeight());
    if (to.x != s.x() || to.y != s.y()) m_page->SetScrollPosition(QPoint(to.x, to.y));
}

// --- copy ------------------------------------------------------------------------------------

void TOVKbox::Copy(QClipboard* clipboard) {
    // Created outside the busy scope so it outlives the lock. The clipboard takes it over below.
    auto* mime = new QMimeData;
    {
        BusyCursor busy;
        Lock lock(*this);
        const std::string charSet = m_document ? m_document->CharSet() : std::string("windows-1252");
        // A wrapped box puts only plain text on the clipboard. Otherwise the objects, the first
        // selected picture as an image, and RTF go too.
        if (!m_wrapper) {
            std::string objects;
            TOVKoggetto* picture = m_attributes->WriteSelection(objects, 0);
            mime->setData(boxtext::kMimeObjects,
                          QByteArray(objects.data(), static_cast<qsizetype>(objects.size())));
            if (picture && m_document) {
                if (PictureObject* immagine = m_document->ImmagineAt(picture->Index()))
                    if (const TOVKpicture* pic = GetPicture(*m_document, *immagine)) {
                        const QImage image = FrameToQImage(*pic);
                        if (!image.isNull()) mime->setImageData(image);
                    }
            }
            const std::string rtf = m_attributes->WriteRtf();
            mime->setData(boxtext::kMimeRtf, QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
        }
        // Plain text is converted from the document's code page to UTF-8, which both formats below
        // carry.
        const std::string plain = CodePage::ToUtf8(m_attributes->WritePlainText(), charSet);
        const QByteArray utf8(plain.data(), static_cast<qsizetype>(plain.size()));
        mime->setData(boxtext::kMimePlain, utf8);
        // Also as the bare text type, which most programs ask for first.
        mime->setText(QString::fromUtf8(utf8));
    }
    if (!clipboard) clipboard = QGuiApplication::clipboard();
    // With no clipboard at all nothing takes the data, so it is deleted here.
    if (clipboard)
        clipboard->setMimeData(mime);
    else
        delete mime;
    NotifySelectionChange();
}

// --- links -----------------------------------------------------------------------------------

TOVKoggetto* TOVKbox::ResolveLink(std::uint32_t reference) const {
    if (reference == kNoLink) return nullptr;
    const auto ref = static_cast<std::int32_t>(reference);
    // Links resolve in the page's text object first, then in m_linkText, then through the
    // document. A box with none of these resolves nothing.
    if (m_textObject) return m_textObject->ResolveLocal(ref);
    if (m_linkText) return m_linkText->ResolveLocal(ref);
    return m_document ? m_document->ObjectByRef(ref) : nullptr;
}

TOVKoggetto* TOVKbox::FindPageObject(std::int32_t identifier) {
    // An unclaimed object of the box is taken first, so the box's own objects win over the page's.
    if (TOVKoggetto* object = ClaimObject(identifier)) return object;
    return m_page ? m_page->FindPageObject(identifier) : nullptr;
}

void TOVKbox::SetHint(std::uint32_t link) {
    if (link == kNoLink) {
        m_hint.clear();
        HideHint(this);
        return;
    }
    TOVKoggetto* object = ResolveLink(link);
    // A link that resolves to nothing shows an empty hint, which Hover treats as needing another
    // try on the next move.
    m_hint = object ? object->Describe() : std::string();
    const std::string charSet = m_document ? m_document->CharSet() : std::string("windows-1252");
    // The reader's own hint window, not a tool tip: the text is shown literally, in the
    // ebook's code page, and follows the pointer from one link straight onto the next.
    ShowHint(this, QCursor::pos(), ShortHint(m_hint), charSet);
}

void TOVKbox::Hover(const QPoint& at) {
    const TTextPos pos = HitTest(kHitAll, at.x(), at.y());
    // A hit position counts as a link only when the point lies inside its box, not merely nearest
    // to it.
    const std::uint32_t link = pos.Contains(at.x(), at.y()) ? LinkAt(pos) : kNoLink;
    if (link != kNoLink) {
        setCursor(OVKCursor(ReadOnly() || Locked() ? kCursorHandPoint : kCursorEditHand));
        // The hint is rebuilt only for a new link or after it was emptied, so small moves over one
        // link do not redraw it.
        if (link != m_hoveredLink || m_hint.empty()) {
            SetHint(link);
            m_hoveredLink = link;
        }
    } else {
        unsetCursor();
        if (m_hoveredLink != kNoLink || !m_hint.empty()) SetHint(kNoLink);
        m_hoveredLink = kNoLink;
    }
}

void TOVKbox::QueueLink(std::uint32_t reference, Qt::MouseButton button) {
    TOVKoggetto* link = ResolveLink(reference);
    // An unresolved link, or one while links are disabled, changes nothing, not even the
    // selection.
    if (!link || !m_linksEnabled) return;
    ClearSelection();
    if (!OnLink) return;
    TBoxLink request{reference, link, QPointer<TOVKbox>(this), button};
    // The handler is copied now, so changing OnLink later does not affect this request; the
    // QPointer in the request is null by the time it runs if the box has gone.
    auto handler = OnLink;
    QObject* context = LinkContext ? LinkContext.data() : QCoreApplication::instance();
    // Following the link may destroy this box: it runs from the event loop, after the mouse
    // handler has returned, and only while the box (and so the page copy) still exists.
    QMetaObject::invokeMethod(
        context,
        [handler, request] {
            if (request.source) handler(request);
        },
        Qt::QueuedConnection);
}

// --- mouse -----------------------------------------------------------------------------------

void TOVKbox::mousePressEvent(QMouseEvent* event) {
    // While a double click waits for its release, presses are ignored. A press outside any text
    // leaves m_pressSeen false, so its release is ignored as well.
    if (m_updateLock > 0 || m_doubleClick) return;
    const QPoint at = event->position().toPoint();
    const TTextPos any = HitTest(kHitAll, at.x(), at.y());
    if (!any.Valid()) return;
    m_pressSeen = true;
    const TTextPos pos = HitTest(kHitBody, at.x(), at.y());
    m_caret = pos;
    // A right press moves only the caret and keeps the selection, so the popup can act on it.
    if (event->button() != Qt::RightButton) {
        ClearSelection();
        m_pressPoint = at;
        m_pressPos = pos;
        m_pendingPress = true;
        m_anchor = m_end = pos;
        if (ReadOnly()) {
            if (OnTakeFocus)
                OnTakeFocus(*this);
            else
                setFocus(Qt::MouseFocusReason);
        }
    }
    UpdateCaretBar();
}

void TOVKbox::mouseMoveEvent(QMouseEvent* event) {
    if (m_updateLock > 0) return;
    const QPoint at = event->position().toPoint();
    if (m_pendingPress && !m_mouseSelecting) {
        // Until the pointer passes the drag threshold the press stays a possible click; once it
        // does, the selection starts from the pressed position, not the current one.
        if (!boxselection::PastDragThreshold(m_pressPoint.x(), m_pressPoint.y(), at.x(), at.y())) return;
        m_mouseSelecting = true;
        ClearSelection();
        m_anchor = m_end = m_pressPos;
        NotifySelectionChange();
        if (OnClickedBox) OnClickedBox(*this);
    }
    if (m_mouseSelecting) {
        const TTextPos pos = HitTest(kHitBody, at.x(), at.y());
        if (!pos.Valid()) return;
        SetSelectionEnds(m_anchor, pos);
        m_caret = pos;
        return;
    }
    // Hovering is not checked while a press waits, so a click does not flip the cursor and hint on
    // its way to a link.
    if (!m_pendingPress) Hover(at);
}

void TOVKbox::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressSeen) return;
    m_pressSeen = false;
    NoteClickOnScreen(event->globalPosition().toPoint());
    const QPoint at = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    if (m_doubleClick) {
        m_doubleClick = false;
        m_pendingPress = false;
        const TTextPos pos = HitTest(kHitAll, at.x(), at.y());
        const std::uint32_t link = pos.Contains(at.x(), at.y()) ? LinkAt(pos) : kNoLink;
        // A double click on a link follows it when nothing is selected. Otherwise, unless locked,
        // it selects the word under the pointer.
        if (link != kNoLink && !m_hasSelection)
            QueueLink(link, button);
        else if (!Locked())
            SelectWord(at);
        return;
    }
    if (m_mouseSelecting) {
        m_mouseSelecting = false;
        m_pendingPress = false;
        // A drag that ended where it started leaves no selection.
        m_hasSelection = !SamePoint(m_anchor, m_end);
        UpdateCaretBar();
        NotifySelectionChange();
        if (OnClickedBox) OnClickedBox(*this);
        return;
    }
    m_pendingPress = false;
    const TTextPos pos = HitTest(kHitAll, at.x(), at.y());
    const std::uint32_t link = pos.Contains(at.x(), at.y()) ? LinkAt(pos) : kNoLink;
    // A plain click follows a link only in a read-only box without a selection. Otherwise the
    // click goes to OnBoxClick, and a right click may open the popup.
    if (ReadOnly() && !m_hasSelection && link != kNoLink) {
        QueueLink(link, button);
        return;
    }
    if (OnBoxClick) OnBoxClick(*this, at, button);
    if (button == Qt::RightButton && m_popup && !m_tablesOwnBox) PopUp(at);
}

void TOVKbox::SetPopupMenu(QMenu* menu) {
    m_popup = menu;
    // The box opens its menu itself on the release; the platform's own context-menu request
    // must not open the view's menu a second time through the parents.
    setContextMenuPolicy(menu ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
}

QMenu* TOVKbox::PopupMenu() const { return m_popup.data(); }

void TOVKbox::PopUp(const QPoint& at) {
    // A menu flagged to pop up by itself is reported as an error, and then opened at the release
    // point in screen coordinates.
    if (AutoPopup(*m_popup)) Msg().Error(boxtext::kAutoPopupBug);
    if (m_popup) m_popup->popup(mapToGlobal(at));
}

void TOVKbox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_updateLock > 0) return;
    // Handled at the release that follows.
    m_doubleClick = true;
    // Marking the press as seen lets the following release through mouseReleaseEvent's first
    // check.
    m_pressSeen = true;
    event->accept();
}

void TOVKbox::SelectWord(const QPoint& at) {
    const TTextPos pos = HitTest(kHitBody, at.x(), at.y());
    if (!pos.Valid()) return;
    const TextPoint start = boxselection::WordStart(View(), pos.Point());
    const TextPoint end = boxselection::WordEnd(View(), pos.Point());
    SetSelectionEnds(PositionOf(start), PositionOf(end));
    // The caret goes to the word's start, so the word is selected from left to right.
    m_caret = PositionOf(start);
    NotifySelectionChange();
}

void TOVKbox::leaveEvent(QEvent* event) {
    if (m_hoveredLink != kNoLink) {
        unsetCursor();
        m_hoveredLink = kNoLink;
    }
    // The hint is hidden on leaving even when no link was hovered.
    m_hint.clear();
    HideHint(this);
    TDragCustomControl::leaveEvent(event);
}

// --- keys ------------------------------------------------------------------------------------

void TOVKbox::ScrollBy(int dx, int dy) {
    if (!m_page) return;
    const QPoint s = m_page->ScrollPosition();
    // Both axes are clamped to their range: y 950 scrolled by 100 with range 1000 stops at 1000.
    const int x = std::clamp(s.x() + dx, 0, std::max(0, m_horizontalRange));
    const int y = std::clamp(s.y() + dy, 0, std::max(0, m_verticalRange));
    m_page->SetScrollPosition(QPoint(x, y));
}

namespace {

// Ctrl+Insert copies on every desktop, also where the platform's key scheme leaves it out of
// QKeySequence::Copy.
bool IsCopyKey(const QKeyEvent& event) {
    // The keypad bit is masked out, so Ctrl with the keypad's Insert copies too.
    return event.matches(QKeySequence::Copy) ||
           (event.key() == Qt::Key_Insert &&
            (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

} // namespace

void TOVKbox::keyPressEvent(QKeyEvent* event) {
    if (m_updateLock > 0) return;
    // An editable, unlocked box ignores keys, so they go to its parents.
    if (!ReadOnly() && !Locked()) {
        // Editing is not part of the reader.
        event->ignore();
        return;
    }
    const int page = m_page ? m_page->ClientHeight() : height();
    // Paging keeps some overlap: a client height of 400 scrolls by 380, one of 25 by 15.
    const int pageStep = page < 30 ? page - 10 : page - 20;
    switch (event->key()) {
    case Qt::Key_PageUp:
        ScrollBy(0, -pageStep);
        break;
    case Qt::Key_PageDown:
        ScrollBy(0, pageStep);
        break;
    case Qt::Key_Up:
        ScrollBy(0, -10);
        break;
    case Qt::Key_Down:
        ScrollBy(0, 10);
        break;
    case Qt::Key_Left:
        ScrollBy(-10, 0);
        break;
    case Qt::Key_Right:
        ScrollBy(10, 0);
        break;
    default:
        // Keys other than scrolling and copy are ignored so the parents may handle them.
        if (!IsCopyKey(*event)) {
            event->ignore();
            return;
        }
        if (OnCopyKey)
            OnCopyKey(*this);
        else if (m_hasSelection) // an empty selection leaves the clipboard as it is
            Copy();
        break;
    }
    event->accept();
}

// --- dropped files ---------------------------------------------------------------------------

void TOVKbox::dragEnterEvent(QDragEnterEvent* event) {
    // A wrapped box never accepts dropped URLs.
    if (event->mimeData()->hasUrls() && !m_wrapper) event->acceptProposedAction();
}

void TOVKbox::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    // Only local files count; with none, the drop is not accepted.
    if (paths.isEmpty() || m_wrapper) return;
    event->acceptProposedAction();
    if (ReadOnly() || Locked()) {
        // A read-only or locked box passes the files on only when the first ends in the ebook
        // extension. It passes no box then, since there is nowhere to insert.
        if (paths.front().toLower().endsWith(QLatin1String(boxtext::kEbookExtension)))
            emit filesDropped(paths, nullptr);
        return;
    }
    const TTextPos pos = HitTest(kHitBody, event->position().toPoint().x(), event->position().toPoint().y());
    // The caret moves to the drop point when it lands on body text; otherwise it stays where it
    // was.
    if (pos.Valid()) m_caret = pos;
    UpdateCaretBar();
    emit filesDropped(paths, this);
}

// --- control base ----------------------------------------------------------------------------

void TOVKbox::SetReadOnly(bool readOnly) {
    TDragCustomControl::SetReadOnly(readOnly);
    // Becoming read-only drops any selection. Every control of the paragraphs' objects takes the
    // same read-only state.
    if (readOnly) ClearSelection();
    UpdateCaretBar();
    for (auto& p : m_text.Paragraphs())
        for (auto& e : p->Objects())
            if (e.object && e.object->CurrentVisual())
                if (auto* control = dynamic_cast<TDragCustomControl*>(e.object->CurrentVisual()))
                    control->SetReadOnly(readOnly);
}

void TOVKbox::SetAnimated(bool animated) {
    // Every control of the paragraphs' objects that is a custom control takes the same animation
    // state.
    TDragCustomControl::SetAnimated(animated);
    for (auto& p : m_text.Paragraphs())
        for (auto& e : p->Objects())
            if (e.object && e.object->CurrentVisual())
                if (auto* control = dynamic_cast<TDragCustomControl*>(e.object->CurrentVisual()))
                    control->SetAnimated(animated);
}

void TOVKbox::GotFocus() {
    // Gaining focus ends any drag in progress. The base class's focus handling runs only for an
    // editable box.
    m_mouseSelecting = false;
    if (!ReadOnly()) TDragCustomControl::GotFocus();
    UpdateCaretBar();
}

void TOVKbox::LostFocus() {
    m_mouseSelecting = false;
    // A pending press is forgotten too, so a release arriving after focus moved away is not taken
    // as a click.
    m_pendingPress = false;
    TDragCustomControl::LostFocus();
    UpdateCaretBar();
}

} // namespace morvell
