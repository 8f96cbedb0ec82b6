#pragma once
// A scroll bar that, while it stands at the top of what it scrolls and nobody touches it, copies
// its picture from one drawn once per size, range and look for the whole program. A page just
// shown (in a new window, or again in the same frame) always has its bar there, and the style
// draws the bar's groove and handle with long half-transparent lines, which cost more than the
// rest of the view's first paint and keep the painter waiting on its helper threads. A bar that
// is scrolled, hovered or pressed is drawn by the style as usual.

#include <QScrollBar>

namespace morvell {

class TBackdropScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TBackdropScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace morvell
