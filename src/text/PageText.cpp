/*
 * Holds the paragraph list of one text. Load fills it from a page's streams, LayOut stacks the
 * paragraphs from top to bottom, and Draw paints those an area meets. Header paragraphs come
 * first, then the body, then the footer, and the two counts tell where the body starts and ends.
 */
#include "text/PageText.h"

#include "text/LineLayout.h"
#include "text/ParagraphOwner.h"
#include "text/TOVKparag.h"

namespace morvell {

void PageText::Load(ParagraphOwner& owner, std::string_view body, std::string_view header,
                    std::string_view footer, bool keepTables, const FreeObjectSink& onFreeObject) {
    Clear();
    TextStream bodyStream(body);
    // The holders sit at the start of the body and are consumed here, so the body read below
    // starts after them.
    ReadObjectHolders(bodyStream, owner, onFreeObject);
    auto append = [this](ParagraphList&& list) {
        const int n = static_cast<int>(list.size());
        for (auto& p : list) m_paragraphs.push_back(std::move(p));
        return n;
    };
    if (!header.empty()) {
        TextStream s(header);
        m_headerCount = append(ReadParagraphs(owner, s, TOVKparag::kHeader, keepTables));
    }
    append(ReadParagraphs(owner, bodyStream, TOVKparag::kBody, keepTables));
    if (!footer.empty()) {
        TextStream s(footer);
        m_footerCount = append(ReadParagraphs(owner, s, TOVKparag::kFooter, keepTables));
    }
}

void PageText::Clear() {
    m_paragraphs.clear();
    m_headerCount = m_footerCount = 0;
}

int PageText::LayOut(ParagraphOwner& owner) {
    if (m_paragraphs.empty()) return 0;
    LineLayout::Number(m_paragraphs);
    // A cell keeps the top its first paragraph already has. Each LayOut returns the next
    // paragraph's top, so the value left after the loop is the content height.
    int top = owner.IsTableCell() ? m_paragraphs.front()->Top()
                                  : LineLayout::FirstTop(*m_paragraphs.front(), owner.Document());
    for (auto& p : m_paragraphs) top = LineLayout::LayOut(*p, top);
    return top;
}

void PageText::Draw(Canvas& canvas, int bandWidth, std::optional<CanvasRect> area) {
    // Only the paragraphs the area meets are numbered and drawn: a paint of a window over a
    // long page costs little more than what it shows.
    LineLayout::DrawArea(m_paragraphs, bandWidth, area, canvas);
}

} // namespace morvell
