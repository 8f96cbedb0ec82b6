#pragma once
// Font metrics from Qt's font engine, for screen layout (and, given a paint device, for any
// other resolution). Ebook bytes are decoded through a per-code-page table, and each font
// keeps its QFont and QFontMetrics, so measuring a pair costs one shaping call. Longer runs
// (the words a paint draws) keep their width and their shaped glyphs per font, so scrolling
// over text already seen shapes nothing.

#include "device/Measurer.h"
#include "text/qt/FontMapping.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QRgb>
#include <QVarLengthArray>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QPaintDevice;

namespace morvell {

class QtMeasurer : public Measurer {
public:
    // `dotsPerInch` 0 takes the screen's logical DPI (96 without a screen). `device`, when
    // given, is the device the metrics are for (a printer); it must outlive the measurer.
    explicit QtMeasurer(std::string_view charSet = "windows-1252", int dotsPerInch = 0,
                        QPaintDevice* device = nullptr);
    ~QtMeasurer() override;

    // The measurer for text drawn on screen in a code page, one per code page for the life of
    // the program: the widths, shapes and word images one page made are ready for the next
    // page and every other window. Only for the UI thread.
    static QtMeasurer& Screen(std::string_view charSet);

    // Switching code page keeps the fonts: only the decoding of bytes changes.
    void SetCharSet(std::string_view charSet);
    const std::string& CharSet() const { return m_charSet; }
    int DotsPerInch() const { return m_dpi; }

    FontMetrics Metrics(const FontSpec& font) override;
    int Extent(const FontSpec& font, std::string_view text) override;

    // The font Qt draws a fontSpec with (same cache as measuring).
    const QFont& QtFont(const FontSpec& font) { return Entry(font).font; }
    // Ebook bytes as the text a fontSpec draws them: code page, and Wingdings' bullet.
    QString Decode(const FontSpec& font, std::string_view bytes) { return Decode(Entry(font), bytes); }
    // The glyphs a fontSpec draws the bytes with, their baseline at y = 0 and the run starting at
    // x = 0: what QPainter::drawText would draw, without shaping again. Valid until the next
    // call for any font.
    const std::vector<QGlyphRun>& GlyphRuns(const FontSpec& font, std::string_view bytes);

    // A word already drawn: its glyphs in one colour on a transparent premultiplied image,
    // trimmed to the pixels they touch. `offset` is where the image's top-left corner goes,
    // relative to the run's baseline origin; a null image means the run leaves no mark.
    // Text is mostly the same few thousand words, and one image blit costs far less than
    // blending each glyph again. Valid until the next call for any font.
    struct Ink {
        QImage image;
        QPoint offset;
    };
    // Null when the glyphs must be drawn directly instead: in the first paint that draws a word
    // (making its image costs more than drawing its glyphs a few times, and many words of a page
    // are drawn in one paint only: the first paint of a page draws glyphs, later paints blit;
    // see BeginPaint), a font too large for images to pay (headings of a few words, or a hostile
    // size that would make an image of gigabytes), or, for a painter on a widget (`onWidget`), a
    // font the desktop draws there with subpixel (LCD) glyphs, which an image with an alpha
    // channel cannot hold.
    const Ink* WordInk(const FontSpec& font, std::string_view bytes, QRgb colour, bool onWidget);
    // A paint begins (a canvas is made for it): words first drawn before this one may become
    // images now.
    void BeginPaint() { ++m_paint; }
    // Bytes of word images kept now, over all fonts.
    std::size_t WordInkBytes() const { return m_inkBytes; }

    // A run a printer's font draws alone, without a text layout: its glyphs and their x
    // offsets from the run's start on the baseline, for joining words into longer runs without
    // going through a QGlyphRun per word. Null for a measurer that is not a printer's, or a
    // run that needs a layout (fallback fonts, Wingdings). Valid until the next call for any
    // font.
    struct PlainRun {
        const QRawFont* font;
        const quint32* glyphs;
        const qreal* x;
        qsizetype count;
    };
    std::optional<PlainRun> Plain(const FontSpec& font, std::string_view bytes);

    // Fonts taller than this are drawn glyph by glyph.
    static constexpr int kMaxInkHeight = 128;
    // Nor is a run whose image before trimming would exceed this many pixels.
    static constexpr int kMaxInkPixels = 256 * 1024;

private:
    // What is known of one run of text in one font: a paint asks for its width, then its
    // image (or glyphs) right after, so all of it sits behind one look-up.
    struct Run {
        std::string key;
        std::size_t hash = 0;
        int extent = -1; // -1 until measured
        bool shaped = false;
        bool plain = false; // plainGlyphs and plainX hold the run (printing)
        std::vector<QGlyphRun> glyphs;
        // A printed word's glyphs once more, beside its key: joining it to a line then reads
        // nothing outside the run. Words seldom have more glyphs than are kept in place.
        QVarLengthArray<quint32, 16> plainGlyphs;
        QVarLengthArray<qreal, 16> plainX;
        // One image per colour it was drawn in (almost always one).
        std::vector<std::pair<QRgb, Ink>> inks;
        // The paint that first asked for its image (0: none yet): in that paint the word is
        // drawn as glyphs however often it comes.
        std::uint32_t firstAsked = 0;
    };
    // The runs of one font by their bytes. Open addressing over a power-of-two table kept at
    // most half full: a paint looks up every word it draws, and here that costs a hash, a mask
    // and mostly one probe, where a node map divides by a prime and follows two pointers
    // before it reaches the run.
    class RunTable {
    public:
        Run* Find(std::string_view bytes, std::size_t hash) const;
        // `bytes` must not be in the table yet.
        Run& Insert(std::string_view bytes, std::size_t hash);
        void Clear();
        std::size_t Size() const { return m_runs.size(); }
        auto begin() const { return m_runs.begin(); }
        auto end() const { return m_runs.end(); }

    private:
        std::vector<std::unique_ptr<Run>> m_runs;
        std::vector<Run*> m_slots; // null = free
    };
    struct FontEntry {
        std::string name;
        int size;
        std::uint8_t style;
        QFont font;
        QFontMetrics metrics;
        bool wingdings;
        FontMetrics cached;
        std::array<int, 256> singles; // -1 until measured
        // Pairs are what layout measures (a few hundred per font); kept apart from the runs a
        // paint draws, so that measuring a new text never pushes the words' images out.
        std::unordered_map<std::uint16_t, int> pairs;
        RunTable runs;
        // The run looked up last: a word is measured and drawn by consecutive calls, which then
        // find it without hashing again.
        Run* lastRun = nullptr;
        // Whether the font draws subpixel glyphs on widgets: -1 until a paint on a widget asked.
        int subpixelOnWidgets = -1;
        // The font's glyphs for printing, made on first use.
        std::unique_ptr<QRawFont> raw = nullptr;
    };
    FontEntry& Entry(const FontSpec& fontSpec);
    Run& RunOf(FontEntry& entry, std::string_view bytes);
    // Printing: the glyphs of a plain run straight from the font; false when it needs a layout.
    bool ShapeDirectly(FontEntry& entry, std::string_view bytes, Run& known);
    // Drops the word images of every font, keeping widths and shapes.
    void DropInks();
    bool DrawsSubpixelOnWidgets(FontEntry& entry);
    QString Decode(const FontEntry& entry, std::string_view bytes) const;

    // Fonts kept at once; an ebook uses a handful, so eviction is only a bound on hostile input.
    static constexpr std::size_t kMaxFonts = 128;
    // Runs remembered per font before the memory starts again: far more distinct words than
    // a page shows, and a bound on what a hostile page can make us keep.
    static constexpr std::size_t kMaxRuns = 8192;
    // Bytes of word images kept over all fonts before they are all dropped and drawn anew:
    // a few thousand words at reading sizes fit well below it.
    static constexpr std::size_t kMaxInkBytes = 16u << 20;
    std::size_t m_inkBytes = 0;
    std::uint32_t m_paint = 1; // counts paints (BeginPaint)
    std::string m_charSet;
    const ByteTable* m_table;
    int m_dpi;
    QPaintDevice* m_device;
    std::vector<std::unique_ptr<FontEntry>> m_fonts;
    FontEntry* m_last = nullptr;
};

} // namespace morvell
