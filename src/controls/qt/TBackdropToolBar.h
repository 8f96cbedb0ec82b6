#pragma once
// A toolbar that draws its backdrop (the style's toolbar face and handle) once per size, look
// and state for the whole program and then copies it. The style draws that face with
// gradients and half-transparent lines, which cost as much as the rest of a new window's
// toolbar; every window with a toolbar of the same width shows the same pixels.

#include <QToolBar>

namespace morvell {

class TBackdropToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TBackdropToolBar(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace morvell
