/*
 * Paints a splitter bar that also behaves as TWQzSplit. It fills the whole bar with the panel's
 * Color, then fills from the Trucco offset along the bar with the flat dialog colour. Over that it
 * can draw paired light and dark groove stripes every LineStep pixels and a one-pixel raised or
 * lowered frame. Each setter stores its value and calls update(), so a change shows at the next
 * paint. IsVerticalBar decides which widget axis counts as the bar's length.
 */
#include "controls/qt/TTigerSplit.h"

#include <QPainter>

namespace morvell {

TTigerSplit::TTigerSplit(QWidget* parent) : TWQzSplit(parent) {}

void TTigerSplit::SetTiger(bool on) {
    m_tiger = on;
    update();
}

void TTigerSplit::SetTigerBevel(TBevel bevel) {
    m_tigerBevel = bevel;
    update();
}

void TTigerSplit::SetLineStep(int step) {
    // Zero or negative steps are ignored, because the stripe loop in paintEvent advances by
    // m_lineStep and a step of 0 would never end.
    if (step <= 0) return;
    m_lineStep = step;
    update();
}

void TTigerSplit::SetTrucco(int offset) {
    m_trucco = offset;
    update();
}

bool TTigerSplit::IsVerticalBar() const {
    // When attached, left and right alignments give a vertical bar. When detached, a bar taller
    // than it is wide is vertical, and a square bar counts as horizontal.
    if (Align() != TAlign::alNone) return IsHorizontalAlign(Align());
    return height() > width();
}

void TTigerSplit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool vertical = IsVerticalBar();
    const int length = vertical ? height() : width();
    const int across = vertical ? width() : height();
    // In the bar's own terms: `along` runs the bar's length, `across` its thickness.
    auto barRect = [&](int along, int acrossPos, int alongSize, int acrossSize) {
        return vertical ? QRect(acrossPos, along, acrossSize, alongSize)
                        : QRect(along, acrossPos, alongSize, acrossSize);
    };

    painter.fillRect(rect(), Color());
    // This is skipped when the offset lies past the bar's end. For example, length 200 and trucco
    // 50 fill 150 pixels starting at 50.
    if (m_trucco < length) painter.fillRect(barRect(m_trucco, 0, length - m_trucco, across), kXPColor);

    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // Each stripe leaves 2 pixels free at both sides, so a bar 4 pixels thick or less would get
    // stripes of zero or negative thickness.
    if (m_tiger && across > 4) {
        // Stripes begin one step past the offset and stop once a light and dark pair no longer
        // fits. For example, length 40, step 10 and trucco 0 give pairs at 10, 20 and 30.
        for (int pos = m_trucco + m_lineStep; pos + 1 < length; pos += m_lineStep) {
            painter.fillRect(barRect(pos, 2, 1, across - 4), light);
            painter.fillRect(barRect(pos + 1, 2, 1, across - 4), dark);
        }
    }
    // bvNone and bvSpace draw no frame.
    if (m_tigerBevel == TBevel::bvRaised || m_tigerBevel == TBevel::bvLowered) {
        const bool raised = m_tigerBevel == TBevel::bvRaised;
        // A raised frame is light on the top and left and dark on the bottom and right; a lowered
        // frame swaps them.
        const QColor topLeft = raised ? light : dark;
        const QColor bottomRight = raised ? dark : light;
        painter.fillRect(QRect(0, 0, width(), 1), topLeft);
        painter.fillRect(QRect(0, 0, 1, height()), topLeft);
        painter.fillRect(QRect(0, height() - 1, width(), 1), bottomRight);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), bottomRight);
    }
}

} // namespace morvell
