/*
 * Reads the SVG text through an XML stream reader into a QSvgRenderer and paints it, antialiased
 * and scaled to the whole target rectangle, through a QImage that shares the new bitmap's pixel
 * memory.
 */
#include "objects/qt/SvgRasterizerQt.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace morvell {

Bitmap RasterizeSvgQt(std::string_view svg, int width, int height) {
    QXmlStreamReader reader(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    QSvgRenderer renderer(&reader);
    if (!renderer.isValid() || width <= 0 || height <= 0) return {};
    Bitmap bitmap(width, height);
    // Drawn straight into the bitmap's pixels: same layout, no copy.
    QImage image(reinterpret_cast<uchar*>(bitmap.Data()), width, height, bitmap.Stride(),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, width, height));
    // The painter is ended before the bitmap is returned, so every stroke has reached the pixels.
    painter.end();
    return bitmap;
}

} // namespace morvell
