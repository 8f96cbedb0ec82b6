// The fast PNG writer: what it writes reads back pixel for pixel, with and without transparency,
// and a file it cannot finish is not left behind.
#include "platform/qt/PngWriter.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

namespace morvell {
namespace {

QImage Sample(QImage::Format format) {
    QImage image(37, 23, format);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 23, QColor(200, 30, 40));
    p.fillRect(10, 5, 27, 10, QColor(20, 160, 90, 128));
    p.setPen(Qt::blue);
    p.drawLine(0, 22, 36, 0);
    return image;
}

TEST(PngWriter, ReadsBackTheSamePixels) {
    test::TempDir dir;
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
        const QImage image = Sample(format);
        const QString path = QString::fromStdString((dir.Path() / "out.png").string());
        ASSERT_TRUE(WritePng(image, path)) << format;
        QImage back(path);
        ASSERT_EQ(back.size(), image.size()) << format;
        EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel()) << format;
        const QImage want = image.convertToFormat(QImage::Format_ARGB32);
        back = back.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                ASSERT_EQ(back.pixel(x, y), want.pixel(x, y)) << format << " at " << x << "," << y;
    }
}

TEST(PngWriter, FailuresLeaveNoFile) {
    test::TempDir dir;
    EXPECT_FALSE(WritePng(QImage(), QString::fromStdString((dir.Path() / "empty.png").string())));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.png"));
    EXPECT_FALSE(WritePng(Sample(QImage::Format_RGB32), QString::fromStdString((dir.Path() / "no/such/dir.png").string())));
    // /dev/full takes the open and refuses the bytes.
    if (std::filesystem::exists("/dev/full")) EXPECT_FALSE(WritePng(Sample(QImage::Format_RGB32), "/dev/full"));
}

} // namespace
} // namespace morvell
