/*
 * Builds toolbar icons from vector shapes. DrawShape draws one kind on a 24-unit grid, and
 * DrawIcon centres and scales that grid into the largest square of the asked rectangle.
 * MakeToolbarIcon wraps a ShapeIconEngine, whose pixmaps go through SharedPicture under a key made
 * of kind, size and mode. PrepareToolbarIcons can render the same keys ahead of time into a
 * mutex-guarded map from any thread. An engine takes each prepared image at most once and
 * otherwise draws on demand.
 */
#include "controls/qt/ToolbarIcons.h"

#include "controls/qt/SharedPicture.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>
#include <mutex>

namespace morvell {

namespace {

// The shapes are drawn on a 24 x 24 grid and scaled to the rectangle asked for.
constexpr double kGrid = 24.0;

QPainterPath Arrow(bool left) {
    QPainterPath path;
    // For Forward the grid is mirrored, so the arrow's tip moves from x 3 to x 21.
    const auto x = [left](double v) { return left ? v : kGrid - v; };
    path.moveTo(x(3), 12);
    path.lineTo(x(11), 4);
    path.lineTo(x(11), 9);
    path.lineTo(x(21), 9);
    path.lineTo(x(21), 15);
    path.lineTo(x(11), 15);
    path.lineTo(x(11), 20);
    path.closeSubpath();
    return path;
}

void DrawShape(QPainter& p, ToolbarIcon kind, const QColor& ink) {
    const QColor paper = QColor(250, 250, 245);
    // The pen width is in grid units and scales with the icon: 1.6 units is 1.6 pixels at 24 px
    // and 0.8 pixels at 12 px.
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (kind) {
    case ToolbarIcon::Back:
    case ToolbarIcon::Forward:
        p.setBrush(ink);
        p.drawPath(Arrow(kind == ToolbarIcon::Back));
        break;
    case ToolbarIcon::Open: {
        p.setBrush(QColor(240, 200, 90));
        QPainterPath folder;
        folder.moveTo(3, 6);
        folder.lineTo(9, 6);
        folder.lineTo(11, 8);
        folder.lineTo(21, 8);
        folder.lineTo(21, 19);
        folder.lineTo(3, 19);
        folder.closeSubpath();
        p.drawPath(folder);
        p.drawLine(QPointF(3, 11), QPointF(21, 11));
        break;
    }
    case ToolbarIcon::Print:
        p.setBrush(paper);
        p.drawRect(QRectF(7, 3, 10, 6));
        p.setBrush(QColor(170, 180, 200));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
        p.setBrush(paper);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case ToolbarIcon::Cover: {
        p.setBrush(paper);
        p.drawRect(QRectF(6, 11, 12, 9));
        QPainterPath roof;
        roof.moveTo(3, 12);
        roof.lineTo(12, 4);
        roof.lineTo(21, 12);
        p.setBrush(Qt::NoBrush);
        p.drawPath(roof);
        p.setBrush(ink);
        p.drawRect(QRectF(10.5, 14.5, 3, 5.5));
        break;
    }
    case ToolbarIcon::Summary:
        p.setBrush(ink);
        for (int row = 0; row < 4; ++row) {
            const double y = 5.5 + row * 4.5;
            p.drawEllipse(QPointF(5, y), 1.2, 1.2);
            p.drawLine(QPointF(9, y), QPointF(20, y));
        }
        break;
    case ToolbarIcon::Search:
        p.setBrush(paper);
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The pen is widened only after the lens is drawn, so just the handle gets the thick
        // stroke.
        pen.setWidthF(3);
        p.setPen(pen);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case ToolbarIcon::MoreRight:
    case ToolbarIcon::MoreDown: {
        // Drawn small (the bars' overflow buttons are narrow): bold strokes keep two chevrons.
        p.setBrush(Qt::NoBrush);
        pen.setWidthF(3.4);
        p.setPen(pen);
        // Two chevrons, each 7 units deep, start 9 units apart.
        for (const double at : {3.0, 12.0}) {
            QPainterPath chevron;
            if (kind == ToolbarIcon::MoreRight) {
                chevron.moveTo(at, 4);
                chevron.lineTo(at + 7, 12);
                chevron.lineTo(at, 20);
            } else {
                chevron.moveTo(4, at);
                chevron.lineTo(12, at + 7);
                chevron.lineTo(20, at);
            }
            p.drawPath(chevron);
        }
        break;
    }
    case ToolbarIcon::Frames:
        p.setBrush(paper);
        p.drawRect(QRectF(3, 4, 18, 16));
        p.drawLine(QPointF(9, 4), QPointF(9, 20));
        p.drawLine(QPointF(9, 11), QPointF(21, 11));
        break;
    }
}

void DrawIcon(QPainter& painter, ToolbarIcon kind, const QRect& rect, QIcon::Mode mode) {
    // The square's side comes from the smaller dimension. For example, a 32 x 20 rectangle gives
    // side 20, is shifted right by 6 and is scaled by 20/24.
    const double side = std::min(rect.width(), rect.height());
    // An empty or inverted rectangle draws nothing.
    if (side <= 0) return;
    // save and restore keep the transform, antialiasing, pen and brush from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    painter.scale(side / kGrid, side / kGrid);
    // Only Disabled gets the grey ink; Normal, Active and Selected share the same ink.
    DrawShape(painter, kind, mode == QIcon::Disabled ? QColor(160, 160, 160) : QColor(45, 65, 110));
    painter.restore();
}

// The icon state is left out of the key because the drawing never depends on it.
QString KeyOf(ToolbarIcon kind, QSize size, QIcon::Mode mode) {
    return QStringLiteral("morvell-toolbar-%1-%2x%3-%4")
        .arg(static_cast<int>(kind))
        .arg(size.width())
        .arg(size.height())
        .arg(static_cast<int>(mode));
}

// Pictures drawn ahead by PrepareToolbarIcons, each taken once by the icon that asks for it.
std::mutex g_preparedMutex;
// The map is a function-local static, so it is built on first use from whichever thread gets there
// first.
std::map<QString, QImage>& Prepared() {
    static std::map<QString, QImage> prepared;
    return prepared;
}

// The image is moved out and its entry erased, so each prepared picture is used once. A missing
// key returns a null image, which the engine treats as a signal to draw now.
QImage TakePrepared(const QString& key) {
    std::lock_guard lock(g_preparedMutex);
    auto& prepared = Prepared();
    const auto it = prepared.find(key);
    if (it == prepared.end()) return {};
    QImage image = std::move(it->second);
    prepared.erase(it);
    return image;
}

class ShapeIconEngine : public QIconEngine {
public:
    explicit ShapeIconEngine(ToolbarIcon kind) : m_kind(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        DrawIcon(*painter, m_kind, rect, mode);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Every window's toolbar asks for the same few pictures each time it paints: each is
        // drawn once per process, or ahead on the start-up worker, and then shared.
        const QString key = KeyOf(m_kind, size, mode);
        return SharedPicture(key, size, 1.0, [&](QPainter& painter) {
            // Over the transparent picture, the one drawn ahead leaves exactly its own pixels.
            if (const QImage ready = TakePrepared(key); !ready.isNull())
                painter.drawImage(0, 0, ready);
            else
                paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        });
    }
    // The engine's only state is the kind, so a clone needs nothing else.
    QIconEngine* clone() const override { return new ShapeIconEngine(m_kind); }
    QString key() const override { return QStringLiteral("morvell-toolbar"); }

private:
    ToolbarIcon m_kind;
};

} // namespace

// QIcon takes ownership of the engine.
QIcon MakeToolbarIcon(ToolbarIcon kind) { return QIcon(new ShapeIconEngine(kind)); }

void PrepareToolbarIcons(int side) {
    // A non-positive side prepares nothing.
    if (side <= 0) return;
    const QSize size(side, side);
    // The overflow chevrons are not prepared; they are always drawn the first time they are asked
    // for.
    for (ToolbarIcon kind : {ToolbarIcon::Back, ToolbarIcon::Forward, ToolbarIcon::Open, ToolbarIcon::Print,
                             ToolbarIcon::Cover, ToolbarIcon::Summary, ToolbarIcon::Search, ToolbarIcon::Frames}) {
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // The same pixels SharedPicture draws: a transparent picture of the raster engine.
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The painter's scope ends before the image is moved, so drawing is finished when
                // it enters the map.
                QPainter painter(&image);
                DrawIcon(painter, kind, QRect(QPoint(0, 0), size), mode);
            }
            // The lock covers only the insertion, so drawing runs unlocked. emplace keeps any
            // picture already stored under the same key.
            std::lock_guard lock(g_preparedMutex);
            Prepared().emplace(KeyOf(kind, size, mode), std::move(image));
        }
    }
}

} // namespace morvell
