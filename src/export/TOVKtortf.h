#pragma once
// RTF of a paragraph stream, so that word processors receive copied text with its fonts,
// colours, paragraph formats, lists and tables. The body is produced first (it collects the
// fonts, colours and styles it uses), then the style sheet, then the header with the font and
// colour tables.

#include "export/TOVKconv.h"
#include "objects/TMyFont.h"
#include "objects/TOVKParaStyle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace morvell {

class TOVKtortf : public TOVKconv {
public:
    // Page geometry in twips: A4 with margins of 2.5 cm.
    static constexpr int kPaperWidth = 11905;
    static constexpr int kPaperHeight = 16837;
    static constexpr int kMargin = 1417;

    // Called for each picture of the text with the RTF written so far; what it appends goes into
    // the body. Without a hook pictures leave nothing.
    using PictureHook = std::function<void(TOVKoggetto& picture, TOVKset* document, std::string& out)>;

    TOVKtortf();

    // Appends the header, the body, "}" and one 0 byte. Clears the font table and the style list
    // first; colours an earlier conversion added stay in the colour table.
    bool ConvertStream(std::string_view source, std::string& destination) override;

    void SetPictureHook(PictureHook hook) { m_pictureHook = std::move(hook); }

    const std::vector<std::string>& FontTable() const { return m_fonts; }
    const std::vector<std::uint32_t>& ColourTable() const { return m_colours; }
    const std::vector<std::int32_t>& StyleList() const { return m_styles; }

private:
    struct OpenTable {
        TOVKoggetto* table = nullptr;
        int rows = 0;
        int columns = 1;
        int remaining = 0;           // cells not yet ended
        std::vector<int> rightEdges; // twips, one per column
        std::string backgrounds;     // the table's data block: one uint32 per cell
    };

    int FontNumber(const std::string& name);
    int ColourNumber(std::uint32_t colour);
    int StyleNumber(std::int32_t style);
    void FormatWords(const TOVKParaStyle& style, bool listText, std::string& out);
    void FontWords(const TMyFont& font, std::string& out);
    void Paragraph(std::string_view data, std::size_t end, std::size_t& p, std::string& out);
    void RunFont(std::string_view data, std::size_t end, std::size_t& p, std::string& out);
    void Object(std::string_view data, std::size_t end, std::size_t& p, std::string& out);
    void OpenTableObject(TOVKoggetto& table, std::string& out);
    void RowDefinition(const OpenTable& table, int row, std::string& out);
    void CellEnd(std::string& out);
    void Comment(const TOVKoggetto& comment, std::string& out);
    void Header(std::string& out);
    const TOVKoggetto* StyleObject(std::int32_t index) const;

    std::vector<std::string> m_fonts;
    std::vector<std::uint32_t> m_colours;
    std::vector<std::int32_t> m_styles;
    TMyFont m_lastFont;
    bool m_lastFontValid = false;
    int m_listCounter = 1;
    PictureHook m_pictureHook;

    // State of a conversion.
    TOVKParaStyle m_paragraph;
    TMyFont m_paragraphFont;
    TMyFont m_currentFont;
    bool m_firstParagraph = true;
    std::vector<OpenTable> m_tables;
    int m_tableLeft = 0; // twips, of the paragraph that holds the outermost table
    int m_tableRight = 0;
};

} // namespace morvell
