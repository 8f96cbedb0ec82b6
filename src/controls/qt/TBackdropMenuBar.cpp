#include "controls/qt/TBackdropMenuBar.h"

#include "controls/qt/SharedPicture.h"

#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include <vector>

namespace morvell {

TBackdropMenuBar::TBackdropMenuBar(QWidget* parent) : QMenuBar(parent) {}

QString TBackdropMenuBar::SizeKey(char which, int width) const {
    // A bar handed to the desktop's own menu, with widgets in its corners or without a window
    // around it (it then measures itself against the screen) is measured by itself.
    if (isNativeMenuBar() || cornerWidget(Qt::TopLeftCorner) || cornerWidget(Qt::TopRightCorner) ||
        !parentWidget())
        return {};
    // The bar lays its items out in its window's width, with the style's measures of their texts
    // and icons in its font.
    QString key = QLatin1Char(which) + QString::number(reinterpret_cast<quintptr>(style())) +
                  QLatin1Char('|') + QString::number(parentWidget()->width()) + QLatin1Char('|') +
                  QString::number(width) + QLatin1Char('|') + QString::number(layoutDirection()) +
                  QLatin1Char('|') + font().key();
    for (const QAction* action : actions()) {
        key += QLatin1Char('|');
        key += QLatin1Char(action->isVisible() ? 'v' : 'h');
        key += QLatin1Char(action->isSeparator() ? 's' : action->icon().isNull() ? 't' : 'i');
        key += QString::number(action->text().size()) + QLatin1Char(':') + action->text();
    }
    return key;
}

template <typename Measure> auto TBackdropMenuBar::KeptSize(char which, int width, Measure measure) const {
    using Size = decltype(measure());
    // The style may set the bar's font when it polishes it.
    ensurePolished();
    const QString key = SizeKey(which, width);
    if (key.isEmpty()) return measure();
    static QHash<QString, Size> sizes;
    if (const auto found = sizes.constFind(key); found != sizes.constEnd()) return *found;
    const Size size = measure();
    // A program has a few kinds of bars; this only keeps a window resized again and again in check.
    if (sizes.size() >= 256) sizes.clear();
    sizes.insert(key, size);
    return size;
}

QSize TBackdropMenuBar::sizeHint() const {
    return KeptSize('s', 0, [this] { return QMenuBar::sizeHint(); });
}

QSize TBackdropMenuBar::minimumSizeHint() const {
    return KeptSize('m', 0, [this] { return QMenuBar::minimumSizeHint(); });
}

int TBackdropMenuBar::heightForWidth(int width) const {
    return KeptSize('h', width, [this, width] { return QMenuBar::heightForWidth(width); });
}

void TBackdropMenuBar::paintEvent(QPaintEvent* event) {
    const auto* extension =
        findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly);
    if (activeAction() || (extension && extension->isVisible())) {
        QMenuBar::paintEvent(event);
        return;
    }
    QStyle* style = this->style();
    const QPalette& colours = palette();
    const qreal ratio = devicePixelRatioF();
    // Everything the style is handed below is in the key, so equal keys paint equal pixels.
    QString key = QStringLiteral("morvell-menubar");
    const auto add = [&key](const QString& part) { key += QLatin1Char('|') + part; };
    const auto number = [&add](qint64 value) { add(QString::number(value)); };
    number(static_cast<qint64>(reinterpret_cast<quintptr>(style)));
    number(width());
    number(height());
    add(QString::number(ratio));
    number(colours.cacheKey());
    number(colours.currentColorGroup());
    add(font().key());
    number(layoutDirection());
    std::vector<QStyleOptionMenuItem> items;
    for (QAction* action : actions()) {
        const QRect place = actionGeometry(action);
        if (place.isEmpty() || !action->isVisible()) continue;
        QStyleOptionMenuItem item;
        initStyleOption(&item, action);
        item.rect = place;
        // The keyboard's hold on the bar shows on its items.
        if (item.state & (QStyle::State_Selected | QStyle::State_Sunken | QStyle::State_HasFocus)) {
            QMenuBar::paintEvent(event);
            return;
        }
        for (const int value :
             {place.x(), place.y(), place.width(), place.height(), static_cast<int>(item.state),
              style->styleHint(QStyle::SH_UnderlineShortcut, &item, this)})
            number(value);
        number(item.icon.cacheKey());
        number(item.text.size());
        add(item.text);
        items.push_back(std::move(item));
    }
    const QPixmap look = SharedPicture(key, size(), ratio, [&](QPainter& painter) {
        // The items, the panel's border and the rest of the bar, in the order the bar paints them.
        QRegion rest(rect());
        for (const QStyleOptionMenuItem& item : items) {
            rest -= item.rect;
            painter.setClipRect(item.rect);
            style->drawControl(QStyle::CE_MenuBarItem, &item, &painter, this);
        }
        if (const int border = style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this)) {
            QRegion frame;
            frame += QRect(0, 0, border, height());
            frame += QRect(width() - border, 0, border, height());
            frame += QRect(0, 0, width(), border);
            frame += QRect(0, height() - border, width(), border);
            painter.setClipRegion(frame);
            rest -= frame;
            QStyleOptionFrame panel;
            panel.rect = rect();
            panel.palette = colours;
            panel.state = QStyle::State_None;
            panel.lineWidth = border;
            panel.midLineWidth = 0;
            style->drawPrimitive(QStyle::PE_PanelMenuBar, &panel, &painter, this);
        }
        painter.setClipRegion(rest);
        QStyleOptionMenuItem empty;
        empty.palette = colours;
        empty.state = QStyle::State_None;
        empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
        empty.checkType = QStyleOptionMenuItem::NotCheckable;
        empty.rect = rect();
        empty.menuRect = rect();
        style->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);
    });
    QPainter(this).drawPixmap(0, 0, look);
}

} // namespace morvell
