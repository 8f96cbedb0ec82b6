/*
 * Turns the driver's sheet size, the margins and the image-scale setting into printer-pixel
 * lengths. ComputePrintMetrics derives the factors per hundredth of a millimetre once, and the
 * PrintMetrics methods use them to convert screen lengths, picture sizes and border widths. Every
 * result passes through RoundClamped, so a bad value gives 0 or a bounded number rather than an
 * out-of-range cast.
 */
#include "print/PrintMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvell {

namespace {

int RoundClamped(double v) {
    if (!std::isfinite(v)) return 0;
    // Clamping before lround keeps the cast to int in range; NaN and infinity have already become
    // 0.
    constexpr double kMax = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::lround(std::clamp(v, -kMax, kMax)));
}

double Factor(int pixels, double millimetres) {
    // A zero, negative, NaN or infinite size gives a factor of 0, so every length scaled by it
    // comes out as 0.
    if (pixels <= 0 || !(millimetres > 0) || !std::isfinite(millimetres)) return 0;
    // For example, 4960 pixels across 210 mm give 4960 / 21000, about 0.236.
    return pixels / (millimetres * 100.0);
}

} // namespace

int ClampImageScale(std::int64_t scale) {
    // 0 or less is no setting at all; other values are held to the range the dialog offers.
    if (scale <= 0) return kDefaultImageScale;
    return static_cast<int>(std::clamp<std::int64_t>(scale, kMinImageScale, kMaxImageScale));
}

PrintMetrics ComputePrintMetrics(const PrinterPage& page, const PrintMargins& margins, int imageScale,
                                 int screenDpi) {
    PrintMetrics m;
    m.screenDpi = screenDpi > 0 ? screenDpi : kScreenDotsPerInch;
    m.sheetWidth = std::max(page.widthPx, 0);
    m.sheetHeight = std::max(page.heightPx, 0);
    m.kx = Factor(page.widthPx, page.widthMm);
    m.ky = Factor(page.heightPx, page.heightMm);
    // Each margin is held to 0 to 1000000 hundredths of a millimetre, so the sum left + right
    // stays well inside int.
    const auto clampMargin = [](int v) { return std::clamp(v, 0, 1000000); };
    const int left = clampMargin(margins.left), right = clampMargin(margins.right);
    const int top = clampMargin(margins.top), bottom = clampMargin(margins.bottom);
    // With 10 mm margins and kx 0.236, the 2000 hundredths take 472 pixels, leaving 4488 of 4960.
    m.width = std::max(0, m.sheetWidth - RoundClamped((left + right) * m.kx));
    m.height = std::max(0, m.sheetHeight - RoundClamped((top + bottom) * m.ky));
    m.leftOffset = RoundClamped(left * m.kx);
    m.topOffset = RoundClamped(top * m.ky);
    m.bottomMargin = RoundClamped(bottom * m.ky);
    const int scale = ClampImageScale(imageScale);
    // sx counts printer pixels per 100 screen pixels: a scale of 2500 gives 590, so a 100-pixel
    // picture prints 590 pixels wide.
    m.sx = RoundClamped(scale * m.kx);
    m.sy = RoundClamped(scale * m.ky);
    return m;
}

int PrintMetrics::Horizontal(std::int64_t screenPixels) const {
    // The length goes from screen pixels to inches, then to hundredths of a millimetre, then
    // through kx: 96 pixels at 96 dpi are 2540 hundredths, about 600 printer pixels.
    return RoundClamped(static_cast<double>(screenPixels) * 25.4 / screenDpi * 100.0 * kx);
}

int PrintMetrics::Vertical(std::int64_t screenPixels) const {
    return RoundClamped(static_cast<double>(screenPixels) * 25.4 / screenDpi * 100.0 * ky);
}

int PrintMetrics::ImageWidth(std::int64_t screenPixels) const {
    return RoundClamped(static_cast<double>(screenPixels) * sx / 100.0);
}

int PrintMetrics::ImageHeight(std::int64_t screenPixels) const {
    return RoundClamped(static_cast<double>(screenPixels) * sy / 100.0);
}

int PrintMetrics::BorderPen(int border) const {
    if (border <= 0) return 0;
    // On a 4960-pixel sheet, a 1-pixel border gives a pen of 4; the 64-bit product does not
    // overflow.
    const std::int64_t pen = static_cast<std::int64_t>(border) * sheetWidth / 1024;
    return static_cast<int>(std::clamp<std::int64_t>(pen, 1, 1000000));
}

} // namespace morvell
