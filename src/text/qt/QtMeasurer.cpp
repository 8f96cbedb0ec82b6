#include "text/qt/QtMeasurer.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace morvell {

QtMeasurer::QtMeasurer(std::string_view charSet, int dotsPerInch, QPaintDevice* device)
    : m_charSet(charSet), m_table(&FontMapping::Table(charSet)),
      m_dpi(dotsPerInch > 0 ? dotsPerInch : FontMapping::ScreenDotsPerInch()), m_device(device) {}

QtMeasurer::~QtMeasurer() = default;

QtMeasurer& QtMeasurer::Screen(std::string_view charSet) {
    // Keyed by decoding table, so spellings of one code page share a measurer and an ebook
    // naming arbitrary character sets adds none beyond the tables there are. Never destroyed:
    // as a static it would destroy its QFonts after the application object, which Qt does not
    // allow. The program makes one application object, for which these stay valid.
    static auto* measurers = new std::unordered_map<const ByteTable*, std::unique_ptr<QtMeasurer>>();
    const ByteTable* table = &FontMapping::Table(charSet);
    auto& measurer = (*measurers)[table];
    if (!measurer) measurer = std::make_unique<QtMeasurer>(charSet);
    return *measurer;
}

void QtMeasurer::SetCharSet(std::string_view charSet) {
    m_charSet = std::string(charSet);
    m_table = &FontMapping::Table(charSet);
}

QtMeasurer::FontEntry& QtMeasurer::Entry(const FontSpec& fontSpec) {
    auto same = [&fontSpec](const FontEntry& e) {
        return e.size == fontSpec.size && e.style == fontSpec.style && e.name == fontSpec.name;
    };
    if (m_last && same(*m_last)) return *m_last;
    auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const auto& e) { return same(*e); });
    if (it != m_fonts.end()) return *(m_last = it->get());
    if (m_fonts.size() >= kMaxFonts) {
        // m_last may be the oldest font: never keep a pointer to an erased entry.
        for (const auto& run : m_fonts.front()->runs)
            for (const auto& [colour, ink] : run->inks)
                m_inkBytes -= static_cast<std::size_t>(ink.image.sizeInBytes());
        m_fonts.erase(m_fonts.begin());
        m_last = nullptr;
    }
    QFont font = FontMapping::ToQFont(fontSpec, m_dpi);
    QFontMetrics metrics = m_device ? QFontMetrics(font, m_device) : QFontMetrics(font);
    FontMetrics cached{metrics.height(), metrics.ascent()};
    auto entry = std::make_unique<FontEntry>(FontEntry{fontSpec.name,
                                                       fontSpec.size,
                                                       fontSpec.style,
                                                       font,
                                                       metrics,
                                                       FontMapping::IsWingdings(fontSpec.name),
                                                       cached,
                                                       {},
                                                       {},
                                                       {}});
    entry->singles.fill(-1);
    m_fonts.push_back(std::move(entry));
    return *(m_last = m_fonts.back().get());
}

QString QtMeasurer::Decode(const FontEntry& entry, std::string_view bytes) const {
    return FontMapping::Decode(bytes, *m_table, entry.wingdings);
}

FontMetrics QtMeasurer::Metrics(const FontSpec& font) { return Entry(font).cached; }

int QtMeasurer::Extent(const FontSpec& font, std::string_view text) {
    FontEntry& e = Entry(font);
    if (text.empty()) return 0;
    if (text.size() == 1) {
        // Spaces and single characters are what a paint measures most: a table per font.
        int& known = e.singles[static_cast<unsigned char>(text[0])];
        if (known < 0) {
            const QChar c(
                FontMapping::DecodeByte(static_cast<unsigned char>(text[0]), *m_table, e.wingdings));
            known = e.metrics.horizontalAdvance(QString::fromRawData(&c, 1));
        }
        return known;
    }
    if (text.size() == 2) {
        const auto key = static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) << 8 |
                                                    static_cast<unsigned char>(text[1]));
        if (auto it = e.pairs.find(key); it != e.pairs.end()) return it->second;
        const int width = e.metrics.horizontalAdvance(Decode(e, text));
        e.pairs.emplace(key, width);
        return width;
    }
    Run& run = RunOf(e, text);
    if (run.extent < 0) {
        // On a printer every word measured is drawn next: shaping it once for its glyphs
        // gives its width too.
        if (m_device) {
            GlyphRuns(font, text);
            FontEntry& entry = Entry(font);
            Run& shaped = RunOf(entry, text);
            if (shaped.extent < 0) shaped.extent = entry.metrics.horizontalAdvance(Decode(entry, text));
            return shaped.extent;
        }
        run.extent = e.metrics.horizontalAdvance(Decode(e, text));
    }
    return run.extent;
}

QtMeasurer::Run* QtMeasurer::RunTable::Find(std::string_view bytes, std::size_t hash) const {
    if (m_slots.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Run* run = m_slots[i];
        if (!run) return nullptr;
        if (run->hash == hash && run->key == bytes) return run;
    }
}

QtMeasurer::Run& QtMeasurer::RunTable::Insert(std::string_view bytes, std::size_t hash) {
    if (2 * (m_runs.size() + 1) > m_slots.size()) {
        // Grow to keep probes short; the runs stay where they are.
        m_slots.assign(std::max<std::size_t>(64, 2 * m_slots.size()), nullptr);
        const std::size_t mask = m_slots.size() - 1;
        for (const auto& run : m_runs) {
            std::size_t i = run->hash & mask;
            while (m_slots[i]) i = (i + 1) & mask;
            m_slots[i] = run.get();
        }
    }
    auto run = std::make_unique<Run>();
    run->key = std::string(bytes);
    run->hash = hash;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i]) i = (i + 1) & mask;
    m_slots[i] = run.get();
    m_runs.push_back(std::move(run));
    return *m_runs.back();
}

void QtMeasurer::RunTable::Clear() {
    m_runs.clear();
    m_slots.clear();
}

QtMeasurer::Run& QtMeasurer::RunOf(FontEntry& e, std::string_view bytes) {
    if (e.lastRun && e.lastRun->key == bytes) return *e.lastRun;
    const std::size_t hash = std::hash<std::string_view>{}(bytes);
    Run* run = e.runs.Find(bytes, hash);
    if (!run) {
        if (e.runs.Size() >= kMaxRuns) {
            for (const auto& known : e.runs)
                for (const auto& [colour, ink] : known->inks)
                    m_inkBytes -= static_cast<std::size_t>(ink.image.sizeInBytes());
            e.runs.Clear();
        }
        run = &e.runs.Insert(bytes, hash);
    }
    e.lastRun = run;
    return *run;
}

void QtMeasurer::DropInks() {
    for (auto& entry : m_fonts)
        for (const auto& run : entry->runs) run->inks.clear();
    m_inkBytes = 0;
}

bool QtMeasurer::ShapeDirectly(FontEntry& e, std::string_view bytes, Run& known) {
    // A printer's words are plain runs of one font: its glyphs with their kerned advances are
    // what a text layout would give, at a fraction of its cost. Anything else (a character the
    // font lacks, a surrogate pair) goes through the full layout with its fallback fonts.
    if (e.wingdings) return false;
    if (!e.raw) e.raw = std::make_unique<QRawFont>(QRawFont::fromFont(e.font));
    if (!e.raw->isValid()) return false;
    const QString text = Decode(e, bytes);
    const QList<quint32> glyphs = e.raw->glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0u)) return false;
    const QList<QPointF> advances = e.raw->advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.push_back(QPointF(x, 0));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(*e.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    known.glyphs.push_back(std::move(run));
    known.plainGlyphs.clear();
    known.plainGlyphs.append(glyphs.constData(), glyphs.size());
    known.plainX.clear();
    for (const QPointF& p : positions) known.plainX.push_back(p.x());
    known.plain = true;
    if (known.extent < 0) known.extent = qRound(x);
    known.shaped = true;
    return true;
}

const std::vector<QGlyphRun>& QtMeasurer::GlyphRuns(const FontSpec& font, std::string_view bytes) {
    FontEntry& e = Entry(font);
    Run& known = RunOf(e, bytes);
    if (known.shaped) return known.glyphs;
    if (m_device && ShapeDirectly(e, bytes, known)) return known.glyphs;
    // One unbounded line shapes the run as drawText does: same itemizing, same fallback fonts.
    QTextLayout layout(Decode(e, bytes), e.font, m_device);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        if (known.extent < 0) known.extent = qRound(line.naturalTextWidth());
        const qreal ascent = line.ascent();
        for (QGlyphRun& run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions) p.ry() -= ascent;
            run.setPositions(positions);
            // Kept as a list of its own, so that asking for the glyphs later shares it instead
            // of copying the layout's raw array each time.
            run.setGlyphIndexes(run.glyphIndexes());
            known.glyphs.push_back(std::move(run));
        }
    }
    known.shaped = true;
    return known.glyphs;
}

std::optional<QtMeasurer::PlainRun> QtMeasurer::Plain(const FontSpec& font, std::string_view bytes) {
    if (!m_device) return std::nullopt;
    FontEntry& e = Entry(font);
    Run* run = &RunOf(e, bytes);
    if (!run->shaped) {
        GlyphRuns(font, bytes);
        run = &RunOf(e, bytes);
    }
    if (!run->plain) return std::nullopt;
    return PlainRun{e.raw.get(), run->plainGlyphs.data(), run->plainX.data(), run->plainGlyphs.size()};
}

namespace {

// The smallest rectangle holding every pixel with some coverage; empty when there is none.
QRect InkedRect(const QImage& image) {
    // QImage's width() is a call into Qt: asked once, not for every pixel.
    const int width = image.width(), height = image.height();
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < width && qAlpha(row[first]) == 0) ++first;
        if (first == width) continue;
        int last = width - 1;
        while (qAlpha(row[last]) == 0) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Paints one run black on white the way a widget's paint event does.
class GlyphProbe : public QWidget {
public:
    GlyphProbe(const std::vector<QGlyphRun>& runs, int ascent) : m_runs(runs), m_ascent(ascent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        for (const QGlyphRun& run : m_runs) painter.drawGlyphRun(QPointF(4, 4 + m_ascent), run);
    }

private:
    const std::vector<QGlyphRun>& m_runs;
    int m_ascent;
};

} // namespace

bool QtMeasurer::DrawsSubpixelOnWidgets(FontEntry& e) {
    // Qt picks subpixel glyphs for widgets from the desktop's font settings (per font, through
    // fontconfig), and greyscale ones for images. Nothing public tells which, so draw a few
    // letters on a widget once per font and look for colour fringes in black text on white.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const std::vector<QGlyphRun> runs = GlyphRuns(FontSpec{e.name, e.size, e.style}, "Wa/");
    GlyphProbe probe(runs, e.cached.ascent);
    probe.resize(8 + 3 * e.cached.height, 8 + e.cached.height);
    const QImage image = probe.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x])) return true;
    }
    return false;
}

const QtMeasurer::Ink* QtMeasurer::WordInk(const FontSpec& font, std::string_view bytes, QRgb colour,
                                           bool onWidget) {
    FontEntry& e = Entry(font);
    if (e.cached.height > kMaxInkHeight) return nullptr;
    Run* run = &RunOf(e, bytes);
    if (run->firstAsked == 0) run->firstAsked = m_paint;
    if (run->firstAsked == m_paint) return nullptr;
    if (onWidget) {
        if (e.subpixelOnWidgets < 0) {
            e.subpixelOnWidgets = DrawsSubpixelOnWidgets(e) ? 1 : 0;
            // The probe added runs of its own to this font's table, which may have moved this one.
            run = &RunOf(e, bytes);
        }
        if (e.subpixelOnWidgets) return nullptr;
    }
    for (const auto& [known, ink] : run->inks)
        if (known == colour) return &ink;
    // Room around the run for what glyphs draw outside their advance: italic slants, accents,
    // descenders; the image is trimmed to what was drawn afterwards.
    const int height = e.cached.height;
    const int pad = std::max(3, (height + 1) / 2);
    const long long width = Extent(font, bytes);
    const long long canvasWidth = std::max(1LL, width + 2 * pad), canvasHeight = height + 2 * pad;
    if (canvasWidth * canvasHeight > kMaxInkPixels) return nullptr;

    // Runs that leave no mark cost no pixels: the count of runs per font bounds them.
    if (m_inkBytes > kMaxInkBytes) DropInks();

    QImage canvas(static_cast<int>(canvasWidth), static_cast<int>(canvasHeight),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QPoint origin(pad, pad + e.cached.ascent);
    {
        QPainter painter(&canvas);
        painter.setPen(QColor::fromRgba(colour));
        for (const QGlyphRun& glyphs : GlyphRuns(font, bytes)) painter.drawGlyphRun(origin, glyphs);
    }
    Ink ink;
    if (const QRect inked = InkedRect(canvas); !inked.isEmpty()) {
        ink.image = canvas.copy(inked);
        ink.offset = inked.topLeft() - origin;
        m_inkBytes += static_cast<std::size_t>(ink.image.sizeInBytes());
    }
    // Measuring and shaping above used the same entry of the same font: the run is still there.
    Run& shaped = RunOf(e, bytes);
    shaped.inks.emplace_back(colour, std::move(ink));
    return &shaped.inks.back().second;
}

} // namespace morvell
