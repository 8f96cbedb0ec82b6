// The toolbar's pictures drawn ahead on another thread (as the reader's start-up worker does) are
// the pixels the icon draws when asked, in both looks, and a size nobody prepared still draws.
#include "controls/qt/ToolbarIcons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <gtest/gtest.h>

#include <thread>

namespace morvell {
namespace {

// What the icon's engine paints straight into a picture, with no cached or prepared pixels.
QImage Painted(const QIcon& icon, int side, QIcon::Mode mode) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, side, side), Qt::AlignCenter, mode);
    return image;
}

TEST(ToolbarIcons, PicturesDrawnAheadOnAnotherThreadMatchTheOnesDrawnWhenAsked) {
    QPixmapCache::clear();
    constexpr int kPrepared = 31, kNotPrepared = 29;
    std::thread worker([] { PrepareToolbarIcons(kPrepared); });
    worker.join();
    for (ToolbarIcon kind : {ToolbarIcon::Back, ToolbarIcon::Forward, ToolbarIcon::Open, ToolbarIcon::Print,
                             ToolbarIcon::Cover, ToolbarIcon::Summary, ToolbarIcon::Search, ToolbarIcon::Frames}) {
        const QIcon icon = MakeToolbarIcon(kind);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            for (int side : {kPrepared, kNotPrepared}) {
                SCOPED_TRACE(testing::Message() << "icon " << static_cast<int>(kind) << ", mode " << mode << ", "
                                                << side << " px");
                const QImage got =
                    icon.pixmap(QSize(side, side), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                EXPECT_EQ(got, Painted(icon, side, mode));
                // Asked again, from the shared cache: the same.
                EXPECT_EQ(icon.pixmap(QSize(side, side), 1.0, mode).toImage().convertToFormat(
                              QImage::Format_ARGB32_Premultiplied),
                          got);
            }
        }
    }
}

} // namespace
} // namespace morvell
