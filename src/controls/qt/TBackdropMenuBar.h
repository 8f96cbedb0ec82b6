#pragma once
// A menu bar that, at rest, copies its look from a picture drawn once per size, look and items
// for the whole program. The style shapes every item's text and paints the bar's face at each
// paint, and every new window's menu bar showed the same pixels as the last one's. With an item
// under the mouse, open or reached from the keyboard, or with items folded into the extension
// button, the bar paints itself as usual.

#include <QMenuBar>

namespace morvell {

class TBackdropMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit TBackdropMenuBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace morvell
