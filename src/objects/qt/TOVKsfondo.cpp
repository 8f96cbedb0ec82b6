/*
 * A widget that paints a page background: a colour and, on top, an optional picture tiled over the
 * area. The setters only store their values and schedule a repaint. paintEvent hands its state to
 * the static PaintBackground, which takes its own painter, clip and origin.
 */
#include "objects/qt/TOVKsfondo.h"

#include "document/TOVKset.h"
#include "objects/PageViewModel.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKpicture.h"
#include "objects/picture/PictureServices.h"
#include "objects/qt/PictureQt.h"
#include "text/qt/QtCanvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace morvell {

TOVKsfondo::TOVKsfondo(QWidget* parent) : QWidget(parent) {
    // Everything is painted here; Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TOVKsfondo::SetBackgroundColour(std::uint32_t colour) {
    m_colour = colour;
    update();
}

void TOVKsfondo::SetBackgroundPicture(TOVKset* document, TOVKoggetto* immagine) {
    m_document = document;
    m_picture = immagine;
    update();
}

void TOVKsfondo::PaintBackground(QPainter& painter, const QRect& clip, QPoint origin, TOVKset* document,
                                 TOVKoggetto* immagine, std::uint32_t colour) {
    const QColor fill = QtCanvas::ToQColor(colour);
    TOVKpicture* picture = nullptr;
    // A picture is looked up only for an object of the immagine kind in a document; in every other
    // case only the colour is painted.
    if (document && immagine && immagine->Kind() == TOggettiHel::immagine) {
        if (PictureObject* object = document->ImmagineAt(immagine->Index()))
            picture = GetPicture(*document, *object);
    }
    if (!picture || picture->IsEmpty()) {
        painter.fillRect(clip, fill);
        return;
    }
    // An opaque picture covers the whole area once tiled, so the fill is skipped for it.
    if (!IsPictureOpaque(picture)) painter.fillRect(clip, fill);
    // The stored size decides the tiling (it is written when the picture is first loaded); a
    // picture without one is not drawn at all.
    const int w = immagine->Record().U16(rec::image::kWidth), h = immagine->Record().U16(rec::image::kHeight);
    if (w == 0 || h == 0) return;
    const QImage frame = FrameToQImage(*picture, 0);
    if (frame.isNull()) {
        painter.fillRect(clip, fill);
        return;
    }
    // Tiles are placed in coordinates relative to the origin and drawn shifted back by it. QRect's
    // right() and bottom() are inclusive, hence +1. Example: origin (100,50) and clip (100,50,
    // 200x100) give the local edges 0,0 to 200,100. The stored size spaces the tiles, while each
    // frame is drawn at its own pixel size.
    const QRect local = clip.translated(-origin);
    for (const pageview::TilePoint& t :
         pageview::TileOrigins(local.left(), local.top(), local.right() + 1, local.bottom() + 1, w, h))
        painter.drawImage(QPoint(t.x, t.y) + origin, frame);
}

void TOVKsfondo::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRect(event->rect());
    // The widget paints in its own coordinates, so the origin is (0,0).
    PaintBackground(painter, event->rect(), QPoint(0, 0), m_document, m_picture, m_colour);
}

} // namespace morvell
