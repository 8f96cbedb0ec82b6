/*
 * Draws a picture once and then serves it from QPixmapCache by key. A cached picture is returned
 * whatever size or ratio is asked, so the key must name everything the drawing depends on.
 */
#include "controls/qt/SharedPicture.h"

#include <QPainter>
#include <QPixmapCache>

namespace morvell {

QPixmap SharedPicture(const QString& key, QSize size, qreal ratio, const std::function<void(QPainter&)>& draw) {
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    // The size is in device pixels: 100 x 20 at ratio 1.5 gives 150 x 30.
    picture = QPixmap(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        draw(painter);
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace morvell
