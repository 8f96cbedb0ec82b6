/*
 * Shows an embedded picture, which may be animated and may have a rollover image, clickable zones
 * and a link, and keeps the widget's size in step with the record. ApplyObject rebuilds the zone
 * widgets and calls Restore, which looks up the link and sizes the widget through
 * SetAvailableWidth; a floating picture is then placed against the page. paintEvent picks the
 * rollover or the normal picture. It either draws the first frame, or, for a multi-frame GIF in a
 * read-only page with animation on, starts a GifPainter whose frames come back through
 * ReceiveFrame. The painter is stopped and dropped when the size, the mode or the picture changes,
 * and the control registers with the document once it animates.
 */
#include "visual/qt/TMyyImage.h"

#include "controls/qt/OVKCursors.h"
#include "document/TOVKset.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKpicture.h"
#include "objects/TOVKtesto.h"
#include "objects/picture/PictureServices.h"
#include "objects/qt/PictureQt.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/CodePage.h"
#include "text/TOVKparag.h"
#include "text/qt/TOVKbox.h"
#include "visual/ImageGeometry.h"
#include "visual/qt/GifPainter.h"
#include "visual/qt/TMyyZona.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <new>

namespace morvell {

namespace {
// The thin frame an embedded picture shows when its file cannot be decoded.
const QColor kUndecodableFrame(160, 160, 160);
} // namespace

TMyyImage::TMyyImage(TOVKoggetto& object, TOVKpage* page) : TMyyVisual(object, page) {
    // This asks Qt for hover handling, so the widget is repainted on entering and leaving.
    setAttribute(Qt::WA_Hover);
    ApplyObject();
}

TMyyImage::~TMyyImage() {
    // m_closing stops paintEvent from running during teardown. The document forgets the control
    // before the zones and the painter go.
    m_closing = true;
    if (m_registered)
        if (TOVKset* document = Document()) document->UnregisterImageControl(this);
    DestroyZones();
    // The painter is waited for before destruction, because its frame callback calls back into
    // this object.
    StopAnimationAndWait();
}

TOVKset* TMyyImage::Document() const { return m_object ? m_object->Document() : nullptr; }

void TMyyImage::DestroyZones() {
    for (TMyyZona* zone : m_zones) delete zone;
    m_zones.clear();
}

void TMyyImage::ApplyObject() {
    // Zones from any earlier call are destroyed first, so a repeated ApplyObject builds them
    // afresh from the record.
    DestroyZones();
    if (!m_object) return;
    Restore();
    // Made from the last entry to the first: the later a sibling is made the higher it lies,
    // so where zones overlap the lower-numbered one takes the mouse.
    std::vector<ZoneEntry> entries = ReadZones(m_object->Record());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto* zone = new TMyyZona(*this);
        zone->SetEntry(*it);
        zone->show();
        m_zones.push_back(zone);
    }
    // The list is reversed after creation, so m_zones ends up in record order again.
    std::reverse(m_zones.begin(), m_zones.end());
    m_floating = m_object->IsFloating();
}

void TMyyImage::Restore() {
    // Clearing m_linkFound makes FindLink search again. SetAvailableWidth(0) works out the size
    // again and does not use the width for it.
    m_linkFound = false;
    FindLink();
    SetAvailableWidth(0);
}

VisualSize TMyyImage::SetAvailableWidth(int width) {
    TMyyVisual::SetAvailableWidth(width);
    if (!m_object) return {this->width(), height()};
    std::optional<std::pair<int, int>> stored;
    TOVKset* document = Document();
    if (TOVKoggetto* shown = m_object->ShownObject();
        shown && document && shown->Kind() == TOggettiHel::immagine) {
        // The stored size of a picture is known once it has been decoded; a picture that does
        // not decode leaves the record's sizes alone (and shows a frame of that size).
        const TOVKpicture* picture = GetPicture(*document, *shown);
        if (picture && !picture->IsEmpty())
            stored = std::pair<int, int>(shown->Record().U16(rec::image::kWidth),
                                         shown->Record().U16(rec::image::kHeight));
    }
    // ImageSizes works out the displayed size from the record and the decoded size, if there is
    // one. When it reports a correction, the record is updated so that later layouts read the same
    // numbers.
    const PictureSizes sizes = ImageSizes(m_object->Record(), stored);
    if (sizes.corrected)
        m_object->SetOriginalAndDisplayedSize(static_cast<std::int16_t>(sizes.displayedWidth),
                                              static_cast<std::int16_t>(sizes.displayedHeight));
    // The animation is stopped only when the size really changes, because the painter renders
    // frames at a fixed size.
    if (size() != QSize(sizes.displayedWidth, sizes.displayedHeight)) {
        // A new size needs frames of that size.
        if (m_painter) StopAnimationAndWait();
        resize(sizes.displayedWidth, sizes.displayedHeight);
    }
    // A floating picture is placed again after every sizing.
    if (m_floating) PlaceFloating();
    return {this->width(), height()};
}

void TMyyImage::PlaceFloating() {
    if (!m_object) return;
    TOVKpage* page = PageView();
    // The client height is passed only when the picture sits directly in a TOVKbox, and is 0
    // otherwise; the current x goes along as well.
    const bool inBox = qobject_cast<TOVKbox*>(parentWidget()) != nullptr;
    const int clientWidth = page ? page->ClientWidth() : 0;
    const int clientHeight = page && inBox ? page->ClientHeight() : 0;
    const FloatingPlace place = FloatingPosition(m_object->Record(), clientWidth, clientHeight, x());
    move(place.left, place.top);
}

TOVKoggetto* TMyyImage::FindLink() {
    if (!m_linkFound && m_object) {
        m_link = nullptr;
        // A floating picture keeps its link in its own record, with -1 for none. An inline picture
        // takes the link reference of the character that holds it.
        if (m_floating || m_object->IsFloating()) {
            const std::int32_t ref = m_object->Record().I32(rec::picture::kFloatingLink);
            TOVKtesto* copy = m_object->OwnerText();
            if (ref != -1) m_link = copy ? copy->ResolveLocal(ref) : m_object->Resolve(ref);
        } else if (TOVKbox* box = HoldingBox()) {
            // The link that covers the picture's character in its text.
            for (const auto& p : box->Paragraphs()) {
                // The search stops at the first character holding this object that resolves to a
                // link.
                for (int i = 0; i < p->Length() && !m_link; ++i)
                    if (p->ObjectAt(i) == m_object)
                        m_link = box->ResolveLink(p->Chars()[static_cast<std::size_t>(i)].LinkRef);
                if (m_link) break;
            }
        }
        // Not finding one is not remembered: the text may not hold the picture yet.
        m_linkFound = m_link != nullptr;
    }
    // The cursor follows the mode: a pointing hand in read-only or locked pages, the editing hand
    // otherwise.
    if (m_link)
        setCursor(OVKCursor(ReadOnly() || Locked() ? kCursorHandPoint : kCursorDefHand));
    else
        unsetCursor();
    if (m_object) {
        const std::string name = m_object->Record().Str(rec::picture::kName, rec::picture::kNameCapacity);
        // The picture's name is stored in the document's code page and becomes the tooltip;
        // without a document, windows-1252 is assumed.
        const std::string charSet = Document() ? Document()->CharSet() : std::string("windows-1252");
        setToolTip(QString::fromStdString(CodePage::ToUtf8(name, charSet)));
    }
    return m_link;
}

void TMyyImage::FollowLink() {
    // The link is queued rather than followed at once.
    if (TOVKoggetto* link = FindLink()) QueueLink(link);
}

void TMyyImage::CopyObject() {
    StopAnimation();
    TMyyVisual::CopyObject();
}

void TMyyImage::SetReadOnly(bool readOnly) {
    TMyyVisual::SetReadOnly(readOnly);
    for (TMyyZona* zone : m_zones) {
        // Zones are read-only when the page is read-only or locked, and their cursor matches that
        // state.
        zone->SetReadOnly(readOnly || Locked());
        zone->setCursor(OVKCursor(readOnly || Locked() ? kCursorHandPoint : kCursorDefHandZoom));
    }
    // The link is looked up again only while the picture is shown in a parent, so that the cursor
    // fits the new mode.
    if (isVisible() && parentWidget()) FindLink();
    // Entering read-only mode repaints, and that paint may start an animation. Leaving it stops
    // the animation but keeps the painter.
    if (readOnly)
        update();
    else
        StopAnimation();
}

void TMyyImage::SetAnimated(bool animated) {
    TMyyVisual::SetAnimated(animated);
    // Without animation the picture stays, still, on its first frame.
    if (!animated && m_painter) {
        StopAnimationAndWait();
        update();
    }
}

bool TMyyImage::IsOpaque() const {
    // A picture counts as opaque only when it is decoded, not empty, and IsPictureOpaque agrees.
    if (!m_object || !m_object->Document()) return false;
    PictureObject* object = m_object;
    TOVKpicture* picture = GetPicture(*m_object->Document(), *object);
    return picture && !picture->IsEmpty() && IsPictureOpaque(picture);
}

void TMyyImage::StopAnimation() {
    if (m_painter) m_painter->Stop();
}

void TMyyImage::StopAnimationAndWait() {
    // Dropping the painter and clearing m_frame makes the next paint draw the first frame, and
    // start a new painter if the picture still animates.
    if (!m_painter) return;
    m_painter->StopAndWait();
    m_painter.reset();
    m_frame = QImage();
}

// A painter that is stopped but still kept counts as not animating.
bool TMyyImage::Animating() const { return m_painter && m_painter->Running(); }

const CachedPicture* TMyyImage::ShownPicture() const { return m_lastPainted; }

void TMyyImage::DropPicture() {
    StopAnimationAndWait();
    // Forgetting the last painted picture means the next paint's GIF check starts with nothing to
    // compare against.
    m_lastPainted = nullptr;
    update();
}

void TMyyImage::ReceiveFrame(const QImage& frame) {
    // This is called from the painter's callback with each new frame; the widget repaints to show
    // it.
    m_frame = frame;
    update();
}

QMenu* TMyyImage::DefaultMenu() const {
    const TOVKpage* page = PageView();
    return page ? page->ImageMenu() : nullptr;
}

const TOVKpicture* TMyyImage::PictureToShow() {
    TOVKset* document = Document();
    if (!document || !m_object) return nullptr;
    // While the mouse is over the picture, a non-empty rollover picture takes its place; otherwise
    // the normal picture is shown.
    if (m_hover)
        if (const TOVKpicture* rollover = RolloverPicture(*document, *m_object);
            rollover && !rollover->IsEmpty())
            return rollover;
    return GetPicture(*document, *m_object);
}

void TMyyImage::paintEvent(QPaintEvent* event) {
    // m_painting stops a paint from starting inside another paint. The Done guard clears the flag
    // on every return and on an exception.
    if (m_painting || !isVisible() || !parentWidget() || m_closing || !m_object) return;
    m_painting = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_painting};
    try {
        QPainter painter(this);
        painter.setClipRect(event->rect());
        // A positive size stored in the record is the size frames are drawn at; otherwise the
        // widget's own size is used.
        const int w = m_object->Record().I16(rec::picture::kWidth) > 0
                          ? m_object->Record().I16(rec::picture::kWidth)
                          : width();
        const int h = m_object->Record().I16(rec::picture::kHeight) > 0
                          ? m_object->Record().I16(rec::picture::kHeight)
                          : height();
        const TOVKpicture* picture = PictureToShow();
        if (!picture || picture->IsEmpty()) {
            // A picture that names a file we cannot decode still shows where it is.
            if (m_object->ShownObject() || m_object->OwnPicture()) {
                painter.setPen(kUndecodableFrame);
                painter.drawRect(0, 0, width() - 1, height() - 1);
            }
            return;
        }
        TOVKset* document = Document();
        if (picture->Format() == PictureFormat::Gif) {
            // A painter for the previous picture is dropped only when that picture is a GIF the
            // document still has cached.
            if (picture != m_lastPainted && m_lastPainted && document && document->IsCachedGif(m_lastPainted))
                StopAnimationAndWait();
            m_lastPainted = picture;
            // Animation runs only for multi-frame GIFs in read-only pages with animation on. The
            // first such paint registers the control with the document, and it stays registered
            // until destruction.
            if (picture->FrameCount() > 1 && ReadOnly() && Animated()) {
                if (!m_registered && document) {
                    document->RegisterImageControl(this);
                    m_registered = true;
                }
                if (!m_painter) {
                    // The painter renders frames at w x h from the shared picture and hands each
                    // one to ReceiveFrame.
                    m_painter =
                        std::make_unique<GifPainter>(picture->Shared(), QSize(w, h), this,
                                                     [this](const QImage& frame) { ReceiveFrame(frame); });
                    m_painter->Start();
                }
                // Until the first animated frame arrives, the static first frame below is drawn
                // instead.
                if (!m_frame.isNull()) {
                    painter.drawImage(QPoint(0, 0), m_frame);
                    // The link lookup runs on every animated paint, which keeps the cursor up to
                    // date.
                    FindLink();
                    return;
                }
            }
            painter.drawImage(QRect(0, 0, w + 1, h + 1), FrameToQImage(*picture, 0));
        } else {
            m_lastPainted = picture;
            // StretchRect decides by the picture's format where it is drawn within w x h.
            const PictureRect r = StretchRect(picture->Format(), w, h);
            painter.drawImage(QRect(r.x, r.y, r.width, r.height), FrameToQImage(*picture, 0));
        }
        // The link lookup is retried on each paint until a link is found.
        if (!m_linkFound) FindLink();
    } catch (const std::bad_alloc&) {
        // Out of memory for pictures: let the cache go; the next paint loads them afresh.
        if (TOVKset* document = Document()) document->ReleasePictureCache();
    }
}

void TMyyImage::enterEvent(QEnterEvent* event) {
    // A floating picture looks up its link again on every entry, because its link is read from its
    // own record.
    if (m_floating) {
        m_linkFound = false;
        FindLink();
    }
    // The rollover shows only when the picture is not selected, the record's rollover reference is
    // non-negative, and the application is the active one.
    if (!Selected() && m_object && m_object->Record().I32(rec::picture::kRollover) >= 0 &&
        QApplication::applicationState() == Qt::ApplicationActive) {
        m_hover = true;
        update();
    }
    TMyyVisual::enterEvent(event);
}

void TMyyImage::leaveEvent(QEvent* event) {
    // Leaving brings back the normal picture, but only if the rollover was showing.
    if (m_hover) {
        m_hover = false;
        update();
    }
    TMyyVisual::leaveEvent(event);
}

} // namespace morvell
