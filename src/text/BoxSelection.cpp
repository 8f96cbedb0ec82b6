/*
 * Maps points and text places in a box's paragraphs to selection positions and word bounds.
 * HitTest finds the paragraph by its band, the line by its top and the character by summing stored
 * widths; WordStart and WordEnd step over separator characters and across paragraph ends inside
 * the body range. The rest are helpers for dragging, scrolling and link lookup, computed in
 * WideCoord and clamped back to int.
 */
#include "text/BoxSelection.h"

#include "device/Coordinates.h"
#include "text/TOVKparag.h"

#include <algorithm>
#include <cstdlib>

namespace morvell::boxselection {

namespace {

// A paragraph's band for hit testing, shifted by its space above like its lines.
int BandTop(const TOVKparag& p) { return SatAdd(p.Top(), p.Style().SpaceAbove()); }
int BandBottom(const TOVKparag& p) { return SatAdd(p.Bottom(), p.Style().SpaceAbove()); }

// Returns the paragraph in [first, last] whose band holds y, ends included, with points above or
// below snapping to the first or last. In a gap between bands, the scan gives the last paragraph
// whose top is at or above y, or else the first of the remaining range.
int FindParagraph(const ParagraphList& list, int first, int last, int y) {
    if (y < BandTop(*list[first])) return first;
    if (y > BandBottom(*list[last])) return last;
    int lo = first, hi = last;
    // Bisection while the range is large; a short range is scanned.
    while (hi - lo + 1 > 5) {
        const int mid = lo + (hi - lo) / 2;
        const TOVKparag& p = *list[mid];
        if (y < BandTop(p))
            hi = mid - 1;
        else if (y > BandBottom(p))
            lo = mid + 1;
        else
            return mid;
    }
    int found = lo;
    for (int i = lo; i <= hi; ++i) {
        if (BandTop(*list[i]) <= y) found = i;
        if (y >= BandTop(*list[i]) && y <= BandBottom(*list[i])) return i;
    }
    return found;
}

} // namespace

// Modes 0, 3 and 4 search only the body range and mode 5 the whole box; any other mode, an empty
// box or a body range outside the list gives an empty position.
TTextPos HitTest(const BoxParagraphs& box, int mode, int x, int y) {
    TTextPos pos;
    if (!box.paragraphs || box.Count() == 0) return pos;
    int first = 0, last = box.Count() - 1;
    if (mode == 0 || mode == 3 || mode == 4) {
        first = box.BodyFirst();
        last = box.BodyLast();
    } else if (mode != 5) {
        return pos;
    }
    if (first < 0 || last < first || last >= box.Count()) return pos;

    const ParagraphList& list = *box.paragraphs;
    const int index = FindParagraph(list, first, last, y);
    TOVKparag& p = *list[index];
    const auto& lines = p.Lines();
    const auto& chars = p.Chars();
    const int contentTop = BandTop(p);
    pos.paragraph = &p;
    pos.paragraphIndex = index;
    if (lines.empty()) {
        pos.characterIndex = 0;
        pos.y = contentTop;
        pos.height = p.DefaultLineHeight();
        return pos;
    }

    const int yIn = SatSub(y, contentTop);
    int lineIndex = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].top < yIn) lineIndex = i;
    const TOVKline& line = lines[lineIndex];

    const bool lastLine = lineIndex == static_cast<int>(lines.size()) - 1;
    // On the last line the place after the last character is one more character.
    int limit = line.first + line.count + (lastLine ? 1 : 0);
    limit = std::min(limit, static_cast<int>(chars.size()));
    // Example: start 10, widths 8, 8, 8 and x 20 stop after two characters, giving the second
    // character with x 18 and xRight 26.
    int i = line.first;
    WideCoord x0 = WideCoord{line.indent} + line.offset;
    WideCoord before = x0;
    while (i < limit && x0 < x) {
        before = x0;
        x0 += chars[i].Width;
        ++i;
    }
    pos.lineIndex = lineIndex;
    pos.characterIndex = std::max(i - 1, 0);
    pos.x = ClampInt(i == line.first ? x0 : before);
    pos.xRight = ClampInt(x0);
    pos.y = SatAdd(contentTop, line.top);
    pos.height = line.height;
    return pos;
}

bool IsWordSeparator(unsigned char c) {
    switch (c) {
    case ' ':
    case '!':
    case '"':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '{':
    case '|':
    case '}':
    case '~':
    case 147:
    case 148:
        return true;
    default:
        return false;
    }
}

// Steps back once if the character before is in a word, then over separators, then over word
// characters, returning the place after the separator found: in "ab cd" from 5 it gives 3. Places
// past the end count as separators; with only separators before, it goes to the end of the
// previous paragraph, not before the body's first.
TextPoint WordStart(const BoxParagraphs& box, TextPoint at) {
    if (!box.paragraphs || at.paragraph < 0 || at.paragraph >= box.Count()) return at;
    const std::string& s = (*box.paragraphs)[at.paragraph]->Text();
    const int n = static_cast<int>(s.size());
    auto sep = [&](int k) { return k >= n || IsWordSeparator(static_cast<unsigned char>(s[k])); };
    int i = std::clamp(at.character, 0, n);
    if (i > 0 && !sep(i - 1)) --i;
    while (i > 0 && sep(i)) --i;
    if (i > 0) {
        while (i > 0 && !sep(i)) --i;
        return {at.paragraph, i > 0 ? i + 1 : 0};
    }
    if (at.paragraph > box.BodyFirst()) {
        const int prev = at.paragraph - 1;
        return {prev, (*box.paragraphs)[prev]->Length()};
    }
    return {at.paragraph, 0};
}

// Moves past the rest of the word and the spaces after it; at the end of the text it goes to the
// next paragraph's start unless this is the body's last.
TextPoint WordEnd(const BoxParagraphs& box, TextPoint at) {
    if (!box.paragraphs || at.paragraph < 0 || at.paragraph >= box.Count()) return at;
    const std::string& s = (*box.paragraphs)[at.paragraph]->Text();
    const int n = static_cast<int>(s.size());
    int i = std::clamp(at.character, 0, n);
    if (i < n) {
        while (i < n && !IsWordSeparator(static_cast<unsigned char>(s[i]))) ++i;
        while (i < n && s[i] == ' ') ++i;
        return {at.paragraph, i};
    }
    if (at.paragraph < box.BodyLast()) return {at.paragraph + 1, 0};
    return {at.paragraph, i};
}

// Movement must exceed kDragThreshold on either axis; differences are taken in WideCoord so
// extreme ints cannot overflow.
bool PastDragThreshold(int pressX, int pressY, int x, int y) {
    return std::abs(WideCoord{x} - pressX) > kDragThreshold ||
           std::abs(WideCoord{y} - pressY) > kDragThreshold;
}

// `capped` only reports content taller than kMaxScrollRange; a negative height gives 0.
int VerticalScrollRange(int contentHeight, bool& capped) {
    capped = contentHeight > kMaxScrollRange;
    // Qt's scroll bars take any int, so the range is the whole content: cutting it at the old
    // limit would leave the end of a long page where no scrolling reaches it.
    return std::max(0, contentHeight);
}

// The smallest scroll that shows the rectangle in a cw by ch client at (sx, sy). Example: x 500,
// width 100, sx 0, cw 400 give to.x 200.
ScrollPoint ScrollIntoView(int x, int y, int width, int height, int sx, int sy, int cw, int ch) {
    ScrollPoint to{sx, sy};
    if (x < sx)
        to.x = x;
    else if (WideCoord{x} + width > WideCoord{sx} + cw)
        to.x = ClampInt(WideCoord{x} + width - cw);
    if (y < sy)
        to.y = y;
    else if (WideCoord{y} + height > WideCoord{sy} + ch)
        to.y = ClampInt(WideCoord{y} + height - ch);
    return to;
}

std::uint32_t LinkAt(const BoxParagraphs& box, const TTextPos& pos) {
    // A place past the paragraph's characters, such as after the last character of the last line,
    // has no link.
    if (!pos.Valid() || !pos.paragraph) return kNoLink;
    const auto& chars = pos.paragraph->Chars();
    if (pos.characterIndex >= static_cast<int>(chars.size())) return kNoLink;
    (void)box;
    return chars[pos.characterIndex].LinkRef;
}

} // namespace morvell::boxselection
