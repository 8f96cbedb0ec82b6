#include "platform/qt/PngWriter.h"

#include <QFile>
#include <QImage>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace morvell {

namespace {

// How rows reach libpng: as they are (RGB or RGBA bytes), or converted one at a time from Qt's
// 32-bit pixels (0xAARRGGBB in a word). A window's picture comes in 32-bit pixels: converting a
// row at a time into one small buffer costs a fraction of converting the picture into a second
// one, and needs no Qt, so it may run on a thread that outlives the application.
enum class RowKind { Bytes, Rgb32, Argb32 };

void ConvertRow(const uchar* line, int width, RowKind kind, unsigned char* out) {
    const auto* pixels = reinterpret_cast<const QRgb*>(line);
    if (kind == RowKind::Rgb32) {
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<unsigned char>(qRed(pixels[x]));
            out[1] = static_cast<unsigned char>(qGreen(pixels[x]));
            out[2] = static_cast<unsigned char>(qBlue(pixels[x]));
        }
        return;
    }
    for (int x = 0; x < width; ++x, out += 4) {
        out[0] = static_cast<unsigned char>(qRed(pixels[x]));
        out[1] = static_cast<unsigned char>(qGreen(pixels[x]));
        out[2] = static_cast<unsigned char>(qBlue(pixels[x]));
        out[3] = static_cast<unsigned char>(qAlpha(pixels[x]));
    }
}

// libpng reports failures by longjmp: nothing with a destructor may live between the setjmp and
// the calls that can fail, so this part is plain C on prepared rows; `row` has room for one
// converted row.
bool WriteRows(std::FILE* file, const QImage& image, bool alpha, RowKind kind, unsigned char* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Level 1: on a page with a textured background it is a sixth faster than level 2 for a
    // file 4 % larger; on flat screenshots the two are alike.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        if (kind != RowKind::Bytes) {
            ConvertRow(line, image.width(), kind, row);
            line = row;
        }
        png_write_row(png, const_cast<png_bytep>(line));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture as WriteFile takes it. Qt's 32-bit pixels with straight alpha (or none) are taken
// as they are and converted row by row; other formats become RGB or RGBA bytes here.
QImage RowsOf(const QImage& image, bool& alpha, RowKind& kind) {
    alpha = image.hasAlphaChannel();
    if (image.format() == QImage::Format_RGB32) {
        kind = RowKind::Rgb32;
        return image;
    }
    if (image.format() == QImage::Format_ARGB32) {
        kind = RowKind::Argb32;
        return image;
    }
    kind = RowKind::Bytes;
    return image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

// Plain C and libpng only (QImage is read, not converted): BackgroundPngWriter runs it on a
// thread that may outlive Qt.
bool WriteFile(const QImage& rows, bool alpha, RowKind kind, const QByteArray& name) {
    std::FILE* file = std::fopen(name.constData(), "wb");
    if (!file) return false;
    // libpng hands over a few kilobytes at a time: with the C library's 4 KB buffer a window's
    // picture took some thirty write calls, with 64 KB two or three. (glibc sizes a buffer it
    // allocates itself by the file system's block, whatever size is asked: it is given one.)
    std::vector<char> buffer(std::size_t{1} << 16);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    std::vector<unsigned char> row(static_cast<std::size_t>(rows.width()) * 4);
    bool ok = WriteRows(file, rows, alpha, kind, row.data());
    ok = std::fclose(file) == 0 && ok;
    // A half-written picture is worse than none; a device (a pipe, /dev/full) is not ours to remove.
    std::error_code ec;
    if (!ok && std::filesystem::is_regular_file(std::filesystem::path(name.constData()), ec)) std::remove(name.constData());
    return ok;
}

} // namespace

bool WritePng(const QImage& image, const QString& path) {
    if (image.isNull()) return false;
    bool alpha = false;
    RowKind kind = RowKind::Bytes;
    const QImage rows = RowsOf(image, alpha, kind);
    return WriteFile(rows, alpha, kind, QFile::encodeName(path));
}

void BackgroundPngWriter::Start(const QImage& image, const QString& path) {
    if (m_started) return;
    m_started = true;
    if (image.isNull()) {
        m_ok = false;
        return;
    }
    RowKind kind = RowKind::Bytes;
    m_rows = RowsOf(image, m_alpha, kind);
    m_name = QFile::encodeName(path);
    m_thread = std::thread([this, kind] { m_ok = WriteFile(m_rows, m_alpha, kind, m_name); });
}

bool BackgroundPngWriter::Finish() {
    if (m_thread.joinable()) {
        m_thread.join();
        m_rows = QImage();
    }
    return m_ok;
}

} // namespace morvell
