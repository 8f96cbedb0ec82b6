#pragma once
// Base of the controls that show embedded objects on a page: it holds the object and its
// control number, and carries the mouse rules every such control shares. In a read-only page
// a left click activates the control (a picture follows its link); a floating control can be
// moved with the mouse in any page, but only once the pointer has clearly travelled, so a
// click stays a click.

#include "controls/qt/TDragCustomControl.h"
#include "objects/Visual.h"

#include <QPoint>
#include <QPointer>

#include <QMenu>

namespace morvell {

class TOVKbox;
class TOVKoggetto;
class TOVKpage;

class TMyyVisual : public TDragCustomControl, public Visual {
    Q_OBJECT
public:
    // A new control is 105 x 105 pixels, hidden until the text places it.
    static constexpr int kInitialSize = 105;

    TMyyVisual(TOVKoggetto& object, TOVKpage* page);
    ~TMyyVisual() override;

    TOVKoggetto* Object() const { return m_object; }
    TOVKpage* PageView() const;
    bool Floating() const { return m_floating; }

    // --- the operations every kind of control answers, in the order of their slots ------------
    // Stores the object (when it differs) and builds the appearance from it.
    virtual void AttachObject(TOVKoggetto* object);
    virtual std::string GetValue() const { return {}; }
    virtual std::string GetShownText() const { return {}; }
    virtual void SetValue(const std::string&) {}
    virtual void ApplyObject() {}
    virtual void Collapse(bool takeFocus);
    // Visual::SetAvailableWidth is the sizing slot: 0 means the parent's client width.
    virtual void Restore() {}
    virtual void ClearValue() {}
    virtual void Activate() {}
    virtual void DoubleClick() {}
    virtual void CopyObject() {}
    virtual bool IsHiddenIn(bool readOnly) const {
        (void)readOnly;
        return false;
    }
    virtual void PageResized(int width, int height) {
        (void)width;
        (void)height;
    }

    // --- Visual ------------------------------------------------------------------------------
    VisualSize SetAvailableWidth(int width) override;
    bool HiddenInMode(bool readOnly) const override { return IsHiddenIn(readOnly); }
    void Place(int x, int y) override;
    void Show() override { show(); }
    void Hide() override { hide(); }
    int Number() const override { return m_number; }
    void SetHighlighted(bool highlighted) override { ShowSelectionBorder(highlighted); }

    int AvailableWidth() const { return m_availableWidth; }
    void SetPopupMenu(QMenu* menu) { m_popup = menu; }
    // The control (a picture, a zone) whose menu was opened last, while it exists: the menu's
    // commands act on it.
    static QWidget* PopupComponent();
    static void SetPopupComponent(QWidget* control);
    // Hands `link` to the frame set's queue with this control as its source.
    void QueueLink(TOVKoggetto* link);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The text box whose text embeds the control (the page's, or a table cell's).
    TOVKbox* HoldingBox() const;
    // The menu of this kind of control that the page view holds, when it was given none.
    virtual QMenu* DefaultMenu() const { return nullptr; }

    TOVKoggetto* m_object;
    QPointer<TOVKpage> m_page;
    int m_number = -1;
    bool m_floating = false;
    int m_availableWidth = 0;

private:
    QPoint m_lastMouse;
    bool m_pressPending = false;
    QPoint m_pressAt;
    bool m_moving = false;
    QPoint m_moveStart;
    QPoint m_moveOrigin;
    bool m_doubleClicked = false;
    QPointer<QMenu> m_popup;
};

} // namespace morvell
