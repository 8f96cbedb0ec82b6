#pragma once
// Writes a picture as PNG quickly. Qt's own writer lets libpng try every row filter on every
// row, which made writing a screenshot the largest single cost of `morvell --snapshot`; here
// rows go unfiltered at a fast zlib level, which for screenshots is as small and several times
// faster. The background writer also spreads the compression over the cores.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <thread>

namespace morvell {

// False (and no file left behind) when the file cannot be written or the image is empty.
bool WritePng(const QImage& image, const QString& path);

// The same writing on a thread of its own, so that a program can close its windows while its
// picture is compressed; bands of rows are compressed at once on further threads, one per core
// (up to four), and joined into one stream. Start takes the pixels on the calling thread (where
// Qt may be used, to convert a format other than Qt's 32-bit ones); the threads then read them
// with zlib and the C library only, so they may outlive the application object.
//
//   BackgroundPngWriter writer;          // before the application object
//   ... writer.Start(window.grab().toImage(), path); ... the application ends ...
//   if (!writer.Finish()) ...            // false as WritePng's
class BackgroundPngWriter {
public:
    BackgroundPngWriter() = default;
    ~BackgroundPngWriter() { (void)Finish(); }
    BackgroundPngWriter(const BackgroundPngWriter&) = delete;
    BackgroundPngWriter& operator=(const BackgroundPngWriter&) = delete;

    // At most once.
    void Start(const QImage& image, const QString& path);
    // Waits for the writing; false when it failed. True when nothing was started.
    [[nodiscard]] bool Finish();

private:
    QImage m_rows;
    QByteArray m_name;
    bool m_alpha = false;
    bool m_started = false;
    bool m_ok = true;
    std::thread m_thread;
};

} // namespace morvell
