#pragma once
// Pictures every window would draw alike, drawn once for the whole program: the picture kept
// under `key`, else the one `draw` paints on a transparent picture of that size (in device
// independent pixels at `ratio`), kept from then on.

#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;

namespace morvell {

QPixmap SharedPicture(const QString& key, QSize size, qreal ratio, const std::function<void(QPainter&)>& draw);

} // namespace morvell
