#pragma once
// The Canvas over a QPainter: widgets on screen, QImage offscreen, the printer. Text is
// measured by the QtMeasurer the layout measured with, so what is drawn has the widths the
// lines were broken for.

#include "device/Canvas.h"
#include "text/qt/QtMeasurer.h"

#include <QColor>
#include <QGlyphRun>
#include <QPointF>
#include <QVector>

#include <optional>

class QPainter;

namespace morvell {

class QtCanvas : public Canvas {
public:
    // Neither the painter nor the measurer is owned; both must outlive the canvas.
    QtCanvas(QPainter& painter, QtMeasurer& measurer);
    ~QtCanvas() override;

    // 0x00BBGGRR, or 0x80000000 + n for system colour n (the palette-relative flag of
    // 8-bit displays is ignored: Qt has no palettes).
    static QColor ToQColor(std::uint32_t colour);

    // --- Measurer --------------------------------------------------------------------------
    FontMetrics Metrics(const FontSpec& font) override { return m_measurer.Metrics(font); }
    int Extent(const FontSpec& font, std::string_view text) override { return m_measurer.Extent(font, text); }

    // --- Canvas ----------------------------------------------------------------------------
    void SetFont(const FontSpec& font) override { m_font = font; }
    const FontSpec& Font() const override { return m_font; }
    void SetTextBackground(std::optional<std::uint32_t> colour) override { m_background = colour; }
    int TextOut(int x, int y, std::string_view text) override;
    void FillRect(const CanvasRect& rect, std::uint32_t colour) override;
    // The end point is not drawn, so that xor outlines made of lines do not cancel out at
    // their corners.
    void Line(int x1, int y1, int x2, int y2, std::uint32_t colour,
              PenStyle style = PenStyle::Solid) override;
    void DrawImage(int x, int y, const ImageView& image,
                   std::optional<CanvasRect> target = std::nullopt) override;
    void SetClip(std::optional<CanvasRect> clip) override;

    // Whether words may be drawn from the measurer's cached images (the default) where those
    // give the pixels drawing the glyphs would; off, every word's glyphs are drawn.
    void SetWordImages(bool on) { m_wordImages = on; }
    // Whether consecutive words of one font and colour, on one line or on several, are joined
    // into one glyph run before they reach the painter: a PDF then holds one text object per
    // stretch of one look instead of one per word. Drawing that is not text, and Flush, hand
    // the joined run over.
    void SetJoinWords(bool on);
    void Flush();

private:
    // Whether a word's cached image lands on exactly the pixels its glyphs would.
    bool WordImagesDrawAlike() const;

    QPainter& m_painter;
    QtMeasurer& m_measurer;
    FontSpec m_font;
    std::optional<std::uint32_t> m_background;
    bool m_wordImages = true;
    bool m_joinWords = false;
    // The words waiting to be drawn as one run, placed from m_pendingOrigin.
    QGlyphRun m_pending;
    QVector<quint32> m_pendingGlyphs;
    QVector<QPointF> m_pendingPositions;
    bool m_pendingPlain = false; // the glyphs are the font's own (QtMeasurer::Plain)
    FontSpec m_pendingFont;
    QPointF m_pendingOrigin;
    QColor m_pendingColour;
};

} // namespace morvell
