/*
 * Reads and writes the textual paragraph stream. It holds readers for tag field values (decimals,
 * colours, quoted names, entities) and the header parser that lays these values over a paragraph
 * style. It also holds the operations on whole texts. Each reader is bounded by the text's end,
 * and a reader that runs out leaves its position unchanged. A page is read as holders first, then
 * paragraphs until one ends the text; it is written back as holders, body paragraphs and a closing
 * 0 byte.
 */
#include "text/ParagraphStream.h"

#include "objects/Entities.h"
#include "platform/AsciiText.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKParaStyle.h"
#include "objects/TOVKoggetto.h"
#include "platform/Messages.h"
#include "text/ParagraphOwner.h"
#include "text/TOVKparag.h"
#include "text/TextTexts.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace morvell::paragraphstream {

namespace {

constexpr std::size_t kValueSearch = 12;

// The characters of a value: up to the next space in the next 12 characters (the space is
// consumed), up to the text's 0 byte (not consumed), or the 12 characters and the one after.
std::optional<std::string_view> ValueText(std::string_view data, std::size_t end, std::size_t& pos) {
    // A value may end at `end` only when that is a 0 byte inside the buffer. Example: for data
    // "12" with end 2, the result is nullopt; for "12\0" with end 2, it is "12" with pos 2.
    const bool zeroEnds = end < data.size();
    for (std::size_t k = 0; k < kValueSearch; ++k) {
        const std::size_t q = pos + k;
        if (q >= end) {
            if (!zeroEnds) return std::nullopt;
            std::string_view v = data.substr(pos, end - pos);
            pos = end;
            return v;
        }
        if (data[q] == ' ') {
            std::string_view v = data.substr(pos, k);
            pos = q + 1;
            return v;
        }
    }
    // With no space in 12 characters, the 13th character is skipped as if it were the separator,
    // but never past end.
    std::string_view v = data.substr(pos, kValueSearch);
    pos = std::min(pos + kValueSearch + 1, end);
    return v;
}

} // namespace

std::optional<std::int32_t> ReadDecimal(std::string_view data, std::size_t end, std::size_t& pos) {
    // The read works on a copy, so a failed read leaves pos where it was; ReadColour does the
    // same.
    std::size_t q = pos;
    auto text = ValueText(data, end, q);
    if (!text) return std::nullopt;
    std::int64_t value = 0;
    bool negative = false;
    std::size_t i = 0;
    if (!text->empty() && (*text)[0] == '-') {
        negative = true;
        i = 1;
    }
    // No digit check: every character counts as its code minus '0', as the files expect.
    for (; i < text->size(); ++i) value = value * 10 + (static_cast<unsigned char>((*text)[i]) - 48);
    pos = q;
    // The sum is kept in 64 bits and then reduced modulo 2^32, so a long value wraps as 32-bit
    // arithmetic would. For example, 4294967297 reads as 1, and a minus sign negates the wrapped
    // value.
    const auto wrapped =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(wrapped)) : wrapped;
}

std::optional<std::uint32_t> ReadColour(std::string_view data, std::size_t end, std::size_t& pos) {
    std::size_t q = pos;
    auto text = ValueText(data, end, q);
    if (!text) return std::nullopt;
    std::array<int, 6> d{};
    // A character that is no hexadecimal digit counts as 0, as the files expect.
    for (std::size_t i = 0; i < 6 && i < text->size(); ++i) d[i] = std::max(0, HexDigit((*text)[i]));
    pos = q;
    // Red is the low byte: "FF8000" gives 255 + 256 * 128 = 33023.
    const std::uint32_t red = static_cast<std::uint32_t>(d[0] * 16 + d[1]);
    const std::uint32_t green = static_cast<std::uint32_t>(d[2] * 16 + d[3]);
    const std::uint32_t blue = static_cast<std::uint32_t>(d[4] * 16 + d[5]);
    return red + 256 * green + 65536 * blue;
}

std::optional<std::string> ReadQuoted(std::string_view data, std::size_t end, std::size_t& pos,
                                      std::size_t maxChars) {
    if (pos >= end) return std::nullopt;
    // The quote is searched only up to end. A name longer than maxChars is cut, but the position
    // still moves past its closing quote.
    const void* hit = std::memchr(data.data() + pos, '"', end - pos);
    if (!hit) return std::nullopt;
    const std::size_t close = static_cast<std::size_t>(static_cast<const char*>(hit) - data.data());
    std::string name(data.substr(pos, std::min(close - pos, maxChars)));
    pos = close + 1;
    if (pos < end && data[pos] == ' ') ++pos;
    return name;
}

char DecodeEntity(std::string_view data, std::size_t end, std::size_t& pos) {
    // Comments and paragraph text decode entities alike, so both use the one decoder.
    char c = ' ';
    // The view is cut at end, so the decoder sees nothing past the text; pos moves by the count it
    // returns.
    pos += DecodeEntityAt(data.substr(0, std::min(end, data.size())), pos, c);
    return c;
}

void AppendEscaped(std::string& out, char c) {
    switch (c) {
    case '&':
        out += "&#38;";
        break;
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    default:
        out += c;
        break;
    }
}

namespace {
bool Has(std::string_view data, std::size_t end, std::size_t p, char c) { return p < end && data[p] == c; }
} // namespace

namespace {
// A "key value " field read by `read`; see DecimalField.
template <class Value, class Read>
bool ValueField(std::string_view data, std::size_t end, std::size_t& p, char key, Value& value, bool report,
                Read read) {
    if (!Has(data, end, p, key)) return false;
    std::size_t q = p + 1;
    // p moves only when the whole field was read. A cut-short field leaves p on its key, so every
    // later field in ReadHeaderFields fails its own key test.
    auto v = read(data, end, q);
    if (!v) {
        if (report) Msg().Error(texts::kTruncatedLine);
        return false;
    }
    value = *v;
    p = q;
    return true;
}
} // namespace

bool DecimalField(std::string_view data, std::size_t end, std::size_t& p, char key, std::int32_t& value,
                  bool report) {
    return ValueField(data, end, p, key, value, report, ReadDecimal);
}

bool ColourField(std::string_view data, std::size_t end, std::size_t& p, char key, std::uint32_t& value,
                 bool report) {
    return ValueField(data, end, p, key, value, report, ReadColour);
}

bool NameField(std::string_view data, std::size_t end, std::size_t& p, std::string& value, bool report) {
    // A bare F without the opening quote is not a name field.
    if (!Has(data, end, p, 'F') || !Has(data, end, p + 1, '"')) return false;
    std::size_t q = p + 2;
    auto v = ReadQuoted(data, end, q);
    if (!v) {
        if (report) Msg().Information(texts::kTruncatedLine);
        return false;
    }
    value = std::move(*v);
    p = q;
    return true;
}

std::uint8_t WithLowBits(std::uint8_t current, std::int32_t value) {
    // Example: current 0xA3 and value 5 give 0xA5; value 0x15 gives the same, since only its low
    // four bits count.
    return static_cast<std::uint8_t>((current & ~0x0F) | (value & 0x0F));
}

void ReadHeaderFields(std::string_view data, std::size_t end, std::size_t& p, TOVKParaStyle& style,
                      bool report) {
    std::int32_t v = 0;
    std::uint32_t colour = 0;
    std::string name;
    TOVKFontStyle& f = style.FontPart();
    using F = TOVKParaStyle::Field;
    // The byte fields are written as value and 127; reading keeps the same bits, so what is
    // read is what will be written back.
    if (ColourField(data, end, p, 'c', colour, report)) f.SetColour(colour);
    // Each field is tried once, in this fixed order, and p only moves forward, so a field written
    // out of order is not read. v and colour are reused, and each value is stored before the next
    // read.
    if (NameField(data, end, p, name, report)) f.SetFontName(name);
    if (DecimalField(data, end, p, 's', v, report)) f.SetSize(v);
    if (DecimalField(data, end, p, 'y', v, report)) f.SetStyle(WithLowBits(f.Style(), v));
    // Only the low seven bits are kept, so 200 becomes 72.
    if (DecimalField(data, end, p, 'p', v, report)) f.SetVerticalPosition(static_cast<std::uint8_t>(v & 127));
    if (DecimalField(data, end, p, 'P', v, report)) style.Set(F::OptionP, v & 127);
    if (DecimalField(data, end, p, 'A', v, report)) style.Set(F::Alignment, v & 127);
    if (DecimalField(data, end, p, 'N', v, report)) style.Set(F::Numbering, v & 127);
    if (DecimalField(data, end, p, 'M', v, report)) style.Set(F::Unit, v & 127);
    if (DecimalField(data, end, p, 'L', v, report)) style.Set(F::LineHeight, v);
    if (DecimalField(data, end, p, 'I', v, report)) style.Set(F::FirstIndent, v);
    if (DecimalField(data, end, p, 'l', v, report)) style.Set(F::LeftMargin, v);
    if (DecimalField(data, end, p, 'r', v, report)) style.Set(F::RightMargin, v);
    if (DecimalField(data, end, p, 't', v, report)) style.Set(F::SpaceAbove, v);
    if (DecimalField(data, end, p, 'b', v, report)) style.Set(F::SpaceBelow, v);
    if (ColourField(data, end, p, 'C', colour, report)) style.Set(F::LinkColour, colour);
    if (DecimalField(data, end, p, 'S', v, report)) style.Set(F::LinkSize, v);
    if (DecimalField(data, end, p, 'Y', v, report))
        style.Set(F::LinkStyle, WithLowBits(style.LinkStyle(), v));
}

} // namespace morvell::paragraphstream

namespace morvell {

void ReadObjectHolders(TextStream& stream, ParagraphOwner& owner,
                       const std::function<void(TOVKoggetto&, std::int32_t)>& addFreeObject) {
    const std::string_view header = texts::kObjectHolderHeader;
    // More bytes must follow than the header holds, so a header alone at the end of the data ends
    // the loop.
    while (stream.position < stream.data.size() && stream.data.size() - stream.position > header.size() &&
           stream.data.substr(stream.position, header.size()) == header) {
        const std::size_t before = stream.position;
        TOVKparag scratch(&owner, TOVKparag::kBody);
        scratch.Read(stream);
        if (!scratch.Objects().empty() && scratch.Objects().front().object && addFreeObject)
            addFreeObject(*scratch.Objects().front().object, scratch.Objects().front().identifier);
        // The holder's object now belongs to the page's free objects.
        scratch.Objects().clear();
        // A read that did not move the position would repeat forever.
        if (stream.position == before) break;
    }
}

void WriteObjectHolder(std::string& out, std::int32_t identifier) {
    out += texts::kObjectHolderHeader;
    out += "<$FF";
    // Only the low 24 bits reach the tag, so identifiers 0x1000123 and 0x123 write the same
    // holder.
    AppendHex(out, static_cast<std::uint32_t>(identifier) & 0xFFFFFF, 6);
    out += '>';
}

void WriteObjectHolders(std::string& out, ParagraphOwner& owner,
                        const std::vector<EmbeddedObject>& freeObjects) {
    for (const EmbeddedObject& e : freeObjects) {
        if (!e.object) continue;
        WriteObjectHolder(out, e.identifier);
        if (e.object->Kind() != TOggettiHel::tabellaHtml) continue;
        // Cells come from the box first, then from the bytes kept when reading skipped them.
        // Failing both, one empty cell paragraph is written per cell of the record's size.
        if (owner.WriteTableCells(*e.object, out)) continue;
        if (e.cellTexts) {
            out += *e.cellTexts;
            continue;
        }
        const OVKRecord& table = e.object->Record();
        // Columns are capped at kMaxColumns; for example, 3 rows by 4 columns write 12 empty
        // cells.
        const int cells = table.U8(rec::table::kRows) *
                          std::min<int>(table.U8(rec::table::kColumns), rec::table::kMaxColumns);
        for (int i = 0; i < cells; ++i) out += "<Z S1 ><T>";
    }
}

ParagraphList ReadParagraphs(ParagraphOwner& owner, TextStream& stream, int kind, bool keepTables,
                             const RemapLists* remap) {
    ParagraphList list;
    while (!stream.AtEnd()) {
        const std::size_t before = stream.position;
        list.push_back(std::make_unique<TOVKparag>(&owner, kind));
        const bool ended = list.back()->Read(stream, keepTables, remap);
        // The paragraph stays in the list even when its read ended the text or consumed nothing. A
        // stream not yet at its end therefore always yields at least one paragraph.
        if (ended || stream.position == before) break;
    }
    return list;
}

void WriteText(std::string& out, ParagraphOwner& owner, const ParagraphList& paragraphs,
               const std::vector<EmbeddedObject>& freeObjects, TOVKoggetto* textObject) {
    // What is written here is markup version 2.
    if (textObject) textObject->Record().SetU8(rec::page::kMarkupVersion, 2);
    WriteObjectHolders(out, owner, freeObjects);
    for (const auto& p : paragraphs)
        if (p && p->Kind() == TOVKparag::kBody) p->Write(out, 0);
    out += '\0';
}

void WriteRange(std::string& out, const ParagraphList& paragraphs, TextPoint from, TextPoint to, int mode) {
    const int count = static_cast<int>(paragraphs.size());
    // An empty list, a start outside the list or an end before the start writes only the 0 byte.
    if (count == 0 || from.paragraph < 0 || to.paragraph < from.paragraph || from.paragraph >= count) {
        out += '\0';
        return;
    }
    const int last = std::min(to.paragraph, count - 1);
    // A range cut at the last paragraph ends there, whatever character it named.
    const int endChar = to.paragraph > last ? -1 : to.character;
    for (int i = from.paragraph; i <= last; ++i) {
        const TOVKparag& p = *paragraphs[static_cast<std::size_t>(i)];
        // A negative start counts as 0. Example: from {1,-1} to {3,4} over 3 paragraphs clips last
        // to 2, writes paragraph 1 from character 0 and paragraph 2 to its end.
        const int start = i == from.paragraph ? std::max(from.character, 0) : 0;
        const int end = i == last ? endChar : -1;
        // This can hold only when the range starts and ends in the same paragraph, because a later
        // last paragraph starts at 0.
        if (i == last && end >= 0 && end < start) break;
        p.Write(out, mode, end, start);
    }
    out += '\0';
}

} // namespace morvell
