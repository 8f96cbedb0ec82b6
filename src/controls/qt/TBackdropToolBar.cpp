/*
 * Paints a docked toolbar's face and handle from a shared picture keyed on style, size, pixel
 * ratio, option fields and palette. The toolbar's own painting is used only when it floats or its
 * extension popup is open.
 */
#include "controls/qt/TBackdropToolBar.h"

#include "controls/qt/SharedPicture.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>

namespace morvell {

TBackdropToolBar::TBackdropToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

void TBackdropToolBar::paintEvent(QPaintEvent* event) {
    // A floating toolbar, or one whose extension is open, is painted over the window colour by
    // the toolbar itself; those are rare and left to it.
    const auto* extension =
        findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (isWindow() || (extension && extension->isChecked())) {
        QToolBar::paintEvent(event);
        return;
    }
    QStyleOptionToolBar option;
    initStyleOption(&option);
    QStyle* style = this->style();
    const qreal ratio = devicePixelRatioF();
    // The dock area, both line positions and the features enter the key because they are option
    // fields the style receives when it draws the face.
    const QString key = QStringLiteral("morvell-toolbar-backdrop-%1-%2x%3@%4-%5-%6-%7-%8-%9-%10")
                            .arg(reinterpret_cast<quintptr>(style))
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(static_cast<int>(option.state))
                            .arg(static_cast<int>(option.toolBarArea))
                            .arg(static_cast<int>(option.positionOfLine))
                            .arg(static_cast<int>(option.positionWithinLine))
                            .arg(static_cast<int>(option.features))
                            .arg(palette().cacheKey());
    const QPixmap backdrop = SharedPicture(key, size(), ratio, [&](QPainter& painter) {
        style->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
        // The handle is drawn on a copy of the option whose rect is the handle's area. When the
        // style reports no valid area, no handle is drawn.
        QStyleOptionToolBar handle = option;
        handle.rect = style->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
        if (handle.rect.isValid()) style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handle, &painter, this);
    });
    // The picture was made at size() and the current ratio, so drawn at the origin it covers the
    // bar one to one.
    QPainter(this).drawPixmap(0, 0, backdrop);
}

} // namespace morvell
