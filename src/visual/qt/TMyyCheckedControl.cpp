/*
 * Radio buttons and check boxes are drawn by the control itself, and a left-button press followed
 * by a release inside the control counts as a click. The base class holds the checked, pressed and
 * caption state. Each subclass supplies DrawMark for the 12-pixel mark and Clicked for what a
 * click does. Restore reads the checked flag from the record, GetValue gives the record's value
 * only while checked, and paintEvent draws the mark and then the caption from x = 14.
 */
#include "visual/qt/TMyyCheckedControl.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace morvell {

namespace {

// The widget is at least 13 pixels each way, the mark takes 12 of them and the caption starts at x
// = 14.
constexpr int kBoxSize = 13;
constexpr int kMarkSize = 12;
constexpr int kCaptionX = 14;

// Only A to Z are lowered, so any other byte passes through unchanged whatever the locale.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

TMyyCheckedControl::TMyyCheckedControl(TOVKoggetto& object, TOVKpage* page) : TMyyFormControl(object, page) {}

void TMyyCheckedControl::ApplyObject() {
    Restore();
    // As high as a line of its font from the start, so the text lays it out once.
    const int textHeight = QFontMetrics(font()).boundingRect(QStringLiteral("(_")).height();
    // The width stays the box size until SetCaption widens it. The height is the larger of 13 and
    // the font's line height.
    resize(kBoxSize, std::max(kBoxSize, textHeight));
}

void TMyyCheckedControl::Restore() {
    if (!m_object) return;
    SetChecked(m_object->Record().U8(rec::input::kChecked) != 0);
    ApplyHint(this);
}

void TMyyCheckedControl::SetChecked(bool checked) {
    // Only a real change repaints.
    if (checked == m_checked) return;
    m_checked = checked;
    update();
}

void TMyyCheckedControl::SetCaption(const QString& caption) {
    m_caption = caption;
    // The width is 14 + the caption's advance + 2; a 40-pixel caption gives 56. An empty caption
    // keeps the current width but still repaints.
    if (!caption.isEmpty()) resize(kCaptionX + fontMetrics().horizontalAdvance(caption) + 2, height());
    update();
}

std::string TMyyCheckedControl::GetValue() const {
    // An unchecked control gives an empty value, whatever the record holds.
    if (!m_checked || !m_object) return {};
    return m_object->Record().Str(rec::input::kValue, rec::input::kValueCapacity);
}

// "Checked", "CHECKED" and "checked" all check the control; any other string, including an empty
// one, unchecks it.
void TMyyCheckedControl::SetValue(const std::string& value) { SetChecked(LowerAscii(value) == "checked"); }

void TMyyCheckedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TMyyFormControl::mousePressEvent(event);
        return;
    }
    // A press only sets the pressed look; the click itself waits for the release.
    m_pressed = true;
    update();
}

void TMyyCheckedControl::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a matching left press goes to the base class untouched.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        TMyyFormControl::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // Letting go outside the control changes nothing.
    if (rect().contains(event->position().toPoint())) Clicked();
    update();
}

void TMyyCheckedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawMark(painter);
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(kCaptionX, 0, width() - kCaptionX, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_caption);
    }
}

TMyyRadioButton::TMyyRadioButton(TOVKoggetto& object, TOVKpage* page) : TMyyCheckedControl(object, page) {
    ApplyObject();
}

void TMyyRadioButton::DrawMark(QPainter& painter) const {
    // The half-pixel offsets put the 1-pixel arcs on pixel centres while antialiasing is on.
    // Angles are in sixteenths of a degree, so 45*16 for 180*16 is the upper-left half.
    const QRectF outer(0.5, 0.5, kMarkSize - 1, kMarkSize - 1);
    const QPalette& p = palette();
    painter.setBrush(p.color(QPalette::Button));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(outer);
    // Shadow on the upper left, highlight on the lower right, a black inner arc.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(p.color(QPalette::Dark), 1));
    painter.drawArc(outer, 45 * 16, 180 * 16);
    painter.setPen(QPen(p.color(QPalette::Light), 1));
    painter.drawArc(outer, 225 * 16, 180 * 16);
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawArc(inner, 45 * 16, 180 * 16);
    // While the button is pressed, the centre keeps the button colour instead of white, which
    // gives the sunken look.
    if (!Pressed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(inner.adjusted(1, 1, -1, -1));
    }
    if (Checked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The dot is a 4 x 4 circle at (4,4), which puts it in the middle of the 12-pixel mark.
        painter.drawEllipse(QRectF(4, 4, 4, 4));
    }
}

TMyyCheckBox::TMyyCheckBox(TOVKoggetto& object, TOVKpage* page) : TMyyCheckedControl(object, page) {
    ApplyObject();
}

void TMyyCheckBox::DrawMark(QPainter& painter) const {
    // Antialiasing is switched off so that the square's 1-pixel lines stay crisp; paintEvent had
    // switched it on.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& p = palette();
    const QRect outer(0, 0, kMarkSize, kMarkSize);
    painter.fillRect(outer, p.color(QPalette::Button));
    painter.setPen(p.color(QPalette::Dark));
    painter.drawLine(0, 0, kMarkSize - 1, 0);
    painter.drawLine(0, 0, 0, kMarkSize - 1);
    painter.setPen(p.color(QPalette::Light));
    painter.drawLine(kMarkSize - 1, 0, kMarkSize - 1, kMarkSize - 1);
    painter.drawLine(0, kMarkSize - 1, kMarkSize - 1, kMarkSize - 1);
    painter.setPen(Qt::black);
    painter.drawLine(1, 1, kMarkSize - 3, 1);
    painter.drawLine(1, 1, 1, kMarkSize - 3);
    // The white interior is 8 x 8 from (2,2), inside the two-pixel bevel.
    if (!Pressed()) painter.fillRect(QRect(2, 2, kMarkSize - 4, kMarkSize - 4), Qt::white);
    if (Checked()) {
        // A three-stroke tick.
        painter.setPen(Qt::black);
        // Three strokes, each one pixel lower, give a tick three pixels thick: down from (3,5) to
        // (5,7), then up to (9,3).
        for (int d = 0; d < 3; ++d) {
            painter.drawLine(3, 5 + d, 5, 7 + d);
            painter.drawLine(5, 7 + d, 9, 3 + d);
        }
    }
}

} // namespace morvell
