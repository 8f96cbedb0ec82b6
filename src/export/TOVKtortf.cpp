/*
 * Converts a paragraph stream to an RTF document, keeping its working state in the converter.
 * ConvertStream walks the stream once, writing the body while FontNumber, ColourNumber and
 * StyleNumber collect the fonts, colours and styles it uses. The style sheet is then built from
 * the collected styles, which may add fonts and colours, and only after that are the font and
 * colour tables written in front. Paragraph, RunFont, Object and CellEnd each handle one tag kind
 * and keep the paragraph style, run font and open-table stack current for later tags.
 */
#include "export/TOVKtortf.h"

#include "document/TOVKset.h"
#include "export/ExportTexts.h"
#include "export/FontFamilies.h"
#include "export/StreamScan.h"
#include "objects/Entities.h"
#include "objects/RecordLayout.h"
#include "objects/StyleTable.h"
#include "objects/TOVKoggetto.h"
#include "platform/LittleEndian.h"
#include "text/ParagraphStream.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace morvell {

namespace {

using namespace streamscan;
using namespace paragraphstream;

constexpr const char* kHex = "0123456789abcdef";
constexpr const char* kVerticalWords[] = {"\\up0", "\\dn6", "\\up6"};
constexpr const char* kAlignmentWords[] = {"\\ql", "\\qr", "\\qc", "\\qj"};

void AppendNumber(std::string& out, std::int64_t v) { out += std::to_string(v); }

// One character of text: control characters and the bytes from the tilde up as \'hh, the three
// RTF specials escaped, everything else as it is.
inline void AppendChar(std::string& out, unsigned char c) {
    if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 32 || c >= 126) {
        out += "\\'";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    } else {
        out += static_cast<char>(c);
    }
}

// Names and other texts that go into the tables: escaped the same way, so a hostile name can
// never unbalance the braces.
void AppendText(std::string& out, std::string_view text) {
    for (unsigned char c : text)
        if (c != 0) AppendChar(out, c);
}

void VerticalWord(std::string& out, int position) {
    if (position >= 0 && position < 3) out += kVerticalWords[position];
}

bool IsLink(TOggettiHel kind) {
    return kind == TOggettiHel::testoHtml || kind == TOggettiHel::internetLink ||
           kind == TOggettiHel::genLink || kind == TOggettiHel::speclink;
}

std::string LoginName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const char* name = ::getlogin(); name && *name) return name;
    return {};
}

} // namespace

// The colour list holds one colour, 0, from the start, so ColourNumber gives colour 0 the number
// 1.
TOVKtortf::TOVKtortf() : m_colours{0} {}

const TOVKoggetto* TOVKtortf::StyleObject(std::int32_t index) const {
    return StyleTable(LinkedOVKset()).Style(index);
}

// Font numbers are zero-based positions in m_fonts, matching the \fN entries Header writes. Names
// are compared exactly, so differently cased names get separate entries.
int TOVKtortf::FontNumber(const std::string& name) {
    const auto it = std::find(m_fonts.begin(), m_fonts.end(), name);
    if (it != m_fonts.end()) return static_cast<int>(it - m_fonts.begin());
    m_fonts.push_back(name);
    return static_cast<int>(m_fonts.size() - 1);
}

// One-based because Header writes an empty first colour-table entry before the collected colours,
// e.g. the first colour collected is \cf1.
int TOVKtortf::ColourNumber(std::uint32_t colour) {
    const auto it = std::find(m_colours.begin(), m_colours.end(), colour);
    if (it != m_colours.end()) return static_cast<int>(it - m_colours.begin()) + 1;
    m_colours.push_back(colour);
    return static_cast<int>(m_colours.size());
}

// One-based, matching the \sN numbers ConvertStream gives the style-sheet entries. Style -1 is
// collected like any other index.
int TOVKtortf::StyleNumber(std::int32_t style) {
    const auto it = std::find(m_styles.begin(), m_styles.end(), style);
    if (it != m_styles.end()) return static_cast<int>(it - m_styles.begin()) + 1;
    m_styles.push_back(style);
    return static_cast<int>(m_styles.size());
}

// Writes a style's full character and paragraph formatting, used both for each paragraph and for
// each style-sheet entry. Only the body passes `listText`, which writes the visible number or
// bullet and advances the list counter. The style sheet passes false, so defining styles never
// moves the counter.
void TOVKtortf::FormatWords(const TOVKParaStyle& style, bool listText, std::string& out) {
    out += "\\f";
    AppendNumber(out, FontNumber(style.FontName()));
    out += "\\fs";
    AppendNumber(out, static_cast<std::int64_t>(style.Size()) * 2);
    out += "\\cf";
    AppendNumber(out, ColourNumber(style.Colour()));
    const int bits = style.Style();
    out += bits & kFontItalic ? "\\i" : "\\i0";
    out += bits & kFontBold ? "\\b" : "\\b0";
    out += bits & kFontUnderline ? "\\ul" : "\\ul0";
    out += bits & kFontStrikeOut ? "\\strike" : "\\strike0";
    VerticalWord(out, style.VerticalPosition());
    const int alignment = style.Alignment();
    if (alignment < 4) out += kAlignmentWords[alignment];
    // The list indent is the size of the first-line indent whatever its sign, e.g. -20 pixels at
    // 96 ppi gives 300 twips.
    const int indent = std::abs(Twips(style.FirstIndent()));
    switch (style.Numbering()) {
    case 0:
        m_listCounter = 1;
        break;
    // Numbering 6 is written as a decimal list whose visible text is the counter, a period and a
    // tab.
    case 6:
        out += "{\\*\\pn \\pnlvlbody\\pndec\\pnstart1\\pnhang\\pnindent";
        AppendNumber(out, indent);
        out += "{\\pntxta .}}";
        if (listText) {
            out += "{\\pntext ";
            AppendNumber(out, m_listCounter);
            out += ".\\tab}";
            ++m_listCounter;
        }
        break;
    // Numbering 10 is written as a bullet list using character \'b7 of the Symbol font; it also
    // restarts the decimal counter.
    case 10: {
        m_listCounter = 1;
        const int symbol = FontNumber("Symbol");
        out += "{\\*\\pn\\pnlvlblt\\pnf";
        AppendNumber(out, symbol);
        out += "\\pnstart1\\pnhang\\pnindent";
        AppendNumber(out, indent);
        out += "{\\pntxtb\\'b7}}";
        if (listText) {
            out += "{\\pntext\\f";
            AppendNumber(out, symbol);
            out += "\\'b7\\tab}";
        }
        break;
    }
    default:
        break;
    }
    // The automatic line height (-32000) leaves the line height to the reader of the RTF.
    if (style.LineHeight() >= -19999) {
        out += "\\sl";
        AppendNumber(out, Twips(style.LineHeight()));
    }
    out += "\\fi";
    AppendNumber(out, Twips(style.FirstIndent()));
    out += "\\li";
    AppendNumber(out, Twips(style.LeftMargin()));
    out += "\\ri";
    AppendNumber(out, Twips(style.RightMargin()));
    out += "\\sb";
    AppendNumber(out, Twips(style.SpaceAbove()));
    out += "\\sa";
    AppendNumber(out, Twips(style.SpaceBelow()));
    out += ' ';
}

// Writes only the run attributes that differ from the last font written, or all of them after
// Paragraph cleared m_lastFontValid. The four style flags are compared together through the low 4
// bits. When nothing differs nothing is written, not even the separating space.
void TOVKtortf::FontWords(const TMyFont& font, std::string& out) {
    const std::size_t before = out.size();
    const bool all = !m_lastFontValid;
    if (all || font.name != m_lastFont.name) {
        out += "\\f";
        AppendNumber(out, FontNumber(font.name));
    }
    if (all || font.size != m_lastFont.size) {
        out += "\\fs";
        AppendNumber(out, static_cast<std::int64_t>(font.size) * 2);
    }
    if (all || font.colour != m_lastFont.colour) {
        out += "\\cf";
        AppendNumber(out, ColourNumber(font.colour));
    }
    if (all || (font.style & 0x0F) != (m_lastFont.style & 0x0F)) {
        out += font.style & kFontItalic ? "\\i" : "\\i0";
        out += font.style & kFontBold ? "\\b" : "\\b0";
        out += font.style & kFontUnderline ? "\\ul" : "\\ul0";
        out += font.style & kFontStrikeOut ? "\\strike" : "\\strike0";
    }
    if (all || font.verticalPosition != m_lastFont.verticalPosition) VerticalWord(out, font.verticalPosition);
    if (out.size() != before) out += ' ';
    m_lastFont = font;
    m_lastFontValid = true;
}

void TOVKtortf::Paragraph(std::string_view data, std::size_t end, std::size_t& p, std::string& out) {
    // Paragraphs are separated, not terminated: the first in the text or in a cell writes no \par,
    // and ConvertStream closes the last.
    if (!m_firstParagraph) out += "\\par \r\n";
    m_firstParagraph = false;
    // The paragraph reset clears character formatting, so the next run font must be written in
    // full.
    m_lastFontValid = false;
    p = std::min(p + 3, end); // "<Z " is taken as read
    std::int32_t s = -1;
    // A missing S field gives -1, which still gets a style number but no formatting words.
    if (!DecimalField(data, end, p, 'S', s, false)) s = -1;
    out += m_tables.empty() ? "\\pard\\plain " : "\\pard\\intbl";
    out += "\\s";
    AppendNumber(out, StyleNumber(s));
    if (s >= 0) {
        // The style object gives the defaults and the tag's header fields override them. The
        // resulting font becomes both the font "<%" returns to and the current run font.
        m_paragraph = TOVKParaStyle(StyleObject(s));
        // Read silently: the stream comes from our own writer, and a damaged one is converted as
        // far as it goes rather than reported.
        ReadHeaderFields(data, end, p, m_paragraph, false);
        m_paragraphFont = m_paragraph.FontPart().Font();
        m_currentFont = m_paragraphFont;
        FormatWords(m_paragraph, true, out);
    }
    SkipPastClose(data, end, p);
}

void TOVKtortf::RunFont(std::string_view data, std::size_t end, std::size_t& p, std::string& out) {
    p = std::min(p + 3, end); // "<Y "
    // A run starts from the paragraph's font, not the previous run's, so each "<Y" tag states its
    // differences from the paragraph.
    TMyFont f = m_paragraphFont;
    std::int32_t v = 0;
    std::uint32_t colour = 0;
    std::string name;
    if (ColourField(data, end, p, 'c', colour, false)) f.colour = colour;
    if (NameField(data, end, p, name, false)) f.name = name;
    if (DecimalField(data, end, p, 's', v, false)) f.size = v;
    if (DecimalField(data, end, p, 'i', v, false))
        f.style = static_cast<std::uint8_t>(v == 1 ? f.style | kFontItalic : f.style & ~kFontItalic);
    if (DecimalField(data, end, p, 'g', v, false))
        f.style = static_cast<std::uint8_t>(v == 1 ? f.style | kFontBold : f.style & ~kFontBold);
    if (DecimalField(data, end, p, 'y', v, false)) f.style = WithLowBits(f.style, v);
    // Only the low 7 bits are kept; positions above 2 then write nothing in VerticalWord.
    if (DecimalField(data, end, p, 'p', v, false)) f.verticalPosition = static_cast<std::uint8_t>(v & 127);
    SkipPastClose(data, end, p);
    m_currentFont = f;
    FontWords(f, out);
}

void TOVKtortf::Object(std::string_view data, std::size_t end, std::size_t& p, std::string& out) {
    std::uint32_t reference = 0;
    if (!ReadReference(data, end, p, reference)) return;
    TOVKoggetto* object = Resolve(reference);
    if (!object) return;
    const TOggettiHel kind = object->Kind();
    if (IsLink(kind)) return; // a link in a fragment only marks its text, and RTF keeps no link
    switch (kind) {
    case TOggettiHel::tabellaHtml:
        // Cells not in the stream (a rebuilt text) leave nothing to lay out as a table.
        if (data.substr(p, std::min<std::size_t>(3, end - p)) == "<@>") return;
        OpenTableObject(*object, out);
        break;
    case TOggettiHel::shortObj:
        // Only short objects whose status byte is 10 are written, as annotations.
        if (object->Record().U8(rec::kStatus) == 10) Comment(*object, out);
        break;
    case TOggettiHel::immagineNew:
        // Pictures are written only through the installed hook; without one they are left out.
        if (m_pictureHook) m_pictureHook(*object, LinkedOVKset(), out);
        break;
    default:
        break;
    }
}

// Pushes a table onto the nesting stack. Only the outermost table gets column widths, backgrounds
// and row definitions. Nested tables are tracked only so their cell ends are counted.
void TOVKtortf::OpenTableObject(TOVKoggetto& table, std::string& out) {
    const OVKRecord& r = table.Record();
    OpenTable t;
    t.table = &table;
    t.rows = r.U8(rec::table::kRows);
    t.columns = std::min<int>(r.U8(rec::table::kColumns), rec::table::kMaxColumns);
    t.remaining = t.rows * t.columns;
    if (t.remaining == 0) return; // a table without cells ends none
    const bool outermost = m_tables.empty();
    if (outermost) {
        m_tableLeft = Twips(m_paragraph.LeftMargin());
        m_tableRight = Twips(m_paragraph.RightMargin());
        std::int64_t available =
            static_cast<std::int64_t>(kPaperWidth) - std::int64_t{2} * kMargin - m_tableLeft - m_tableRight;
        // A negative width falls back to 1000 twips.
        if (available < 0) available = 1000;
        std::vector<std::int64_t> widths(static_cast<std::size_t>(t.columns));
        std::int64_t remainders = 0;
        std::int64_t used = 0;
        int lastAutomatic = -1;
        for (int i = 0; i < t.columns; ++i) {
            // Mode 0 is a percentage of the available width, mode 1 a pixel width, and any other
            // mode automatic.
            const int mode = r.U8(rec::table::kColumnModes + i);
            const std::int64_t value = r.I16(rec::table::kColumnWidths + 2 * i);
            std::int64_t w = 0;
            if (mode == 0) {
                // The remainders of the percentages are carried, so the columns fill the width.
                w = value * available / 100;
                // E.g. 40 percent of 9003 twips is 3601 with 20 carried; a column adds a twip once
                // the carried total passes 100.
                remainders += (value * available) % 100;
                if (remainders > 100) {
                    ++w;
                    remainders -= 100;
                }
            } else if (mode == 1) {
                w = Twips(value);
            } else {
                // Automatic columns start at 30 twips, and the last of them takes what the others
                // leave. E.g. with 9000 available and 6000 used, its own 30 included, it becomes
                // 3030.
                w = 30;
                lastAutomatic = i;
            }
            widths[static_cast<std::size_t>(i)] = w;
            used += w;
        }
        if (lastAutomatic >= 0 && available - used + 30 > 0)
            widths[static_cast<std::size_t>(lastAutomatic)] = available - used + 30;
        std::int64_t edge = 0;
        // \cellx takes each cell's right edge from the row's left, so the widths are summed. The
        // edges are clamped to fit in int.
        for (std::int64_t w : widths) {
            edge += w;
            t.rightEdges.push_back(static_cast<int>(std::clamp<std::int64_t>(edge, -2000000000, 2000000000)));
        }
        // The data bytes hold 4 bytes per cell, row by row, read as backgrounds by RowDefinition.
        t.backgrounds = table.DataBytes();
    }
    m_tables.push_back(std::move(t));
    // The first row is defined at once; CellEnd defines each later row when the previous one ends.
    if (outermost) RowDefinition(m_tables.back(), 0, out);
}

// Writes the \trowd group that precedes each RTF row: the cell gap, optional borders, and for each
// cell a background and its right edge.
void TOVKtortf::RowDefinition(const OpenTable& t, int row, std::string& out) {
    const OVKRecord& r = t.table->Record();
    out += "\\trowd\\trleft0\\trgaph";
    // The layout byte at offset 3 gives the \trgaph gap and the byte at offset 4 the border width,
    // both converted from pixels to twips.
    AppendNumber(out, Twips(r.U8(rec::table::kLayout + 3)));
    std::string border;
    const int width = r.U8(rec::table::kLayout + 4);
    if (width != 0) {
        const int b = Twips(width);
        // Borders over 75 twips become thick borders of half the width, capped at 75, e.g. 120
        // twips gives \brdrth\brdrw60. Thinner ones are single borders of their own width.
        border = b > 75 ? "\\brdrth\\brdrw" + std::to_string(b < 152 ? b / 2 : 75)
                        : "\\brdrs\\brdrw" + std::to_string(b);
        for (const char* side :
             {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"}) {
            out += side;
            out += border;
        }
        out += ' ';
    }
    for (int c = 0; c < t.columns; ++c) {
        const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(t.columns) +
                                static_cast<std::size_t>(c)) *
                               4;
        if (at + 4 <= t.backgrounds.size()) {
            const std::uint32_t v = le::U32(AsBytes(t.backgrounds), static_cast<std::int64_t>(at));
            // A top byte of 0 or 1 fills the cell with the low 24 bits at full shading; larger
            // values leave it unfilled.
            if ((v >> 24) <= 1) {
                out += "\\clcfpat";
                AppendNumber(out, ColourNumber(v & 0xFFFFFF));
                out += "\\clshdng10000";
            }
        }
        if (!border.empty())
            for (const char* side : {"\\clbrdrb", "\\clbrdrt", "\\clbrdrl", "\\clbrdrr"}) {
                out += side;
                out += border;
            }
        out += "\\cellx";
        AppendNumber(out, t.rightEdges[static_cast<std::size_t>(c)]);
    }
    out += ' ';
}

// Counts a cell end against the innermost table. \cell and \row are written only for the outermost
// table, so a nested table's text stays in the enclosing cell. The next paragraph opens its cell
// without \par.
void TOVKtortf::CellEnd(std::string& out) {
    if (m_tables.empty()) return;
    OpenTable& t = m_tables.back();
    const bool outermost = m_tables.size() == 1;
    const int cells = t.rows * t.columns;
    const int ended = cells - t.remaining; // index of the cell that ends here
    if (outermost) out += "\\cell ";
    m_firstParagraph = true;
    // E.g. with 2 rows of 3 columns, index 2 ends row 0 and defines row 1, and index 5 ends row 1
    // and the table is popped.
    if ((ended + 1) % t.columns == 0 && outermost) {
        out += "\\row ";
        if (t.remaining > 1) RowDefinition(t, (ended + 1) / t.columns, out);
    }
    if (t.remaining <= 1)
        m_tables.pop_back();
    else
        --t.remaining;
}

// Writes a comment object as a hidden annotation. When a CR falls within the decoded text's first
// 50 characters, the text before it is the author and the rest the body. Otherwise a default
// author is used and the whole text is the body. The author's first letter, upper-cased if an
// ASCII lower-case letter, becomes the annotation id.
void TOVKtortf::Comment(const TOVKoggetto& comment, std::string& out) {
    const std::string text = DecodeEntities(comment.DataBytes());
    const std::size_t cr = text.substr(0, 50).find('\r');
    std::string author = exporttext::kDefaultCommentAuthor;
    std::string_view body = text;
    if (cr != std::string::npos) {
        author = text.substr(0, cr);
        body = std::string_view(text).substr(cr + 1);
    }
    out += "\\v{\\*\\atnid ";
    if (!author.empty()) {
        const unsigned char first = static_cast<unsigned char>(author[0]);
        AppendText(out, std::string(1, static_cast<char>(first >= 'a' && first <= 'z' ? first - 32 : first)));
    }
    out += "}{\\*\\atnauthor ";
    AppendText(out, author);
    out += "}\\chatn {\\*\\annotation \\pard\\plain\\fs20 \\widctlpar{\\chatn }";
    for (unsigned char c : body) {
        if (c == '\r')
            out += "\\par \r\n";
        else if (c >= 32)
            AppendChar(out, c);
    }
    out += "}\\v0 ";
}

// Written last but placed first: fonts in order of first use with family and pitch from
// PitchAndFamily, then colours after the empty first entry. Red is the low byte, e.g. 0x0000FF
// gives \red255\green0\blue0.
void TOVKtortf::Header(std::string& out) {
    out += "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (std::size_t n = 0; n < m_fonts.size(); ++n) {
        out += "{\\f";
        AppendNumber(out, static_cast<std::int64_t>(n));
        const std::uint8_t pf = PitchAndFamily(m_fonts[n]);
        switch (pf & 0xF0) {
        case fontfamily::kRoman:
            out += "\\froman";
            break;
        case fontfamily::kSwiss:
            out += "\\fswiss";
            break;
        case fontfamily::kModern:
            out += "\\fmodern";
            break;
        case fontfamily::kScript:
            out += "\\fscript";
            break;
        case fontfamily::kDecorative:
            out += "\\fdecor";
            break;
        default:
            break;
        }
        out += pf & fontfamily::kVariablePitch ? "\\fprq2 " : "\\fprq1 ";
        AppendText(out, m_fonts[n]);
        out += ";}";
    }
    out += "}{\\colortbl;";
    for (std::uint32_t c : m_colours) {
        out += "\\red";
        AppendNumber(out, c & 0xFF);
        out += "\\green";
        AppendNumber(out, (c >> 8) & 0xFF);
        out += "\\blue";
        AppendNumber(out, (c >> 16) & 0xFF);
        out += ';';
    }
    out += '}';
}

bool TOVKtortf::ConvertStream(std::string_view data, std::string& destination) {
    // Fonts, styles, tables and paragraph state start afresh for each stream. Text before the
    // first paragraph tag uses style 0 and its font.
    m_fonts.clear();
    m_styles.clear();
    m_tables.clear();
    m_lastFontValid = false;
    m_listCounter = 1;
    m_firstParagraph = true;
    m_paragraph = TOVKParaStyle(StyleObject(0));
    m_paragraphFont = m_currentFont = m_paragraph.FontPart().Font();

    std::string body;
    body.reserve(data.size() + data.size() / 8);
    // The text runs from its first tag to the 0 byte after it.
    std::size_t p = std::min(data.find('<'), data.size());
    const std::size_t end = TextEnd(data, p);
    while (p < end) {
        // Plain text runs up to the next tag or entity.
        std::size_t q = p;
        while (q < end && data[q] != '<' && data[q] != '&') ++q;
        for (std::size_t i = p; i < q; ++i) AppendChar(body, static_cast<unsigned char>(data[i]));
        p = q;
        if (p >= end) break;
        if (data[p] == '&') {
            // Entities are decoded before escaping, so one standing for '{' still becomes \{.
            AppendChar(body, static_cast<unsigned char>(DecodeEntity(data, end, p)));
            continue;
        }
        const char tag = p + 1 < end ? data[p + 1] : '\0';
        switch (tag) {
        case 'Z':
            Paragraph(data, end, p, body);
            break;
        case 'Y':
            RunFont(data, end, p, body);
            break;
        case '$':
            Object(data, end, p, body);
            break;
        case '%':
            // "<%" returns to the paragraph font, writing only what differs from the last font
            // written.
            m_currentFont = m_paragraphFont;
            FontWords(m_currentFont, body);
            SkipPastClose(data, end, p);
            break;
        case 'T':
            p = std::min(p + 3, end);
            CellEnd(body);
            break;
        case 'D':
        case 'F':
        case 'R':
            SkipBlock(data, end, p);
            break;
        default:
            SkipPastClose(data, end, p);
            break;
        }
    }
    // Closes the last paragraph, since Paragraph writes \par only before later ones.
    body += "\\par \r\n";

    // The style sheet may name fonts and colours the body did not, so it comes before the header.
    std::string sheet = "{\\stylesheet";
    for (std::size_t k = 0; k < m_styles.size(); ++k) {
        // Entries are numbered from 1 in the order StyleNumber collected them, matching the \s
        // words in the body. The name comes from the base style's record.
        const TOVKParaStyle style(StyleObject(m_styles[k]));
        sheet += "{\\s";
        AppendNumber(sheet, static_cast<std::int64_t>(k + 1));
        sheet += " \\widctlpar ";
        FormatWords(style, false, sheet);
        AppendText(sheet, StyleRecordOf(style.Base()).Str(rec::style::kName, rec::style::kNameCapacity));
        sheet += ";}";
    }
    sheet += '}';

    std::string out;
    out.reserve(body.size() + sheet.size() + 512);
    Header(out);
    out += sheet;
    // A fragment gets no info group. A whole export adds the document's header texts and version,
    // the login name and the current local time.
    if (!Fragment()) {
        out += "{\\info";
        if (TOVKset* doc = LinkedOVKset()) {
            const auto group = [&out](const char* word, const std::string& text) {
                out += word;
                AppendText(out, text);
                out += '}';
            };
            group("{\\title ", doc->Header().Title());
            group("{\\author ", doc->Header().Author());
            group("{\\*\\copyright ", doc->Header().Rights());
            group("{\\*\\company ", doc->Header().Company());
            out += "{\\version";
            AppendNumber(out, doc->Version());
            out += '}';
        }
        out += "{\\operator ";
        AppendText(out, LoginName());
        out += "}";
        const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm t{};
        localtime_r(&now, &t);
        out += "{\\revtim\\yr" + std::to_string(t.tm_year + 1900) + "\\mo" + std::to_string(t.tm_mon + 1) +
               "\\dy" + std::to_string(t.tm_mday) + "\\hr" + std::to_string(t.tm_hour) + "\\min" +
               std::to_string(t.tm_min) + "}}\\widowctrl";
    }
    out += "\\paperw" + std::to_string(kPaperWidth) + "\\paperh" + std::to_string(kPaperHeight) + "\\margt" +
           std::to_string(kMargin) + "\\margb" + std::to_string(kMargin) + "\\margl" +
           std::to_string(kMargin) + "\\margr" + std::to_string(kMargin) + " ";
    out += body;
    out += '}';
    // The 0 terminator is part of the result; the exporters and ConvertPage remove it.
    out += '\0';
    destination += out;
    return true;
}

} // namespace morvell
