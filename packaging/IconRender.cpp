// Renders the reader's SVG icon into the PNG sizes of the hicolor theme at build time:
// IconRender ICON.svg OUTDIR SIZE... writes OUTDIR/<N>x<N>/apps/morvell.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

// Needs the SVG, the output folder and at least one size, so fewer than three arguments gives the
// usage text and exit code 2.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: IconRender ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    // Set before QGuiApplication is built, so Qt picks the offscreen platform and the tool runs on
    // a build machine with no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "IconRender: %s is not a usable SVG\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // std::atoi reads an argument that is not a number as 0.
        const int size = std::atoi(argv[i]);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        QDir().mkpath(folder);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the SVG may leave parts unpainted, so the image
        // starts fully transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no target rectangle the SVG is scaled to the whole image, so each size gets the
        // complete icon.
        svg.render(&painter);
        // Painting must end before the image is saved.
        painter.end();
        if (!image.save(folder + QStringLiteral("/morvell.png"), "PNG")) {
            std::fprintf(stderr, "IconRender: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
