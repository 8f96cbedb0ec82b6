/*
 * Turns a paragraph stream into plain text in one pass: ordinary characters are copied, entities
 * decoded, and tags handled by their second character. Paragraph tags add CR LF between
 * paragraphs, and cell-end tags add a tab or a row-ending CR LF. Object tags, resolved through the
 * base class, add reference markers, and D, F and R blocks are dropped. A stack of open tables
 * follows nesting, so cell ends count against the innermost table and paragraph breaks inside
 * tables are left out.
 */
#include "export/TOVKtoTxt.h"

#include "export/ExportTexts.h"
#include "export/StreamScan.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "platform/AsciiText.h"
#include "text/ParagraphStream.h"

#include <algorithm>
#include <vector>

namespace morvell {

namespace {

using namespace streamscan;

// One entry per open table on the nesting stack; `cells` minus `remaining` is the index of the
// next cell to end.
struct OpenTable {
    int columns = 1;
    int cells = 0;     // rows x columns
    int remaining = 0; // cells not yet ended
};

// Marker text for the sub-kinds written with an 8-digit hex reference. Any other gives nullptr,
// including 27, which the caller writes with its data bytes instead.
const char* ReferenceMarker(int subKind) {
    switch (subKind) {
    case 21:
        return exporttext::kRefImage;
    case 22:
        return exporttext::kRefLink;
    case 23:
        return exporttext::kRefPage;
    case 24:
        return exporttext::kRefObject;
    case 25:
        return exporttext::kRefWidth;
    case 26:
        return exporttext::kRefHeight;
    case 28:
        return exporttext::kRefData;
    default:
        return nullptr;
    }
}

} // namespace

bool TOVKtoTxt::ConvertStream(std::string_view data, std::string& out) {
    const std::size_t first = data.find('<');
    // Nothing is appended then, not even the 0 byte.
    if (first == std::string_view::npos) return false;
    // The text runs from its first tag to the 0 byte after it.
    const std::size_t end = TextEnd(data, first);
    std::vector<OpenTable> tables;
    bool firstParagraph = true;
    std::size_t p = first;
    while (p < end) {
        const char c = data[p];
        if (c == '&') {
            // "&#0;" would end the text early wherever it is pasted.
            if (const char decoded = paragraphstream::DecodeEntity(data, end, p); decoded != '\0')
                out += decoded;
            continue;
        }
        if (c != '<') {
            out += c;
            ++p;
            continue;
        }
        const char tag = p + 1 < end ? data[p + 1] : '\0';
        switch (tag) {
        case 'Z':
            // The first paragraph of the text, and of each table cell, opens without a break.
            // Inside a table paragraphs are joined, since cell ends supply the tab or CR LF.
            if (firstParagraph)
                firstParagraph = false;
            else if (tables.empty())
                out += "\r\n";
            SkipPastClose(data, end, p);
            break;
        case 'D':
        case 'F':
        case 'R':
            SkipBlock(data, end, p);
            break;
        case '$': {
            std::uint32_t reference = 0;
            if (!ReadReference(data, end, p, reference)) break;
            TOVKoggetto* object = Resolve(reference);
            if (!object) break;
            if (object->Kind() == TOggettiHel::tabellaHtml) {
                const OVKRecord& r = object->Record();
                const int rows = r.U8(rec::table::kRows);
                const int columns = std::min<int>(r.U8(rec::table::kColumns), rec::table::kMaxColumns);
                // A table without cells, or whose cells are not in the stream, ends no cell.
                if (rows * columns == 0 || data.substr(p, 3) == "<@>") break;
                // Entering an outermost table resets the flag, so the paragraph opening its first
                // cell adds no break.
                if (tables.empty()) firstParagraph = true;
                tables.push_back({columns, rows * columns, rows * columns});
            } else if (object->Kind() == TOggettiHel::shortObj) {
                const OVKRecord& r = object->Record();
                const int subKind = r.U8(4);
                if (const char* marker = ReferenceMarker(subKind)) {
                    out += marker;
                    AppendHex(out, static_cast<std::uint32_t>(r.I32(rec::marker::kReference)), 8);
                } else if (subKind == 27) {
                    out += exporttext::kRefFile;
                    out += object->DataBytes();
                    out += exporttext::kRefFileEnd;
                }
            }
            break;
        }
        case 'T': {
            // A cell-end tag is taken as three characters, without looking for a '>'.
            p = std::min(p + 3, end);
            if (tables.empty()) break;
            OpenTable& t = tables.back();
            firstParagraph = true;
            const int ended = t.cells - t.remaining; // index of the cell that ends here
            // E.g. with 3 columns, cells 0 and 1 end with a tab and cell 2 ends the row with CR
            // LF.
            out += (ended + 1) % t.columns != 0 ? "\t" : "\r\n";
            // The last cell pops the table, so later cell ends count against the enclosing one.
            if (t.remaining <= 1)
                tables.pop_back();
            else
                --t.remaining;
            break;
        }
        default:
            // "<Y", "<%" and any other tag.
            SkipPastClose(data, end, p);
            break;
        }
    }
    out += '\0';
    return true;
}

} // namespace morvell
