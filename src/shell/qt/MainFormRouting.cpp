/*
 * Watches key presses and wheel events across the whole application and acts only on those aimed
 * at widgets of the main window. Wheel events at most move the focus into the frame set and are
 * always passed on. Page keys pressed outside a read-only frame set are handed to it and consumed
 * when its ScrollKey handles them.
 */
#include "shell/qt/MainFormRouting.h"

#include "frames/qt/TInsiemeCornici.h"
#include "shell/qt/TMainForm.h"
#include "text/qt/TOVKbox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace morvell {

namespace {

bool PageKey(int key) {
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Widgets where the arrows move a caret through the user's own text: the remarks box keeps them.
bool TakesTextKeys(const QWidget* w) {
    // Walks up the parents, so any widget inside a text editor counts as well.
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
            return true;
    return false;
}

} // namespace

TMainFormRouting::TMainFormRouting(TMainForm& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("Key and wheel routing"));
    // An application-wide filter sees the events of every window, hence the window check in
    // eventFilter.
    qApp->installEventFilter(this);
}

bool TMainFormRouting::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    TInsiemeCornici* editor = m_form.Editor();
    if (!widget || !editor || widget->window() != &m_form) return false;
    const bool inEditor = editor == widget || editor->isAncestorOf(widget);
    if (type == QEvent::Wheel) {
        const QWidget* focus = QApplication::focusWidget();
        // The focus moves only when it lies outside the frame set and the wheel is not over a text
        // widget; returning false still lets the wheel scroll.
        if (!TakesTextKeys(widget) && focus != editor && !editor->isAncestorOf(focus))
            editor->FocusCurrentControl();
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys inside the frame set are the frame set's own; menus and dialogs are other windows.
    if (!PageKey(key->key()) || inEditor || !editor->ReadOnly() || TakesTextKeys(widget)) return false;
    editor->FocusCurrentControl();
    // Returning ScrollKey's result consumes the key only when the frame set used it.
    return editor->ScrollKey(key->key(), key->modifiers());
}

} // namespace morvell
