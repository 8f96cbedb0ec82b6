#pragma once
// A picture placed on a page (`immagineNew`): its picture stretched to the displayed size, a
// rollover picture while the mouse is over it, GIF animation on a painter thread of its own,
// the link it follows on a click and the clickable zones of an image map.

#include "document/PictureCache.h"
#include "visual/qt/TMyyVisual.h"

#include <QImage>

#include <memory>
#include <vector>

namespace morvell {

class GifPainter;
class TMyyZona;
class TOVKpicture;
class TOVKset;

class TMyyImage : public TMyyVisual, public ImageControl {
    Q_OBJECT
public:
    TMyyImage(TOVKoggetto& object, TOVKpage* page);
    ~TMyyImage() override;

    // --- slots --------------------------------------------------------------------------------
    void ApplyObject() override;
    void Restore() override;
    VisualSize SetAvailableWidth(int width) override;
    void Activate() override { FollowLink(); }
    void DoubleClick() override { FollowLink(); }
    void CopyObject() override;
    void SetReadOnly(bool readOnly) override;
    void SetAnimated(bool animated) override;
    bool IsOpaque() const override;

    // The link of the picture (cached), its hand cursor and hint.
    TOVKoggetto* FindLink();
    void FollowLink();
    const std::vector<TMyyZona*>& Zones() const { return m_zones; }
    // Places a floating picture after its record in the page's client area.
    void PlaceFloating();

    // Animation: asks the painter to stop / stops it and waits until it has ended.
    void StopAnimation();
    void StopAnimationAndWait();
    bool Animating() const;
    const GifPainter* Painter() const { return m_painter.get(); }
    bool Hovering() const { return m_hover; }

    // --- ImageControl -------------------------------------------------------------------------
    const CachedPicture* ShownPicture() const override;
    void DropPicture() override;

protected:
    QMenu* DefaultMenu() const override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TOVKset* Document() const;
    const TOVKpicture* PictureToShow();
    void DestroyZones();
    void ReceiveFrame(const QImage& frame);

    const TOVKpicture* m_lastPainted = nullptr;
    std::unique_ptr<GifPainter> m_painter;
    QImage m_frame;
    bool m_painting = false;
    bool m_hover = false;
    bool m_linkFound = false;
    TOVKoggetto* m_link = nullptr;
    std::vector<TMyyZona*> m_zones;
    bool m_closing = false;
    bool m_registered = false;
};

} // namespace morvell
