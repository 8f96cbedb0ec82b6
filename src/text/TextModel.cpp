/*
 * Hands reading, layout, drawing and storing of a page text to the PageText it holds, and keeps
 * the settings and selection that paragraphs ask their owner for. Objects that reading hands back
 * unplaced are kept as free objects for StoredText to write with the body.
 */
#include "text/TextModel.h"

#include "device/Canvas.h"

#include <algorithm>

namespace morvell {

TextModel::TextModel(TOVKset* document, Measurer* measurer) : m_document(document), m_cache(measurer) {}

TextModel::~TextModel() {
    // Paragraphs tell their owner about their objects when they go: do it while it exists.
    m_text.Clear();
}

TOVKoggetto* TextModel::FindPageObject(std::int32_t identifier) {
    auto it = m_pageObjects.find(identifier);
    return it == m_pageObjects.end() ? nullptr : it->second;
}

// Zoom is in tenths: 30 becomes 20 and 2 becomes 5.
void TextModel::SetZoom(int zoom) { m_zoom = std::clamp(zoom, 5, 20); }

void TextModel::Load(std::string_view body, std::string_view header, std::string_view footer,
                     bool keepTables) {
    // Cleared first so a second Load keeps nothing of the previous text.
    m_text.Clear();
    m_freeObjects.clear();
    ClearSelection();
    m_text.Load(*this, body, header, footer, keepTables, [this](TOVKoggetto& object, std::int32_t id) {
        m_freeObjects.push_back(EmbeddedObject{&object, id, std::nullopt});
    });
}

int TextModel::LayOut() {
    // The widest line starts at the layout width, and layout may raise it through SetWidestLine.
    m_widest = m_width;
    return m_text.LayOut(*this);
}

void TextModel::Draw(Canvas& canvas, std::optional<CanvasRect> area) {
    m_text.Draw(canvas, std::max(m_width, m_widest), area);
}

void TextModel::Select(TextPoint from, TextPoint to) {
    // Stored in order, so a backward drag still has start before end; equal points show no
    // selection.
    m_selectionStart = std::min(from, to);
    m_selectionEnd = std::max(from, to);
}

std::string TextModel::StoredText() {
    std::string out;
    WriteText(out, *this, m_text.Paragraphs(), m_freeObjects);
    return out;
}

} // namespace morvell
