/*
 * Breaks a paragraph into lines and paints them. LayOut fills each line to the owner's width,
 * breaking after the last space, aligns or justifies it through offsets and stretched spaces, and
 * stores the lines with the paragraph's top and bottom. Draw walks those lines, drawing runs of
 * plain characters together and the rest one at a time while switching fonts, link looks and the
 * selection highlight. DrawArea works out list numbers as it paints, so a partial repaint numbers
 * paragraphs like Number. Draw reads the lines and widths LayOut stored, so LayOut must run first.
 */
#include "text/LineLayout.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "device/Canvas.h"
#include "device/Coordinates.h"
#include "text/ParagraphOwner.h"
#include "text/TOVKparag.h"
#include "text/TextTexts.h"

#include <algorithm>

namespace morvell {

namespace {

// The baseline before clamping: drawing adds to it, and a clamped baseline plus an offset
// would land somewhere else than the unclamped sum.
WideCoord WideBaseline(const TOVKparag& p, const TOVKline& line) {
    return WideCoord{p.Top()} + p.Style().SpaceAbove() + line.top + line.ascent;
}

// Link style bits are XORed into the run's low four style bits, so a bit set in both is cleared;
// the link colour always replaces the run's, the size only when positive.
TMyFont LinkLook(const TMyFont& from, const TOVKParaStyle& style) {
    TMyFont f = from;
    f.style = static_cast<std::uint8_t>(f.style ^ (style.LinkStyle() & 0x0F));
    f.colour = style.LinkColour();
    if (style.LinkSize() > 0) f.size = style.LinkSize();
    return f;
}

} // namespace

// Example: width 600, margins 20 and 10, inner margin 5, indent 15 give firstX 40, firstCapacity
// 545, otherX 25, otherCapacity 560. A numbered paragraph's negative indent counts as 0.
LineCapacity LineLayout::Capacity(const TOVKparag& paragraph, int width, int innerMargin) {
    const TOVKParaStyle& st = paragraph.Style();
    const WideCoord l = WideCoord{st.LeftMargin()} + innerMargin;
    const WideCoord r = WideCoord{st.RightMargin()} + innerMargin;
    WideCoord indent = st.FirstIndent();
    if (st.Numbering() != 0 && indent < 0) indent = 0;
    LineCapacity c;
    c.firstX = ClampInt(l + indent);
    c.firstCapacity = ClampInt(width - l - r - indent);
    c.otherX = ClampInt(l);
    c.otherCapacity = ClampInt(width - l - r);
    return c;
}

// Returns the top of the next paragraph; repaint stays blocked while object sizes and widths
// change.
int LineLayout::LayOut(TOVKparag& p, int top) {
    ParagraphOwner* owner = p.Owner();
    if (owner) owner->BlockRepaint();
    const int width = owner ? owner->LayoutWidth() : 0;
    const LineCapacity cap = Capacity(p, width, owner ? owner->InnerMargin() : 0);
    const TOVKParaStyle& st = p.Style();
    const std::string& text = p.Text();
    std::vector<TCharInfo>& chars = p.Chars();
    const int n = p.Length();
    const int defaultHeight = p.DefaultLineHeight() > 0 ? p.DefaultLineHeight() : 20;
    const int alignment = st.Alignment();
    const int fixedHeight = st.LineHeight();

    // Resets widths so spaces stretched by an earlier justification do not carry over.
    for (int i = 0; i < n; ++i)
        chars[static_cast<std::size_t>(i)].Width = chars[static_cast<std::size_t>(i)].Advance;
    p.SetAvailWidth(width);
    p.SetTop(top);

    std::vector<TOVKline> lines;
    TOVKline line;
    line.paragraph = &p;
    line.indent = cap.firstX;
    line.capacity = cap.firstCapacity;
    WideCoord remaining = line.capacity;
    // breakPoint is the character after the line's last space and breakRemaining the room after
    // that space; pendingAscent is the tallest ascent since then, carried to the next line when it
    // breaks there.
    int breakPoint = -1;
    WideCoord breakRemaining = 0;
    int pendingAscent = 0;

    // An overflowing line raises the owner's widest line to width plus the overflow.
    auto widen = [&](WideCoord rem) {
        if (rem < 0 && owner) owner->SetWidestLine(std::max(owner->WidestLine(), ClampInt(width - rem)));
    };
    auto add = [&](int i, bool spaceCheck) {
        const TCharInfo& c = chars[static_cast<std::size_t>(i)];
        remaining -= c.Advance;
        line.ascent = std::max(line.ascent, c.Ascent);
        pendingAscent = std::max(pendingAscent, c.Ascent);
        ++line.count;
        widen(remaining);
        if (spaceCheck && text[static_cast<std::size_t>(i)] == ' ') {
            breakPoint = i + 1;
            breakRemaining = remaining;
            pendingAscent = 0;
        }
    };
    // Height is the line's ascent plus its deepest descent, or the default when empty. Alignment 1
    // shifts by the room left, 2 by half; 3, except on the last line, spreads the room over spaces
    // before the line's last character, one extra unit to the first: 7 over 3 spaces gives 3, 2,
    // 2. A fixed line height overrides the measured one.
    auto finish = [&](TOVKline& ln, WideCoord rem, bool last) {
        int h = 0;
        for (int k = ln.first; k < ln.first + ln.count; ++k) {
            const TCharInfo& c = chars[static_cast<std::size_t>(k)];
            h = std::max(h, ClampInt(WideCoord{ln.ascent} + c.Height - c.Ascent));
        }
        ln.height = h > 0 ? h : defaultHeight;
        ln.offset = 0;
        if (alignment == 1) {
            ln.offset = ClampInt(rem);
        } else if (alignment == 2) {
            ln.offset = ClampInt(rem / 2);
        } else if (alignment == 3 && !last && rem > 0) {
            int spaces = 0;
            for (int k = ln.first; k < ln.first + ln.count - 1; ++k)
                if (text[static_cast<std::size_t>(k)] == ' ') ++spaces;
            if (spaces > 0) {
                const WideCoord share = rem / spaces;
                WideCoord extra = rem % spaces;
                for (int k = ln.first; k < ln.first + ln.count - 1; ++k) {
                    if (text[static_cast<std::size_t>(k)] != ' ') continue;
                    TCharInfo& c = chars[static_cast<std::size_t>(k)];
                    c.Width = ClampInt(c.Advance + share + (extra > 0 ? 1 : 0));
                    if (extra > 0) --extra;
                }
                rem = 0;
            }
        }
        ln.usedWidth = ClampInt(ln.capacity - rem);
        if (fixedHeight > 0) ln.height = fixedHeight;
    };
    auto startLine = [&](int first) {
        TOVKline next;
        next.paragraph = &p;
        next.first = first;
        next.top = SatAdd(line.top, line.height);
        next.indent = cap.otherX;
        next.capacity = cap.otherCapacity;
        line = next;
        remaining = line.capacity;
        breakPoint = -1;
    };

    for (int i = 0; i < n; ++i) {
        TCharInfo& c = chars[static_cast<std::size_t>(i)];
        // Objects are sized against the line's capacity and hidden until Draw places them;
        // alignment 3 gives no ascent, 4 half the height, others the full height.
        if (TOVKoggetto* object = p.ObjectAt(i); object && owner) {
            const VisualSize size = owner->ObjectSize(*object, line.capacity);
            c.Advance = c.Width = size.width;
            c.Height = size.height;
            const int align = ObjectAlignment(*object);
            c.Ascent = align == 3 ? 0 : align == 4 ? size.height / 2 : size.height;
            owner->HideObject(*object);
        }
        // A character fits only if room is left after it; one that exactly fills the line goes to
        // the break logic.
        if (remaining - c.Advance > 0) {
            add(i, true);
            continue;
        }
        if (line.count > 0) {
            // A space added without a break check, such as the first character carried to a new
            // line, still allows a break right after it.
            if (breakPoint < 0 && text[static_cast<std::size_t>(i - 1)] == ' ') {
                breakPoint = i;
                breakRemaining = remaining;
                pendingAscent = 0;
            }
            if (breakPoint < 0) {
                add(i, true); // no break point: the line sticks out
                continue;
            }
            // The line ends at the break; characters from there to i move to the new line, whose
            // room shrinks by their advances and which keeps their ascent.
            line.count = breakPoint - line.first;
            finish(line, std::max<WideCoord>(breakRemaining, 0), false);
            lines.push_back(line);
            const int carried = pendingAscent;
            const int from = breakPoint;
            startLine(from);
            for (int k = from; k < i; ++k) remaining -= chars[static_cast<std::size_t>(k)].Advance;
            line.count = i - from;
            line.ascent = carried;
            add(i, false);
        } else {
            add(i, false);
            remaining = 0;
            if (i < n - 1) {
                finish(line, 0, false);
                lines.push_back(line);
                startLine(i + 1);
                pendingAscent = 0;
            }
        }
    }
    // An empty paragraph still gets one line of default height.
    line.count = n - line.first;
    if (remaining < 0) {
        widen(remaining);
        remaining = 0;
    }
    finish(line, remaining, true);
    lines.push_back(line);

    // Example: top 100, space above 4, last line top 40 and height 20, space below 6 give next 170
    // and bottom 169.
    const WideCoord next = WideCoord{top} + st.SpaceAbove() + line.top + line.height + st.SpaceBelow();
    p.SetBottom(ClampInt(next - 1));
    p.Lines() = std::move(lines);
    if (owner) owner->UnblockRepaint();
    return ClampInt(next);
}

// A first paragraph with its own space above starts at 0; otherwise at the global margin, or 8
// without a document or with a negative margin.
int LineLayout::FirstTop(const TOVKparag& first, TOVKset* document) {
    if (first.Style().SpaceAbove() != 0) return 0;
    const int margin = document ? document->GlobalMargin() : -1;
    return margin >= 0 ? margin : 8;
}

int LineLayout::Baseline(const TOVKparag& p, const TOVKline& line) { return ClampInt(WideBaseline(p, line)); }

CanvasRect LineLayout::Band(const TOVKparag& paragraph, int width) {
    return CanvasRect{0, paragraph.Top(), width, SatAdd(paragraph.Bottom(), 1)};
}

// Consecutive numbering-6 paragraphs get 1, 2, 3; any other paragraph restarts the count, and null
// entries are skipped without ending a list.
void LineLayout::Number(const ParagraphList& paragraphs) {
    int count = 1;
    for (const auto& p : paragraphs) {
        if (!p) continue;
        if (p->Style().Numbering() == 6) {
            p->SetNumber(count++);
        } else {
            count = 1;
        }
    }
}

void LineLayout::DrawArea(const ParagraphList& paragraphs, int width, std::optional<CanvasRect> area,
                          Canvas& canvas) {
    // The running number of the paragraph painted last, to continue a list without looking
    // back; -1 when the last one painted was not the one before.
    int previousIndex = -1, previousNumber = 0;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (!paragraphs[i]) continue;
        TOVKparag& p = *paragraphs[i];
        if (area && !Band(p, width).Intersects(*area)) continue;
        if (p.Style().Numbering() == 6) {
            int number = 1;
            // Example: numbered paragraphs 3 to 5 with only 4 and 5 in the area: 4 counts back to
            // 3 and gets 2, and 5 follows with 3.
            if (previousIndex >= 0 && static_cast<std::size_t>(previousIndex) + 1 == i) {
                number = previousNumber + 1;
            } else {
                // Count back to the first of this list of numbered paragraphs.
                for (std::size_t k = i; k > 0; --k) {
                    const TOVKparag* before = paragraphs[k - 1].get();
                    if (!before) continue;
                    if (before->Style().Numbering() != 6) break;
                    ++number;
                }
            }
            p.SetNumber(number);
            previousNumber = number;
        } else {
            previousNumber = 0;
        }
        previousIndex = static_cast<int>(i);
        Draw(p, static_cast<int>(i), canvas);
    }
}

// indexInBox is compared with selection points to find selected characters; zoom is 10 without an
// owner.
void LineLayout::Draw(TOVKparag& p, int indexInBox, Canvas& canvas) {
    ParagraphOwner* owner = p.Owner();
    const int zoom = owner ? owner->Zoom() : 10;
    const TOVKParaStyle& st = p.Style();
    const std::string& text = p.Text();
    std::vector<TCharInfo>& chars = p.Chars();
    const auto& fonts = p.Fonts();

    const TMyFont paraFont = p.ParagraphFont();
    TMyFont runFont = paraFont;
    TMyFont linkFont;
    bool inLink = false;
    std::uint32_t currentLink = kNoLink;
    bool highlighted = false;
    int lowering = 0;

    // The font is set only when it differs from the canvas's; vertical position 1 lowers text by
    // half the font height.
    auto applyFont = [&] {
        const TMyFont& f = inLink ? linkFont : runFont;
        FontSpec fontSpec = f.Zoomed(zoom);
        if (highlighted && owner) fontSpec.colour = owner->HighlightTextColour();
        if (!(canvas.Font() == fontSpec)) canvas.SetFont(fontSpec);
        lowering =
            f.verticalPosition == 1 ? ClampInt(std::abs(WideCoord{canvas.Metrics(fontSpec).height}) / 2) : 0;
    };
    canvas.SetTextBackground(std::nullopt);
    applyFont();

    const bool shown = owner && owner->SelectionShown();
    const TextPoint selStart = shown ? owner->SelectionStart() : TextPoint{};
    const TextPoint selEnd = shown ? owner->SelectionEnd() : TextPoint{};
    // The selection is half-open: the character at selEnd is not highlighted.
    auto selected = [&](int i) {
        const TextPoint at{indexInBox, i};
        return shown && selStart <= at && at < selEnd;
    };
    // The font is reapplied because its colour depends on the highlight.
    auto setHighlight = [&](bool on) {
        if (on == highlighted) return;
        highlighted = on;
        canvas.SetTextBackground(on ? std::optional<std::uint32_t>(owner->HighlightColour()) : std::nullopt);
        applyFont();
    };
    // Draws text whose cell the layout made `width` wide. A canvas fills the background of
    // the width the font engine draws, which can be narrower than the layout's (stretched
    // spaces of justified lines, pair widths rounded up): the rest of a highlighted cell is
    // filled here, so that a selection is one band without strips of the page in it.
    auto textOut = [&](WideCoord x, WideCoord y, std::string_view s, WideCoord width) {
        const int drawn = canvas.TextOut(ClampInt(x), ClampInt(y), s);
        if (!highlighted || drawn >= width) return;
        const WideCoord bottom = y + canvas.Metrics(canvas.Font()).height;
        canvas.FillRect(
            CanvasRect{ClampInt(x + std::max(drawn, 0)), ClampInt(y), ClampInt(x + width), ClampInt(bottom)},
            owner->HighlightColour());
    };

    // Numbers and bullets stand before the first line, in the paragraph font.
    if (!p.Lines().empty() && (st.Numbering() == 6 || st.Numbering() == 10)) {
        const TOVKline& first = p.Lines().front();
        const int y = ClampInt(WideBaseline(p, first) - chars[static_cast<std::size_t>(first.first)].Ascent);
        const WideCoord l = st.LeftMargin();
        const WideCoord indent = st.FirstIndent();
        if (st.Numbering() == 6) {
            const std::string number = std::to_string(p.Number()) + ". ";
            const int w = canvas.Extent(canvas.Font(), number);
            // A hanging indent holds the number; an indent narrower than the number makes it end
            // at the left margin; otherwise it starts there.
            const WideCoord x = indent < 0 ? l + indent : indent < w ? l - w : l;
            canvas.TextOut(ClampInt(x), y, number);
        } else {
            const FontSpec restore = canvas.Font();
            FontSpec bullet = restore;
            bullet.name = texts::kBulletFontName;
            canvas.SetFont(bullet);
            const int offset = owner ? owner->BulletOffset() : 10;
            // Same rule as numbers, with the owner's bullet offset, or 10, in place of the
            // number's width.
            const WideCoord x = indent < 0 ? l + indent : indent >= offset ? l : l - offset;
            canvas.TextOut(ClampInt(x), y, texts::kBulletCharacter);
            canvas.SetFont(restore);
        }
    }

    // Spaces are drawn alone at their stored width, which justification may have widened.
    auto plain = [&](int k) {
        const TCharInfo& c = chars[static_cast<std::size_t>(k)];
        return c.FontIndex < 0 && c.ObjectIndex < 0 && text[static_cast<std::size_t>(k)] != ' ' &&
               c.LinkRef == currentLink;
    };

    for (const TOVKline& line : p.Lines()) {
        const WideCoord baseline = WideBaseline(p, line);
        WideCoord x = WideCoord{line.indent} + line.offset;
        const int end = std::min(line.first + line.count, p.Length());
        auto inside = [&](const TextPoint& t) {
            return t.paragraph == indexInBox && t.character > line.first && t.character < end;
        };
        // With a selection end strictly inside the line, each character is drawn alone so the
        // highlight changes at the right one.
        const bool boundary = shown && (inside(selStart) || inside(selEnd));
        int i = line.first;
        while (i < end) {
            setHighlight(selected(i));
            TCharInfo& c = chars[static_cast<std::size_t>(i)];
            if (!boundary && plain(i)) {
                int j = i + 1;
                while (j < end && plain(j)) ++j;
                WideCoord stored = 0;
                for (int k = i; k < j; ++k) stored += chars[static_cast<std::size_t>(k)].Width;
                const std::string_view run(text.data() + i, static_cast<std::size_t>(j - i));
                const int drawn = canvas.Extent(canvas.Font(), run);
                // Each width is the pair's extent less the previous character's, keeping the
                // engine's pair spacing. New widths are stored, but x still moves by the stored
                // sum, so the rest of the line keeps its laid-out places.
                if (std::abs(drawn - stored) >= kRemeasureSlack) {
                    // The font engine disagrees with the stored widths (another font, another
                    // resolution): measure again and draw one by one.
                    WideCoord cx = x;
                    int previous = -1;
                    const FontSpec& font = canvas.Font();
                    for (int k = i; k < j; ++k) {
                        const char ch = text[static_cast<std::size_t>(k)];
                        int w = 0;
                        if (previous < 0) {
                            w = canvas.Extent(font, std::string_view(&ch, 1));
                        } else {
                            const char pair[2] = {static_cast<char>(previous), ch};
                            const char prev = static_cast<char>(previous);
                            w = SatSub(canvas.Extent(font, std::string_view(pair, 2)),
                                       canvas.Extent(font, std::string_view(&prev, 1)));
                        }
                        TCharInfo& ck = chars[static_cast<std::size_t>(k)];
                        textOut(cx, baseline + lowering - ck.Ascent, std::string_view(&ch, 1), w);
                        ck.Advance = ck.Width = w;
                        cx += w;
                        previous = static_cast<std::uint8_t>(ch);
                    }
                } else {
                    textOut(x, baseline + lowering - c.Ascent, run, stored);
                }
                x += stored;
                i = j;
                continue;
            }
            const bool runStarts = c.FontIndex >= 0 && c.FontIndex < static_cast<int>(fonts.size());
            if (runStarts) {
                runFont = fonts[static_cast<std::size_t>(c.FontIndex)].Font();
                // Inside a link of its own size the link keeps its look.
                if (inLink && st.LinkSize() < 0) linkFont = LinkLook(runFont, st);
                applyFont();
            }
            // Entering a link derives its look from the current run font; leaving it returns to
            // the run font.
            if (c.LinkRef != currentLink) {
                currentLink = c.LinkRef;
                inLink = currentLink != kNoLink;
                if (inLink) linkFont = LinkLook(runFont, st);
                applyFont();
            }
            // An object's top is the baseline less its ascent.
            if (TOVKoggetto* object = p.ObjectAt(i)) {
                if (owner)
                    owner->PlaceObject(*object, ClampInt(x), ClampInt(baseline - c.Ascent), highlighted);
            } else {
                textOut(x, baseline + lowering - c.Ascent,
                        std::string_view(&text[static_cast<std::size_t>(i)], 1), c.Width);
            }
            x += c.Width;
            ++i;
        }
    }
    // Turning the highlight off keeps the text background from carrying into later drawing.
    setHighlight(false);
}

} // namespace morvell
