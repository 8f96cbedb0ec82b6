#pragma once
// The paragraphs of a text: read from a page's streams, laid out and drawn. The reader's text
// box and the window-less TextModel (tests, ovktool, benchmarks, fuzzing) both hold their text
// in one of these, so every program loads, lays out and draws a text by the same code.

#include "device/Canvas.h"
#include "text/ParagraphStream.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace morvell {

class ParagraphOwner;
class TOVKoggetto;

class PageText {
public:
    using FreeObjectSink = std::function<void(TOVKoggetto& object, std::int32_t identifier)>;

    PageText() = default;
    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;

    // Reads a page text for `owner`: the object holders at the start of the body (each object
    // handed to `onFreeObject`), then header (kind 1), body (kind 0) and footer (kind 2)
    // paragraphs. Empty header or footer streams add nothing. What was there goes first.
    void Load(ParagraphOwner& owner, std::string_view body, std::string_view header, std::string_view footer,
              bool keepTables, const FreeObjectSink& onFreeObject);
    // Lets the paragraphs go; they tell their owner about their objects as they do, so an
    // owner calls this while it still exists.
    void Clear();

    // Lays out every paragraph for the owner's layout width: a page box from the first top, a
    // cell box from the first paragraph's own top. Returns the content height (the next top
    // of the last paragraph); 0 without paragraphs.
    int LayOut(ParagraphOwner& owner);
    // Draws the paragraphs whose band, `bandWidth` wide, meets `area` (all without one).
    void Draw(Canvas& canvas, int bandWidth, std::optional<CanvasRect> area = std::nullopt);

    ParagraphList& Paragraphs() { return m_paragraphs; }
    const ParagraphList& Paragraphs() const { return m_paragraphs; }
    int HeaderCount() const { return m_headerCount; }
    int FooterCount() const { return m_footerCount; }

private:
    ParagraphList m_paragraphs;
    int m_headerCount = 0;
    int m_footerCount = 0;
};

} // namespace morvell
