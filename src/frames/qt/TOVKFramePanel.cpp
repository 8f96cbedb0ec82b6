#include "frames/qt/TOVKFramePanel.h"

#include "frames/qt/TOVKFrame.h"

#include <QPainter>

namespace morvell {

TOVKFramePanel::TOVKFramePanel(QWidget* parent) : QWidget(parent) {
    // The panel paints every pixel of itself: the window need not clear what lies under it
    // first, which on a new window's first paint is most of the window.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TOVKFramePanel::~TOVKFramePanel() = default;

void TOVKFramePanel::SetBarWidth(int width) {
    m_barWidth = width;
    for (TOVKFrame* f : SettingTargets()) f->SetBarWidth(width);
}

void TOVKFramePanel::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    for (TOVKFrame* f : SettingTargets()) f->SetReadOnly(readOnly);
}

void TOVKFramePanel::SetAnimated(bool animated) {
    m_animated = animated;
    for (TOVKFrame* f : SettingTargets()) f->SetAnimated(animated);
}

void TOVKFramePanel::SetShowFramesOnly(bool on) {
    m_showFramesOnly = on;
    for (TOVKFrame* f : SettingTargets()) f->SetShowFramesOnly(on);
}

void TOVKFramePanel::SetMarginFlag(bool on) {
    m_marginFlag = on;
    for (TOVKFrame* f : SettingTargets()) f->SetMarginFlag(on);
}

void TOVKFramePanel::SetLineStep(int step) {
    if (step <= 0) return;
    m_lineStep = step;
    for (TOVKFrame* f : SettingTargets()) f->SetLineStep(step);
}

void TOVKFramePanel::SetTigerBevel(Bevel bevel) {
    m_bevel = bevel;
    for (TOVKFrame* f : SettingTargets()) f->SetTigerBevel(bevel);
}

void TOVKFramePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace morvell
