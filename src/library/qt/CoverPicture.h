#pragma once
// The picture of an ebook's cover: its cover page (else its first page) drawn as the reader
// shows it, offscreen, and scaled down to fit a square. File managers get it through
// `ovktool thumbnail`, the library window shows it beside each ebook.

#include <QImage>

#include <string>

namespace morvell {

// The cover of the ebook at `path` scaled to fit `size` × `size` pixels (keeping its shape);
// a null image when the ebook does not open or has no page, with `error` saying why. Needs a
// QApplication on the calling thread and the page controls installed (as the reader has them).
QImage CoverPicture(const std::string& path, int size, std::string& error);

} // namespace morvell
