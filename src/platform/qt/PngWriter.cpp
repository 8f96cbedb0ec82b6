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

// libpng reports failures by longjmp: nothing with a destructor may live between the setjmp and
// the calls that can fail, so this part is plain C on prepared rows.
bool WriteRows(std::FILE* file, const QImage& image, bool alpha) {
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
    for (int y = 0; y < image.height(); ++y) png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The rows as libpng takes them: RGB, or RGBA when the picture has an alpha channel.
QImage RowsOf(const QImage& image, bool& alpha) {
    alpha = image.hasAlphaChannel();
    return image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

// Plain C and libpng only: BackgroundPngWriter runs it on a thread that may outlive Qt.
bool WriteFile(const QImage& rows, bool alpha, const QByteArray& name) {
    std::FILE* file = std::fopen(name.constData(), "wb");
    if (!file) return false;
    // libpng hands over a few kilobytes at a time: with the C library's 4 KB buffer a window's
    // picture took some thirty write calls, with 64 KB two or three. (glibc sizes a buffer it
    // allocates itself by the file system's block, whatever size is asked: it is given one.)
    std::vector<char> buffer(std::size_t{1} << 16);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    bool ok = WriteRows(file, rows, alpha);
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
    const QImage rows = RowsOf(image, alpha);
    return WriteFile(rows, alpha, QFile::encodeName(path));
}

void BackgroundPngWriter::Start(const QImage& image, const QString& path) {
    if (m_started) return;
    m_started = true;
    if (image.isNull()) {
        m_ok = false;
        return;
    }
    m_rows = RowsOf(image, m_alpha);
    m_name = QFile::encodeName(path);
    m_thread = std::thread([this] { m_ok = WriteFile(m_rows, m_alpha, m_name); });
}

bool BackgroundPngWriter::Finish() {
    if (m_thread.joinable()) {
        m_thread.join();
        m_rows = QImage();
    }
    return m_ok;
}

} // namespace morvell
