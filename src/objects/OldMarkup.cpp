/*
 * Converts a text page in the old tag markup (version below 2) into the newer markup in a single
 * pass of Converter. Font tags only change the current font and mark it pending; the run tag is
 * written just before the next visible text. Block tags write paragraph tags carrying alignment,
 * indent and whether a table cell is open. Object references may be replaced by new objects
 * registered in the document. When an unregistered copy holds the same text as its registered
 * original, ConvertOldMarkupOfCopy converts the original and copies the result into the copy.
 */
#include "objects/OldMarkup.h"

#include "document/TOVKset.h"
#include "objects/Entities.h"
#include "objects/PageCopyTexts.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

namespace {

using K = TOggettiHel;

// Each nested <U adds this to the indent and each </U takes it away, never going below 0.
constexpr int kIndentStep = 40;
// Indents only grow by nested list tags; a hostile text repeating them must not overflow.
constexpr int kMaxIndent = 1 << 20;
// Old sizes 1 to 7 map to these point sizes; for example, size 3 gives 12.
constexpr int kFontSizes[7] = {8, 10, 12, 14, 19, 27, 34};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // A character that is not a hex digit reads as 0.
    return 0;
}

// 0x00BBGGRR as the markup writes colours: RRGGBB.
std::string Rgb(std::uint32_t colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The lowest byte comes first: 0x00332211 gives "112233".
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFF;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

std::string Hex8(std::uint32_t ref) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    // The most significant nibble comes first and the result is always 8 digits: 0x0A00001F gives
    // "0A00001F".
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = kDigits[(ref >> (28 - 4 * i)) & 0xF];
    return out;
}

struct Font {
    std::string name = pagecopytext::kOldMarkupFont;
    int size = 10;
    // Bit 1 is bold and bit 2 is italic; RunTag writes only these two bits.
    int style = 0;
    std::uint32_t colour = 0;
};

class Converter {
public:
    // Links use the page's link colour, and text starts in the page's text colour.
    explicit Converter(TOVKoggetto& page)
        : m_document(page.Document()), m_linkColour(page.Record().U32(rec::page::kLinkColour)) {
        m_initialFont.colour = page.Record().U32(rec::page::kTextColour);
        m_font = m_initialFont;
    }

    std::string Run(std::string_view in) {
        // The output opens with a paragraph tag, so text that comes before any tag still lies
        // inside a paragraph.
        m_out = "<Z S0 C" + Rgb(m_linkColour) + " >";
        std::size_t i = 0;
        while (i < in.size()) {
            const char c = in[i];
            if (c != '<') {
                const auto byte = static_cast<unsigned char>(c);
                // Control bytes are dropped from the text.
                if (byte >= 1 && byte <= 31) {
                    ++i;
                    continue;
                }
                if (m_fontPending) RunTag();
                m_hasContent = true;
                if (c == '&') {
                    char decoded = 0;
                    // The decoded character is not used. The reference is copied as written, and
                    // at least one byte is consumed so the loop always advances.
                    const std::size_t length = std::min(DecodeEntityAt(in, i, decoded), in.size() - i);
                    m_out.append(in.substr(i, std::max<std::size_t>(length, 1)));
                    i += std::max<std::size_t>(length, 1);
                } else {
                    m_out += c;
                    ++i;
                }
                continue;
            }
            const std::size_t close = in.find('>', i);
            // An unclosed tag runs to the end of the text.
            const std::size_t end = close == std::string_view::npos ? in.size() : close + 1;
            const std::string_view tag = in.substr(i, end - i);
            if (!Tag(tag)) m_out.append(tag);
            i = end;
        }
        return std::move(m_out);
    }

private:
    // Upper-cased character `n` (0-based) of the tag, 0 past its end.
    static char At(std::string_view tag, std::size_t n) {
        // Upper-casing here lets tags match in any case.
        return n < tag.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(tag[n]))) : '\0';
    }
    static bool Starts(std::string_view tag, std::string_view prefix) {
        for (std::size_t n = 0; n < prefix.size(); ++n)
            if (At(tag, n) != prefix[n]) return false;
        return true;
    }

    void RunTag() {
        m_out += "<Y c" + Rgb(m_font.colour) + " F\"" + m_font.name + "\" s" + std::to_string(m_font.size) +
                 " y" + std::to_string(m_font.style & 3) + " p0 >";
        m_fontPending = false;
    }

    void ParagraphTag() {
        // While any table cell is still open (m_cells > 0), paragraphs are written with S1.
        m_out += m_cells > 0 ? "<Z S1 " : "<Z S0 ";
        m_out += "A" + std::to_string(m_alignment) + " ";
        if (m_indent > 0) m_out += "l" + std::to_string(m_indent) + " ";
        m_out += "C" + Rgb(m_linkColour) + " >";
        // A new paragraph always begins with a run tag for the current font, which also clears any
        // pending change.
        m_hasContent = false;
        RunTag();
    }

    void FontChange() { m_fontPending = true; }

    // Handles one tag; false when it neither writes anything nor changes the font, and is
    // then copied as it is.
    bool Tag(std::string_view tag) {
        if (Starts(tag, "</")) {
            if (Starts(tag, "</B")) {
                m_font.style &= ~1;
            } else if (Starts(tag, "</I")) {
                m_font.style &= ~2;
            } else if (Starts(tag, "</P") || Starts(tag, "</TT")) {
                m_font.name = pagecopytext::kOldMarkupFont;
            } else if (Starts(tag, "</U")) {
                m_indent = std::max(0, m_indent - kIndentStep);
                ParagraphTag();
                return true;
            } else {
                return false;
            }
            FontChange();
            return true;
        }
        if (Starts(tag, "<$")) return ObjectTag(tag);
        if (Starts(tag, "<%")) {
            m_out += "<%>";
            return true;
        }
        // Only "<B>" means bold. Other tags starting with <B, such as <BR>, fall through to the
        // paragraph case below.
        if (Starts(tag, "<B>")) {
            m_font.style |= 1;
            FontChange();
            return true;
        }
        if (Starts(tag, "<B") || Starts(tag, "<L")) {
            ParagraphTag();
            return true;
        }
        if (Starts(tag, "<C")) {
            m_alignment = 2;
            ParagraphTag();
            return true;
        }
        if (Starts(tag, "<DI")) {
            // In `<DIV ALIGN=RIGHT>`, character 11 is R, which sets alignment 1; any other value
            // sets 0.
            m_alignment = At(tag, 11) == 'R' ? 1 : 0;
            ParagraphTag();
            return true;
        }
        if (Starts(tag, "<F")) {
            // In `<FONT COLOR=#FF8000>`, characters 13 to 18 are FF8000. The bytes are swapped to
            // 0x0080FF, the page form, and Rgb writes that form back as FF8000. Missing digits
            // read as 0.
            if (At(tag, 6) == 'C') {
                std::uint32_t rgb = 0;
                for (std::size_t n = 13; n < 19; ++n)
                    rgb = (rgb << 4) | static_cast<std::uint32_t>(HexDigit(n < tag.size() ? tag[n] : '0'));
                m_font.colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
            } else if (At(tag, 6) == 'S' && At(tag, 11) >= '1' && At(tag, 11) <= '7') {
                m_font.size = kFontSizes[At(tag, 11) - '1'];
            } else {
                return false;
            }
            FontChange();
            return true;
        }
        if (Starts(tag, "<I")) {
            m_font.style |= 2;
            FontChange();
            return true;
        }
        if (Starts(tag, "<TE") || Starts(tag, "<TF")) {
            // Closing a cell gives up one counted cell. <TF returns to the last table's alignment,
            // while <TE restores the alignment saved before the table. In both cases the font and
            // indent are reset.
            --m_cells;
            if (At(tag, 2) == 'F') {
                m_alignment = m_lastTableAlignment;
            } else if (!m_alignments.empty()) {
                m_alignment = m_alignments.back();
                m_alignments.pop_back();
            }
            m_font = m_initialFont;
            m_indent = 0;
            m_out += "<T>";
            ParagraphTag();
            return true;
        }
        if (Starts(tag, "<P") || Starts(tag, "<TT")) {
            m_font.name = pagecopytext::kOldMarkupFixedFont;
            FontChange();
            return true;
        }
        if (Starts(tag, "<U")) {
            // The indent is clamped at kMaxIndent.
            m_indent = std::min(kMaxIndent, m_indent + kIndentStep);
            ParagraphTag();
            return true;
        }
        return false;
    }

    // Registers `object` in the document (which owns it from then on) and answers it.
    TOVKoggetto* RegisterNew(std::unique_ptr<TOVKoggetto> object) {
        // Register(-1) hands the released object to the document; this converter never deletes it.
        object->SetDocument(m_document);
        TOVKoggetto* raw = object.release();
        raw->Register(-1);
        return raw;
    }

    bool ObjectTag(std::string_view tag) {
        // The tag needs "<$" followed by 8 hex digits; a shorter one is copied as it is.
        if (tag.size() < 10) return false;
        std::uint32_t ref = 0;
        for (std::size_t n = 2; n < 10; ++n) ref = (ref << 4) | static_cast<std::uint32_t>(HexDigit(tag[n]));
        // The top byte of the reference gives the kind written in the tag. References above
        // 0x7FFFFFFF are not looked up.
        const int kind = static_cast<int>(ref >> 24);
        TOVKoggetto* object = m_document && ref <= 0x7FFFFFFFu
                                  ? m_document->ObjectByRef(static_cast<std::int32_t>(ref))
                                  : nullptr;
        std::string text(tag);

        if (kind == static_cast<int>(K::zipLink)) {
            // A zipLink reference is rewritten with the found object's reference, or with eight
            // zeros when no object is found.
            text = "<$" + Hex8(object ? static_cast<std::uint32_t>(object->Reference()) : 0) + ">";
        } else if ((kind == static_cast<int>(K::immagine) || kind == static_cast<int>(K::mappaClic)) &&
                   object && object->Kind() == K::immagine && !object->IsFree()) {
            auto picture = std::make_unique<TOVKoggetto>();
            picture->Assign(*object); // becomes an immagineNew showing the picture
            object = RegisterNew(std::move(picture));
            text = "<$" + Hex8(static_cast<std::uint32_t>(object->Reference())) + ">";
        } else if (kind == static_cast<int>(K::inputStat) && object && object->Kind() == K::inputStat &&
                   object->Record().U8(rec::kStatus) >= 10 && object->Record().U8(rec::kStatus) <= 14) {
            // An inputStat with status 10 to 14 is replaced by a shortObj copy, and the original
            // object is reset.
            auto marker = std::make_unique<TOVKoggetto>();
            marker->Assign(*object);
            marker->SetKind(K::shortObj);
            object->Reset();
            object = RegisterNew(std::move(marker));
            text = "<$" + Hex8(static_cast<std::uint32_t>(object->Reference())) + ">";
        }

        // An old file link that leads nowhere is still a link, not an object of the text.
        K effective = object ? object->Kind() : static_cast<K>(std::min(kind, static_cast<int>(K::none)));
        if (kind == static_cast<int>(K::zipLink)) effective = K::genLink;
        // Links are written without flushing a pending font change and without marking the
        // paragraph as having content.
        if (effective == K::internetLink || effective == K::genLink || effective == K::programma ||
            effective == K::speclink) {
            m_out += text;
            return true;
        }
        const bool table = object && effective == K::tabellaHtml;
        if (table) {
            // The current alignment is saved so that <TE can restore it. If the paragraph already
            // has text, a new paragraph is opened before the table.
            m_alignments.push_back(m_alignment);
            if (m_hasContent) ParagraphTag();
            // Table alignments 0, 1 and 3 are kept as they are; every other value becomes 2.
            switch (object->Record().U8(rec::table::kAlignment)) {
            case 0:
                m_alignment = 0;
                break;
            case 1:
                m_alignment = 1;
                break;
            case 3:
                m_alignment = 3;
                break;
            default:
                m_alignment = 2;
                break;
            }
            m_lastTableAlignment = m_alignment;
            // Each cell counted here is closed by one <TE or <TF. The count is 64-bit and can go
            // below zero when closings outnumber cells.
            m_cells += static_cast<std::int64_t>(object->Record().U8(rec::table::kRows)) *
                       object->Record().U8(rec::table::kColumns);
            m_font = m_initialFont;
        }
        if (m_fontPending) RunTag();
        m_out += text;
        if (table) ParagraphTag();
        // These kinds count as content, so a table that follows them starts a new paragraph.
        if (effective == K::shortObj || effective == K::immagineNew ||
            (effective >= K::inputStat && effective <= K::multiMedia))
            m_hasContent = true;
        return true;
    }

    TOVKset* m_document;
    std::uint32_t m_linkColour;
    Font m_initialFont;
    Font m_font;
    // Pending from the start, so that the first text carries the page's own text colour.
    bool m_fontPending = true;
    bool m_hasContent = false;
    int m_alignment = 0;
    int m_indent = 0;
    std::int64_t m_cells = 0;
    std::vector<int> m_alignments;
    int m_lastTableAlignment = 0;
    std::string m_out;
};

bool NeedsConversion(const TOVKoggetto& page) {
    return page.Kind() == K::testoHtml && page.Record().U8(rec::page::kMarkupVersion) < 2 && page.HasData();
}

} // namespace

void ConvertOldMarkup(TOVKoggetto& page) {
    // Only testoHtml pages with data whose markup version is below 2 are converted.
    if (!NeedsConversion(page)) return;
    Converter converter(page);
    page.SetData(converter.Run(page.DataBytes()));
    // Raising the version to 2 keeps the page from being converted again.
    page.Record().SetU8(rec::page::kMarkupVersion, 2);
}

void ConvertOldMarkupOfCopy(TOVKoggetto& copy) {
    if (!NeedsConversion(copy)) return;
    TOVKset* document = copy.Document();
    // An unregistered copy with an index is matched to the registered testoHtml page at that
    // index. If both hold the same text, the original is converted once and the copy takes its
    // result, so its objects are not registered a second time by converting the copy too.
    TOVKoggetto* original = document && !copy.Registered() && copy.Index() >= 0
                                ? document->Object(K::testoHtml, copy.Index())
                                : nullptr;
    if (original && original != &copy && original->Registered() && NeedsConversion(*original)) {
        std::string text = copy.DataBytes();
        if (original->DataBytes() == text) {
            ConvertOldMarkup(*original);
            copy.SetData(original->DataBytes());
            copy.Record().SetU8(rec::page::kMarkupVersion, 2);
            return;
        }
    }
    ConvertOldMarkup(copy);
}

void InstallOldMarkupConverter() { SetOldMarkupConverter(&ConvertOldMarkupOfCopy); }

} // namespace morvell
