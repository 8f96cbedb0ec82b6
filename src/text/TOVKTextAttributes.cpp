/*
 * Serialises the selection of a text box that it reaches through a SelectionSource. WriteSelection
 * first runs Collect, which walks the selected characters and fills three deduplicated lists:
 * links, support objects and embedded object instances. It then writes those lists as
 * little-endian 32-bit counts and records, ahead of the paragraph stream that WriteRange produces.
 * WriteRtf and WritePlainText pass that paragraph stream and a SelectionContext to converters held
 * in function-local statics shared by every instance. When no converter is installed, they fall
 * back to the selection's bare characters. FontAtPosition reads the font and the link at the caret
 * or at either end of the selection.
 */
#include "text/TOVKTextAttributes.h"

#include "document/TOVKset.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "text/ParagraphOwner.h"
#include "text/TOVKparag.h"

#include <algorithm>

namespace morvell {

namespace {

using K = TOggettiHel;

// Each converter is an empty std::function until its setter assigns one; WriteRtf and
// WritePlainText test it for emptiness before calling it.
SelectionConverter& RtfConverter() {
    static SelectionConverter converter;
    return converter;
}
SelectionConverter& PlainConverter() {
    static SelectionConverter converter;
    return converter;
}

// Writes the value's two's-complement bits low byte first, so the output is little-endian on any
// host: 258 gives the bytes 02 01 00 00, and -1 gives FF FF FF FF.
void PutI32(std::string& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Calls f(paragraph, index, start, end) for each paragraph the selection touches. The first
// paragraph starts at from.character and the last ends at to.character, clipped to the paragraph
// length; paragraphs in between are taken whole. Example: from (1,3) to (2,5) over paragraphs of
// length 10 visits (1,3,10) and then (2,0,5). Nothing is visited when the start paragraph is out
// of range, and a to.paragraph past the list stops at the last paragraph.
template <class F> void ForEachSelected(const ParagraphList& list, TextPoint from, TextPoint to, F f) {
    const int count = static_cast<int>(list.size());
    if (from.paragraph < 0 || from.paragraph >= count) return;
    const int last = std::min(to.paragraph, count - 1);
    for (int p = from.paragraph; p <= last; ++p) {
        const TOVKparag& para = *list[static_cast<std::size_t>(p)];
        const int start = p == from.paragraph ? std::max(from.character, 0) : 0;
        const int end = p == to.paragraph ? std::min(to.character, para.Length()) : para.Length();
        f(para, p, start, end);
    }
}

// RTF of plain characters, for use until the exporter installs the real converter: every
// paragraph becomes one \par, bytes above 127 are written as \'hh in the ebook's code page.
std::string MinimalRtf(const std::string& plain) {
    // Bytes of 128 and above are written as two lowercase hex digits, so 0xE9 becomes \'e9.
    static const char* kHex = "0123456789abcdef";
    std::string out = "{\\rtf1\\ansi\\deff0 ";
    for (unsigned char c : plain) {
        if (c == '\n')
            out += "\\par\n";
        else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 128) {
            out += "\\'";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else
            out += static_cast<char>(c);
    }
    out += "}";
    return out;
}

} // namespace

// Replaces the converter for all instances; assigning an empty function brings back the MinimalRtf
// fallback.
void TOVKTextAttributes::SetRtfConverter(SelectionConverter converter) {
    RtfConverter() = std::move(converter);
}
void TOVKTextAttributes::SetPlainTextConverter(SelectionConverter converter) {
    PlainConverter() = std::move(converter);
}

// Each Position picks a TextPoint and a shift of -1, 0 or +1. The shifted index is clamped to
// 0..Length, so "before the caret" at a paragraph start reads character 0. Unknown positions, a
// missing source or a point outside the paragraph list answer -1 and leave link at kNoLink. The
// link is read only when the clamped index has a character record.
int TOVKTextAttributes::FontAtPosition(int position, TMyFont& font, std::uint32_t& link) const {
    link = kNoLink;
    if (!m_source) return -1;
    const ParagraphList& list = m_source->SourceParagraphs();
    TextPoint at;
    int shift = 0;
    switch (position) {
    case kBeforeCaret:
        at = m_source->SourceCaret();
        shift = -1;
        break;
    case kAtCaret:
        at = m_source->SourceCaret();
        break;
    case kAfterCaret:
        at = m_source->SourceCaret();
        shift = 1;
        break;
    case kBeforeSelectionStart:
        at = m_source->SourceSelectionStart();
        shift = -1;
        break;
    case kAtSelectionStart:
        at = m_source->SourceSelectionStart();
        break;
    case kAtSelectionEnd:
        at = m_source->SourceSelectionEnd();
        break;
    case kBeforeSelectionEnd:
        at = m_source->SourceSelectionEnd();
        shift = -1;
        break;
    default:
        return -1;
    }
    if (at.paragraph < 0 || at.paragraph >= static_cast<int>(list.size())) return -1;
    const TOVKparag& p = *list[static_cast<std::size_t>(at.paragraph)];
    const int c = std::clamp(at.character + shift, 0, p.Length());
    font = p.FontAt(c);
    if (c < static_cast<int>(p.Chars().size())) link = p.Chars()[static_cast<std::size_t>(c)].LinkRef;
    return at.paragraph;
}

// The unsigned reference is reinterpreted as signed for lookup. When the source has a page copy,
// only that copy is asked and the document is not consulted.
TOVKoggetto* TOVKTextAttributes::ResolveLink(std::uint32_t ref) const {
    if (ref == kNoLink) return nullptr;
    const auto r = static_cast<std::int32_t>(ref);
    if (TOVKtesto* text = m_source->SourceTextObject()) return text->ResolveLocal(r);
    TOVKset* doc = m_source->SourceDocument();
    return doc ? doc->ObjectByRef(r) : nullptr;
}

// Only internet links and special links are kept, each at most once. The find check ends cycles
// between special links, and depth bounds a chain of targets to kMaxLinkDepth levels.
void TOVKTextAttributes::AddLink(TOVKoggetto* link, int depth) {
    if (!link || depth > kMaxLinkDepth) return;
    if (link->Kind() != K::internetLink && link->Kind() != K::speclink) return;
    if (std::find(m_links.begin(), m_links.end(), link) != m_links.end()) return;
    m_links.push_back(link);
    // A special link carries its target along, so the pasted copy still leads somewhere.
    if (link->Kind() == K::speclink)
        AddLink(link->Resolve(link->Record().I32(rec::speclink::kTarget)), depth + 1);
}

void TOVKTextAttributes::AddSupport(TOVKoggetto* object) {
    if (!object) return;
    if (std::find(m_support.begin(), m_support.end(), object) != m_support.end()) return;
    m_support.push_back(object);
}

// Indices outside 0..0xFFFFFF are ignored, and so is every index when there is no document.
void TOVKTextAttributes::AddPicture(std::int32_t index) {
    TOVKset* doc = m_source->SourceDocument();
    if (!doc || index < 0 || index > 0xFFFFFF) return;
    AddSupport(doc->Object(K::immagine, index));
}

// Rebuilds all three lists for the current selection. Mode 0 also gathers each touched paragraph's
// style and the pictures and shown objects of selected objects; links are followed in every mode.
// Instances are first gathered without duplicates and then inspected by kind, so an object
// contributes once however many characters carry it.
void TOVKTextAttributes::Collect(int mode) {
    m_links.clear();
    m_support.clear();
    m_instances.clear();
    TOVKset* doc = m_source->SourceDocument();
    ForEachSelected(m_source->SourceParagraphs(), m_source->SourceSelectionStart(),
                    m_source->SourceSelectionEnd(), [&](const TOVKparag& para, int, int start, int end) {
                        if (mode == 0 && doc) AddSupport(doc->Object(K::stileParagrafo, para.StyleIndex()));
                        const auto& chars = para.Chars();
                        // The chars.size() bound keeps the loop inside the records even if end
                        // exceeds them.
                        for (int i = start; i < end && i < static_cast<int>(chars.size()); ++i) {
                            const TCharInfo& ci = chars[static_cast<std::size_t>(i)];
                            if (ci.LinkRef != kNoLink) AddLink(ResolveLink(ci.LinkRef), 0);
                            TOVKoggetto* object = para.ObjectAt(i);
                            if (!object) continue;
                            if (std::find(m_instances.begin(), m_instances.end(), object) ==
                                m_instances.end())
                                m_instances.push_back(object);
                        }
                    });
    // Pictures add up to three images (mode 0 only) plus the link of a floating picture. Tables
    // always add their shown object. Buttons add their shown object in mode 0 and their link
    // always. Data objects add their shown object in mode 0.
    for (TOVKoggetto* object : m_instances) {
        const OVKRecord& r = object->Record();
        switch (object->Kind()) {
        case K::immagineNew:
            if (mode == 0) {
                AddPicture(r.I32(rec::picture::kImage));
                AddPicture(r.I32(rec::picture::kRollover));
                AddPicture(r.I32(rec::picture::kExtraImage));
            }
            if (object->IsFloating()) AddLink(object->Resolve(r.I32(rec::picture::kFloatingLink)), 0);
            break;
        case K::tabellaHtml:
            AddSupport(object->ShownObject());
            break;
        case K::bottoneCGI:
            if (mode == 0) AddSupport(object->ShownObject());
            AddLink(object->Resolve(r.I32(rec::button::kLink)), 0);
            break;
        case K::dbloc:
            if (mode == 0) AddSupport(object->Resolve(r.I32(rec::data::kShownObject)));
            break;
        default:
            break;
        }
    }
}

// The output is: version; the link count, then for each link its kind, its reference (local when
// set, else document) and its record; the support count, then for each its kind and record; the
// instance count, then for each its kind, control number and record; the paragraph count; and the
// paragraph stream. m_mode is stored before any check, so Mode() reports the last request even
// when nothing is written.
TOVKoggetto* TOVKTextAttributes::WriteSelection(std::string& out, int mode) {
    m_mode = mode;
    if (!m_source) return nullptr;
    const TextPoint from = m_source->SourceSelectionStart();
    const TextPoint to = m_source->SourceSelectionEnd();
    // A negative paragraph leaves out untouched, and the three lists keep what the previous call
    // collected.
    if (from.paragraph < 0 || to.paragraph < 0) return nullptr;
    Collect(mode);

    PutI32(out, kFormatVersion);
    PutI32(out, static_cast<std::int32_t>(m_links.size()));
    for (TOVKoggetto* link : m_links) {
        PutI32(out, static_cast<std::int32_t>(link->Kind()));
        PutI32(out, link->LocalReference() != -1 ? link->LocalReference() : link->Reference());
        link->WriteToStream(out);
    }
    PutI32(out, static_cast<std::int32_t>(m_support.size()));
    for (TOVKoggetto* object : m_support) {
        PutI32(out, static_cast<std::int32_t>(object->Kind()));
        object->WriteToStream(out);
    }
    PutI32(out, static_cast<std::int32_t>(m_instances.size()));
    TOVKoggetto* picture = nullptr;
    for (TOVKoggetto* object : m_instances) {
        PutI32(out, static_cast<std::int32_t>(object->Kind()));
        PutI32(out, object->ControlNumber());
        object->WriteToStream(out);
        if (!picture && object->Kind() == K::immagineNew) picture = object->ShownObject();
    }
    // The count is inclusive: a selection from paragraph 2 to paragraph 4 writes 3.
    PutI32(out, to.paragraph - from.paragraph + 1);
    // The paragraph stream ends with its own 0 byte, which closes the format.
    WriteRange(out, m_source->SourceParagraphs(), from, to, mode == 0 ? 0 : 1);
    return picture;
}

// Always written in mode 0, so table cells are part of the stream that converters see.
std::string TOVKTextAttributes::SelectionStream() const {
    std::string out;
    if (m_source)
        WriteRange(out, m_source->SourceParagraphs(), m_source->SourceSelectionStart(),
                   m_source->SourceSelectionEnd(), 0);
    return out;
}

// Paragraphs are joined with '\n' and no newline follows the last one, so a selection within one
// paragraph gives no newline at all.
std::string TOVKTextAttributes::PlainCharacters() const {
    std::string out;
    if (!m_source) return out;
    bool first = true;
    ForEachSelected(m_source->SourceParagraphs(), m_source->SourceSelectionStart(),
                    m_source->SourceSelectionEnd(), [&](const TOVKparag& para, int, int start, int end) {
                        if (!first) out += '\n';
                        first = false;
                        for (int i = start; i < end; ++i)
                            // An embedded object's place holds a space that is not text.
                            if (!para.ObjectAt(i)) out += para.Text()[static_cast<std::size_t>(i)];
                    });
    return out;
}

// Scans every paragraph's object list in order; the first entry with a matching identifier and a
// non-null object wins.
TOVKoggetto* SelectionSource::SourceObject(std::int32_t identifier) const {
    for (const auto& para : SourceParagraphs())
        for (const EmbeddedObject& e : para->Objects())
            if (e.object && e.identifier == identifier) return e.object;
    return nullptr;
}

SelectionContext TOVKTextAttributes::Context() const {
    SelectionContext context;
    if (!m_source) return context;
    context.document = m_source->SourceDocument();
    context.text = m_source->SourceTextObject();
    const SelectionSource* source = m_source;
    // The lambda keeps the source pointer, so findObject is usable only while that source lives.
    context.findObject = [source](std::int32_t identifier) { return source->SourceObject(identifier); };
    return context;
}

std::string TOVKTextAttributes::WriteRtf() const {
    // The converter is called even for an empty selection; what it makes of that is up to the
    // converter.
    if (RtfConverter()) return RtfConverter()(SelectionStream(), Context());
    return MinimalRtf(PlainCharacters());
}

std::string TOVKTextAttributes::WritePlainText() const {
    if (PlainConverter()) return PlainConverter()(SelectionStream(), Context());
    return PlainCharacters();
}

} // namespace morvell
