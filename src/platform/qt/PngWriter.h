#pragma once
// Writes a picture as PNG quickly. Qt's own writer lets libpng try every row filter on every
// row, which made writing a screenshot the largest single cost of `morvell --snapshot`; here
// rows go unfiltered at a fast zlib level, which for screenshots is as small and several times
// faster.

#include <QString>

class QImage;

namespace morvell {

// False (and no file left behind) when the file cannot be written or the image is empty.
bool WritePng(const QImage& image, const QString& path);

} // namespace morvell
