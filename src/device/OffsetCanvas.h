#pragma once
// A canvas that draws onto another with its origin moved, and optionally every text colour made
// black: printing draws each slice of a page at its place on the sheet, and the cells of a
// table at their place in the table, through the same drawing code as the screen. A canvas
// that draws nothing serves the passes that only place objects.

#include "device/Canvas.h"

namespace morvell {

class OffsetCanvas : public Canvas {
public:
    // `target` must outlive this canvas.
    OffsetCanvas(Canvas& target, int dx, int dy, bool textAsBlack = false)
        : m_target(target), m_dx(dx), m_dy(dy), m_black(textAsBlack) {
        m_font = target.Font();
    }
    int OffsetX() const { return m_dx; }
    int OffsetY() const { return m_dy; }
    Canvas& Target() const { return m_target; }

    FontMetrics Metrics(const FontSpec& font) override { return m_target.Metrics(font); }
    int Extent(const FontSpec& font, std::string_view text) override { return m_target.Extent(font, text); }
    void SetFont(const FontSpec& font) override {
        m_font = font;
        FontSpec drawn = font;
        if (m_black) drawn.colour = 0;
        m_target.SetFont(drawn);
    }
    const FontSpec& Font() const override { return m_font; }
    void SetTextBackground(std::optional<std::uint32_t> colour) override { m_target.SetTextBackground(colour); }
    int TextOut(int x, int y, std::string_view text) override { return m_target.TextOut(x + m_dx, y + m_dy, text); }
    void FillRect(const CanvasRect& rect, std::uint32_t colour) override { m_target.FillRect(Moved(rect), colour); }
    void Line(int x1, int y1, int x2, int y2, std::uint32_t colour, PenStyle style = PenStyle::Solid) override {
        m_target.Line(x1 + m_dx, y1 + m_dy, x2 + m_dx, y2 + m_dy, colour, style);
    }
    void DrawImage(int x, int y, const ImageView& image, std::optional<CanvasRect> target = std::nullopt) override {
        if (target) target = Moved(*target);
        m_target.DrawImage(x + m_dx, y + m_dy, image, target);
    }
    void SetClip(std::optional<CanvasRect> clip) override {
        if (clip) clip = Moved(*clip);
        m_target.SetClip(clip);
    }

private:
    CanvasRect Moved(CanvasRect r) const {
        r.left += m_dx;
        r.right += m_dx;
        r.top += m_dy;
        r.bottom += m_dy;
        return r;
    }

    Canvas& m_target;
    int m_dx;
    int m_dy;
    bool m_black;
    FontSpec m_font;
};

// Measures through a measurer and draws nothing.
class NullCanvas : public Canvas {
public:
    explicit NullCanvas(Measurer& measurer) : m_measurer(measurer) {}
    FontMetrics Metrics(const FontSpec& font) override { return m_measurer.Metrics(font); }
    int Extent(const FontSpec& font, std::string_view text) override { return m_measurer.Extent(font, text); }
    void SetFont(const FontSpec& font) override { m_font = font; }
    const FontSpec& Font() const override { return m_font; }
    void SetTextBackground(std::optional<std::uint32_t>) override {}
    int TextOut(int, int, std::string_view text) override { return m_measurer.Extent(m_font, text); }
    void FillRect(const CanvasRect&, std::uint32_t) override {}
    void Line(int, int, int, int, std::uint32_t, PenStyle) override {}
    void DrawImage(int, int, const ImageView&, std::optional<CanvasRect>) override {}
    void SetClip(std::optional<CanvasRect>) override {}

private:
    Measurer& m_measurer;
    FontSpec m_font;
};

} // namespace morvell
