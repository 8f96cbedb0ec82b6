#pragma once
// A menu bar that, at rest, copies its look from a picture drawn once per size, look and items
// for the whole program. The style shapes every item's text and paints the bar's face at each
// paint, and every new window's menu bar showed the same pixels as the last one's. With an item
// under the mouse, open or reached from the keyboard, or with items folded into the extension
// button, the bar paints itself as usual. Its sizes are kept the same way: the bar measures every
// item's text each time it is asked one, three times over for a new window.

#include <QMenuBar>
#include <QString>

namespace morvell {

class TBackdropMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit TBackdropMenuBar(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What a size of the bar depends on; empty for a bar that measures itself every time.
    QString SizeKey(char which, int width) const;
    template <typename Measure> auto KeptSize(char which, int width, Measure measure) const;
};

} // namespace morvell
