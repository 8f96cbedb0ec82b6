/*
 * Implements the shared base of embedded-object controls: registration with the page, collapsing
 * to wait for placement, and the mouse handling. That handling turns a press into a click, a move
 * of a floating control, a double click or a context menu. Press, move and release share state: a
 * press arms m_pressPending, a move past the StartsMove threshold disarms it and may start a move,
 * and a release activates only while the press is still armed. A double click sets a flag that
 * makes the next press and release do nothing.
 */
#include "visual/qt/TMyyVisual.h"

#include "controls/qt/OVKCursors.h"
#include "objects/TOVKoggetto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Messages.h"
#include "text/qt/TOVKbox.h"
#include "visual/MouseRules.h"
#include "visual/qt/VisualTexts.h"

#include <QMenu>
#include <QMouseEvent>

namespace morvell {

namespace {

QPointer<QWidget>& PopupComponentRef() {
    // A QPointer, so it reads null once the control whose menu was opened is destroyed.
    static QPointer<QWidget> component;
    return component;
}

} // namespace

QWidget* TMyyVisual::PopupComponent() { return PopupComponentRef().data(); }
void TMyyVisual::SetPopupComponent(QWidget* control) { PopupComponentRef() = control; }

TMyyVisual::TMyyVisual(TOVKoggetto& object, TOVKpage* page)
    : TDragCustomControl(page ? static_cast<QWidget*>(page->TextBox()) : nullptr), m_object(&object),
      m_page(page) {
    resize(kInitialSize, kInitialSize);
    // Laid out and shown by the text when it is drawn.
    hide();
    if (page) {
        m_number = page->AddControl(this);
        SetReadOnly(page->ReadOnly());
        SetAnimated(page->Animated());
    }
    m_floating = object.IsFloating();
}

TMyyVisual::~TMyyVisual() {
    if (m_object) m_object->ForgetVisual(this);
    if (m_page) m_page->ForgetControl(this);
}

TOVKpage* TMyyVisual::PageView() const { return m_page.data(); }

void TMyyVisual::AttachObject(TOVKoggetto* object) {
    // Without a page only a notice is shown, and the current object stays.
    if (!m_page) {
        Msg().Information(visualtext::kParentFrameSet);
        return;
    }
    if (object == m_object) return;
    m_object = object;
    ApplyObject();
}

void TMyyVisual::Collapse(bool takeFocus) {
    if (m_floating || !m_object) return;
    m_object->SetFocusWhenPlaced(takeFocus);
    // Floating controls never collapse. Others are moved far to the left and flagged as waiting,
    // and the holding box is repainted so that its text places the control again.
    move(-20000, y());
    m_object->SetWaitingToBePlaced(true);
    if (TOVKbox* box = HoldingBox()) box->update();
}

VisualSize TMyyVisual::SetAvailableWidth(int width) {
    m_availableWidth = width;
    // Zero stands for the parent's width; the control's own size is returned unchanged.
    if (width == 0 && parentWidget()) m_availableWidth = parentWidget()->width();
    return {this->width(), height()};
}

void TMyyVisual::Place(int x, int y) {
    // A floating control keeps the place the page gave it (or the mouse moved it to).
    if (!m_floating) move(x, y);
}

TOVKbox* TMyyVisual::HoldingBox() const { return qobject_cast<TOVKbox*>(parentWidget()); }

void TMyyVisual::QueueLink(TOVKoggetto* link) {
    if (link && m_page) emit m_page->controlLinkClicked(this, link);
}

void TMyyVisual::mousePressEvent(QMouseEvent* event) {
    m_lastMouse = event->position().toPoint();
    if (m_doubleClicked) return;
    if (event->button() == Qt::RightButton) return;
    if (event->button() == Qt::LeftButton) {
        // Focus is taken only where the control can be edited.
        if (!ReadOnly() && !Locked() && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
        m_pressPending = true;
        m_pressAt = event->globalPosition().toPoint();
        if (TOVKbox* box = HoldingBox()) box->NoteClickOnScreen(m_pressAt);
    }
}

void TMyyVisual::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (m_pressPending) {
        const QPoint d = global - m_pressAt;
        // Below the threshold the press stays a click. Past it, the press can no longer activate,
        // even in a control that does not move.
        if (!StartsMove(d.x(), d.y())) return;
        m_pressPending = false;
        // In a read-only page only floating controls move; the new place lasts while the page
        // is shown.
        if (m_floating) {
            m_moving = true;
            m_moveStart = m_pressAt;
            m_moveOrigin = pos();
            setCursor(OVKCursor(kCursorGrab));
            grabMouse();
        }
    }
    // The control follows the pointer by the offset from the press point, starting from where it
    // stood.
    if (m_moving) move(m_moveOrigin + (global - m_moveStart));
}

void TMyyVisual::mouseReleaseEvent(QMouseEvent* event) {
    m_lastMouse = event->position().toPoint();
    // The release that follows a double click is swallowed.
    if (m_doubleClicked) {
        m_doubleClicked = false;
        return;
    }
    const bool wasPending = m_pressPending;
    m_pressPending = false;
    if (m_moving) {
        m_moving = false;
        releaseMouse();
        unsetCursor();
        return;
    }
    if (event->button() == Qt::RightButton) {
        QMenu* menu = m_popup ? m_popup.data() : DefaultMenu();
        if (menu) {
            // Recorded so the menu's commands know which control they act on.
            PopupComponentRef() = this;
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    // Activation needs a press that was never turned into a move, a read-only or locked page, and
    // a release inside the control.
    if (event->button() == Qt::LeftButton && wasPending && (ReadOnly() || Locked()) &&
        rect().contains(m_lastMouse))
        Activate();
}

void TMyyVisual::mouseDoubleClickEvent(QMouseEvent* event) {
    (void)event;
    m_doubleClicked = true;
    m_pressPending = false;
    DoubleClick();
}

} // namespace morvell
