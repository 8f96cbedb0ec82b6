#pragma once
// One clickable zone of a picture: an invisible rectangle on the image that carries its own
// link. It paints nothing, shows the hand and the link's description, and in a read-only page
// hands its link to the frame set on a click (twice on a double click: once for each).

#include "controls/qt/TDragCustomControl.h"
#include "visual/ImageGeometry.h"

#include <string>

namespace morvell {

class TOVKoggetto;
class TMyyImage;

class TMyyZona : public TDragCustomControl {
    Q_OBJECT
public:
    static constexpr int kInitialSize = 30;

    explicit TMyyZona(TMyyImage& image);
    int Number() const { return m_number; }
    // The picture whose map holds the zone.
    TMyyImage& Image() const { return m_image; }
    TOVKoggetto* Link() const { return m_link; }
    const std::string& Hint() const { return m_hint; }
    // Takes the entry's number and bounds and resolves its link in the page copy.
    void SetEntry(const ZoneEntry& entry);
    void SetLink(TOVKoggetto* link);
    void FollowLink();
    bool IsOpaque() const override { return false; }

protected:
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    TMyyImage& m_image;
    int m_number = 0;
    TOVKoggetto* m_link = nullptr;
    std::string m_hint;
    bool m_doubleClicked = false;
    bool m_pressed = false;
};

} // namespace morvell
