#pragma once
// Keyboard and wheel routing of the main window: while the page is read-only, the page keys
// (Page Up, Page Down, Up, Down) pressed anywhere in the window scroll the active page, which
// takes the keyboard focus; a wheel turned over the window gives the focus to the frame set.

#include <QObject>

namespace morvell {

class TMainForm;

class TMainFormRouting : public QObject {
    Q_OBJECT
public:
    // Made as a child of `form`; watches the application's input events for the form's widgets.
    explicit TMainFormRouting(TMainForm& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainForm& m_form;
};

} // namespace morvell
