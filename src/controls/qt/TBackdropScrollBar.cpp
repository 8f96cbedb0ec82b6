/*
 * Paints the scroll bar from a shared picture while it rests at its minimum and nothing touches
 * it, and through ordinary QScrollBar painting otherwise. The style option built here drives the
 * style's drawing and also supplies most of the picture's key.
 */
#include "controls/qt/TBackdropScrollBar.h"

#include "controls/qt/SharedPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace morvell {

TBackdropScrollBar::TBackdropScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void TBackdropScrollBar::paintEvent(QPaintEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Every sub-control is drawn and none is active, so the picture never carries a hover or press
    // highlight.
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    QStyle* style = this->style();
    // A scroll offset, a press, hover, any held mouse button or a transient style sends painting
    // to the base class.
    if (value() != minimum() || isSliderDown() || underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton ||
        style->styleHint(QStyle::SH_ScrollBar_Transient, &option, this)) {
        QScrollBar::paintEvent(event);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The key holds the style pointer, size, pixel ratio, range, steps, slider position, state,
    // direction, orientation and palette. Two bars that match in all of them get the same picture.
    const QString key = QStringLiteral("morvell-scrollbar-%1-%2x%3@%4-%5-%6:%7:%8:%9")
                            .arg(reinterpret_cast<quintptr>(style))
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(static_cast<int>(option.orientation))
                            .arg(option.minimum)
                            .arg(option.maximum)
                            .arg(option.pageStep)
                            .arg(option.sliderPosition) +
                        QStringLiteral("-%1-%2-%3-%4-%5")
                            .arg(static_cast<int>(option.state))
                            .arg(static_cast<int>(option.direction))
                            .arg(option.upsideDown ? 1 : 0)
                            .arg(option.singleStep)
                            .arg(palette().cacheKey());
    const QPixmap picture = SharedPicture(key, size(), ratio, [&](QPainter& painter) {
        style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    });
    QPainter(this).drawPixmap(0, 0, picture);
}

} // namespace morvell
