#include "platform/qt/PngWriter.h"

#include <QFile>
#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

namespace morvell {

namespace {

// How rows reach the compressor: as they are (RGB or RGBA bytes), or converted one at a time
// from Qt's 32-bit pixels (0xAARRGGBB in a word). A window's picture comes in 32-bit pixels:
// converting a row at a time into one small buffer costs a fraction of converting the picture
// into a second one, and needs no Qt, so it may run on a thread that outlives the application.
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

// One band of the picture's rows, compressed on its own: the PNG rows (a filter byte, 0 for
// none, then the pixels) as raw deflate blocks that the next band's blocks follow.
struct Band {
    int first = 0, last = 0; // rows [first, last)
    // The compressed bytes: `size` of `capacity`. Not a vector, which would zero all of a
    // buffer sized for the worst case (about the rows' own size) only to write a tenth of it.
    std::unique_ptr<unsigned char[]> out;
    std::size_t size = 0, capacity = 0;
    uLong adler = 1;       // of the band's PNG rows
    uLong length = 0;      // their bytes
    bool ok = false;
};

struct Rows {
    const QImage& image;
    bool alpha;
    RowKind kind;
    std::size_t RowBytes() const { return 1 + static_cast<std::size_t>(image.width()) * (alpha ? 4 : 3); }
    // Row y as PNG has it, in `out` (RowBytes() long).
    void Row(int y, unsigned char* out) const {
        out[0] = 0;
        const uchar* line = image.constScanLine(y);
        if (kind == RowKind::Bytes)
            std::memcpy(out + 1, line, RowBytes() - 1);
        else
            ConvertRow(line, image.width(), kind, out + 1);
    }
};

// Level 1: on a page with a textured background it is a sixth faster than level 2 for a file 4 %
// larger; on flat screenshots the two are alike.
constexpr int kLevel = 1;

// Compresses one band. Every band but the last ends on a byte boundary without closing the
// stream, so that the bands join into one. A band does not look back into the one before: with
// bands of many rows that costs a few hundred bytes a band, and no rows converted twice.
void Compress(const Rows& rows, bool lastBand, Band& band) {
    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const std::size_t rowBytes = rows.RowBytes();
    std::vector<unsigned char> row(rowBytes);
    bool ok = true;
    band.capacity = deflateBound(&z, static_cast<uLong>(rowBytes) * static_cast<uLong>(band.last - band.first)) + 64;
    band.out.reset(new unsigned char[band.capacity]);
    z.next_out = band.out.get();
    z.avail_out = static_cast<uInt>(band.capacity);
    for (int y = band.first; ok && y <= band.last; ++y) {
        const bool end = y == band.last;
        if (!end) {
            rows.Row(y, row.data());
            band.adler = adler32(band.adler, row.data(), static_cast<uInt>(rowBytes));
            band.length += rowBytes;
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(rowBytes);
        }
        const int flush = !end ? Z_NO_FLUSH : lastBand ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            if (z.avail_out < 64) { // deflateBound leaves room enough; this is for a surprise only
                const std::size_t used = band.capacity - z.avail_out;
                std::unique_ptr<unsigned char[]> larger(new unsigned char[band.capacity * 2]);
                std::memcpy(larger.get(), band.out.get(), used);
                band.out = std::move(larger);
                band.capacity *= 2;
                z.next_out = band.out.get() + used;
                z.avail_out = static_cast<uInt>(band.capacity - used);
            }
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) break;
        }
    }
    band.size = band.capacity - z.avail_out;
    deflateEnd(&z);
    band.ok = ok;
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

void Put32(std::vector<unsigned char>& out, uLong value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
}

// One PNG chunk: length, type, data, and the CRC of type and data.
bool WriteChunk(std::FILE* file, const char* type, const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> head;
    Put32(head, static_cast<uLong>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::vector<unsigned char> tail;
    Put32(tail, crc);
    return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
           (size == 0 || std::fwrite(data, 1, size, file) == size) && std::fwrite(tail.data(), 1, 4, file) == 4;
}

// How a picture is compressed: in how many bands, by how many threads at once.
struct Plan {
    int bands = 1, threads = 1;
};

// One thread per core, up to four, and twice as many bands: the bands of one picture differ in
// cost (text costs more than a plain background), and a thread done early takes the next band.
// Each band has a good many rows and at least 64 KB of them: a small picture is compressed
// before a thread would have started, and each band adds a few hundred bytes.
Plan PlanFor(const QImage& image, bool spread) {
    if (!spread) return {};
    const long long cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const long long bytes = static_cast<long long>(image.bytesPerLine()) * image.height();
    const long long bands = std::max(1LL, std::min({2 * cores, image.height() / 64LL, bytes / (64LL * 1024)}));
    return {static_cast<int>(bands), static_cast<int>(std::min(cores, bands))};
}

// Plain C and zlib only (QImage is read, not converted): BackgroundPngWriter runs it on a thread
// that may outlive Qt. The rows are compressed in bands by this thread and its helpers; the
// bands join into one stream, so the file is an ordinary PNG however many there were.
bool WriteFile(const QImage& image, bool alpha, RowKind kind, const QByteArray& name, Plan plan) {
    const Rows rows{image, alpha, kind};
    const int bands = plan.bands;
    std::vector<Band> parts(static_cast<std::size_t>(bands));
    for (int i = 0; i < bands; ++i) {
        parts[static_cast<std::size_t>(i)].first = static_cast<int>(static_cast<long long>(image.height()) * i / bands);
        parts[static_cast<std::size_t>(i)].last = static_cast<int>(static_cast<long long>(image.height()) * (i + 1) / bands);
    }
    {
        // A picture too large for memory fails its band (and so the file) instead of ending the
        // program from a thread.
        auto compress = [&rows, &parts](std::size_t i) {
            try {
                Compress(rows, i + 1 == parts.size(), parts[i]);
            } catch (const std::bad_alloc&) {
                parts[i].ok = false;
            }
        };
        std::atomic<std::size_t> next{0};
        auto work = [&next, &parts, &compress] {
            for (std::size_t i = next++; i < parts.size(); i = next++) compress(i);
        };
        std::vector<std::jthread> helpers;
        for (int t = 1; t < plan.threads; ++t) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) { // no more threads to be had: fewer do the bands
                break;
            }
        }
        work();
    }
    bool ok = std::all_of(parts.begin(), parts.end(), [](const Band& b) { return b.ok; });

    // The zlib stream: its header (deflate, 32 KB window, fastest level), the bands, and the
    // checksum of all rows.
    std::vector<unsigned char> stream = {0x78, 0x01};
    uLong adler = parts[0].adler;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        stream.insert(stream.end(), parts[i].out.get(), parts[i].out.get() + parts[i].size);
        if (i > 0) adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].length));
    }
    Put32(stream, adler);
    std::vector<unsigned char> header;
    Put32(header, static_cast<uLong>(image.width()));
    Put32(header, static_cast<uLong>(image.height()));
    header.insert(header.end(), {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0}); // 8-bit RGB(A), no interlace

    std::FILE* file = ok ? std::fopen(name.constData(), "wb") : nullptr;
    if (!file) return false;
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ok = std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature &&
         WriteChunk(file, "IHDR", header.data(), header.size());
    // Readers take image data in chunks of any size; a megabyte keeps each far from the limit.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    for (std::size_t at = 0; ok && at < stream.size(); at += kChunk)
        ok = WriteChunk(file, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
    ok = ok && WriteChunk(file, "IEND", nullptr, 0);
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
    return WriteFile(rows, alpha, kind, QFile::encodeName(path), PlanFor(rows, false));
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
    m_thread = std::thread([this, kind] { m_ok = WriteFile(m_rows, m_alpha, kind, m_name, PlanFor(m_rows, true)); });
}

bool BackgroundPngWriter::Finish() {
    if (m_thread.joinable()) {
        m_thread.join();
        m_rows = QImage();
    }
    return m_ok;
}

} // namespace morvell
