/*
 * Paints a flat tool button. enterEvent and leaveEvent set m_hot and request a repaint. paintEvent
 * picks the face colour from the pressed, hot and enabled state and frames the button in the
 * highlight colour when it is hot or pressed. The style then draws only the label.
 */
#include "controls/qt/TXPspeedButton.h"

#include "controls/qt/TXPPanel.h"

#include <QEnterEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace morvell {

TXPspeedButton::TXPspeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void TXPspeedButton::SetDefaultToXColor(bool on) {
    m_defaultToXColor = on;
    update();
}

void TXPspeedButton::enterEvent(QEnterEvent* event) {
    m_hot = true;
    update();
    QToolButton::enterEvent(event);
}

void TXPspeedButton::leaveEvent(QEvent* event) {
    m_hot = false;
    update();
    QToolButton::leaveEvent(event);
}

void TXPspeedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QColor base = m_defaultToXColor ? kXPColor : palette().color(QPalette::Button);
    const QColor highlight = palette().color(QPalette::Highlight);
    // A checked button looks the same as a pressed one.
    const bool down = isDown() || isChecked();
    QColor face = base;
    // Pressed takes precedence over hot. Disabled buttons always keep the base face and get no
    // frame.
    if (isEnabled() && down) {
        face = highlight.lighter(140);
    } else if (isEnabled() && m_hot) {
        face = highlight.lighter(170);
    }
    painter.fillRect(rect(), face);
    if (isEnabled() && (m_hot || down)) {
        painter.setPen(highlight);
        // The rectangle is shrunk by one so the 1-pixel frame falls on the widget's last column
        // and row instead of outside it.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Clearing these states stops the style from painting its own raised, sunken or hover panel,
    // so only the icon and text come from it.
    option.state &= ~(QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_MouseOver);
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
}

} // namespace morvell
