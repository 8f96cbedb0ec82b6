// The fast PNG writer, called directly and on a thread of its own: what it writes reads back pixel
// for pixel, with and without transparency, and a file it cannot finish is not left behind.
#include "platform/qt/PngWriter.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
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

// Both ways of writing, the background one started and finished at once.
bool Write(bool background, const QImage& image, const QString& path) {
    if (!background) return WritePng(image, path);
    BackgroundPngWriter writer;
    writer.Start(image, path);
    return writer.Finish();
}

TEST(PngWriter, ReadsBackTheSamePixels) {
    test::TempDir dir;
    for (bool background : {false, true})
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32,
                                  QImage::Format_RGB888}) {
        SCOPED_TRACE(background ? "in the background" : "directly");
        const QImage image = Sample(format);
        const QString path = QString::fromStdString((dir.Path() / "out.png").string());
        ASSERT_TRUE(Write(background, image, path)) << format;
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

// A picture large enough to be compressed in bands, with detail that repeats across the bands'
// edges and noise that does not: it reads back the same, and costs hardly more than one stream;
// a small one is not split (its bands would cost more than they save).
TEST(PngWriter, PicturesCompressedInBandsReadBackWhole) {
    test::TempDir dir;
    for (const QSize size : {QSize(333, 517), QSize(1, 130)}) // the second is too small for bands
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        QImage image(size, format);
        std::uint32_t seed = 12345;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int tile = ((x / 8 + y / 8) % 2) * 120;
                image.setPixel(x, y, (x + y) % 53 == 0 ? qRgba(seed >> 24, seed >> 16, seed >> 8, 200)
                                                       : qRgba(tile, 60 + y % 64, 200 - tile, 255));
            }
        const QString banded = QString::fromStdString((dir.Path() / "banded.png").string());
        const QString whole = QString::fromStdString((dir.Path() / "whole.png").string());
        ASSERT_TRUE(Write(true, image, banded)) << format;
        ASSERT_TRUE(Write(false, image, whole)) << format;
        const QImage back = QImage(banded).convertToFormat(QImage::Format_ARGB32);
        const QImage want = image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(back.size(), want.size()) << format;
        for (int y = 0; y < want.height(); ++y)
            ASSERT_EQ(std::memcmp(back.constScanLine(y), want.constScanLine(y), static_cast<std::size_t>(want.width()) * 4), 0)
                << format << " row " << y;
        EXPECT_LT(std::filesystem::file_size(banded.toStdString()), std::filesystem::file_size(whole.toStdString()) * 102 / 100)
            << format;
    }
}

TEST(PngWriter, FailuresLeaveNoFile) {
    test::TempDir dir;
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "directly");
        EXPECT_FALSE(Write(background, QImage(), QString::fromStdString((dir.Path() / "empty.png").string())));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.png"));
        EXPECT_FALSE(Write(background, Sample(QImage::Format_RGB32),
                           QString::fromStdString((dir.Path() / "no/such/dir.png").string())));
        // /dev/full takes the open and refuses the bytes.
        if (std::filesystem::exists("/dev/full")) {
            EXPECT_FALSE(Write(background, Sample(QImage::Format_RGB32), "/dev/full"));
        }
    }
}

TEST(PngWriter, BackgroundWriterKeepsItsPixelsAndReportsSuccessWhenIdle) {
    test::TempDir dir;
    const QString path = QString::fromStdString((dir.Path() / "kept.png").string());
    BackgroundPngWriter idle;
    EXPECT_TRUE(idle.Finish()); // nothing asked, nothing failed
    QImage image = Sample(QImage::Format_RGB32);
    const QImage want = image.copy();
    {
        BackgroundPngWriter writer;
        writer.Start(image, path);
        // The caller's picture is its own again at once: drawing over it changes nothing written.
        image.fill(Qt::black);
    } // the writer's end waits for the file
    QImage back(path);
    ASSERT_EQ(back.size(), want.size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32).pixel(3, 3), want.pixel(3, 3));
}

} // namespace
} // namespace morvell
