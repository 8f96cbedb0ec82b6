#pragma once
// Where a printed page goes on a sheet: the printer's pixels per hundredth of a millimetre, the
// printable area inside the margins, and the factors that turn screen lengths and picture
// sizes into printer pixels. Text prints at its physical screen size; pictures by the
// image-scale setting (hundredths of a micrometre per screen pixel, 2500 = 0.25 mm).

#include <cstdint>

namespace morvell {

// The printer as its driver reports it.
struct PrinterPage {
    int widthPx = 0;      // the whole sheet in printer pixels
    int heightPx = 0;
    double widthMm = 0;   // its physical size
    double heightMm = 0;
};

// Margins in hundredths of a millimetre; the reader starts every printer at 10 mm.
struct PrintMargins {
    int left = 1000;
    int top = 1000;
    int right = 1000;
    int bottom = 1000;
    bool operator==(const PrintMargins&) const = default;
};

inline constexpr int kDefaultImageScale = 2500;
inline constexpr int kMinImageScale = 20;
inline constexpr int kMaxImageScale = 20000;
// The screen the ebooks' pixel lengths were made for.
inline constexpr int kScreenDotsPerInch = 96;

struct PrintMetrics {
    double kx = 0;       // printer pixels per hundredth of a millimetre, across
    double ky = 0;       // and down
    int width = 0;       // W: the printable width in printer pixels
    int height = 0;      // H: the printable height, the height of one slice
    int leftOffset = 0;  // where the printable area starts on the sheet
    int topOffset = 0;
    int bottomMargin = 0; // the bottom margin in printer pixels
    int sheetWidth = 0;  // the whole sheet in printer pixels
    int sheetHeight = 0;
    int sx = 0;          // image scale across: a picture w pixels wide prints w * sx / 100
    int sy = 0;
    int screenDpi = kScreenDotsPerInch;

    // A screen length (margins, indents, spacing) in printer pixels.
    int Horizontal(std::int64_t screenPixels) const;
    int Vertical(std::int64_t screenPixels) const;
    // A picture length in printer pixels by the image scale.
    int ImageWidth(std::int64_t screenPixels) const;
    int ImageHeight(std::int64_t screenPixels) const;
    // Pen width of a table border of `border` screen pixels: border * sheet width / 1024, at
    // least 1.
    int BorderPen(int border) const;
    // The printable area exists: a sheet smaller than its margins cannot be printed on.
    bool Usable() const { return width > 0 && height > 0; }
};

// The image scale held to its range (20 to 20000); 0 or less reads as the default 2500.
int ClampImageScale(std::int64_t scale);

PrintMetrics ComputePrintMetrics(const PrinterPage& page, const PrintMargins& margins, int imageScale,
                                 int screenDpi = kScreenDotsPerInch);

} // namespace morvell
