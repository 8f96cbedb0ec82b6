#pragma once
// The printer-side copy of a page: its text box, paragraphs and embedded objects laid out again
// with the printer's fonts and resolution (through the same paragraph, line and table layout
// as the screen), then cut into sheet-high slices and drawn slice by slice onto sheets.

#include "device/Canvas.h"
#include "objects/PageTextBox.h"
#include "objects/Visual.h"
#include "print/Pagination.h"
#include "print/PrintMetrics.h"
#include "text/TextModel.h"
#include "visual/TableGeometry.h"
#include "visual/TextCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvell {

class TOVKpageP;
class TOVKset;
class TOVKtesto;

struct PrintOptions {
    bool textAsBlack = false;     // every text colour prints black
    bool pageBackground = false;  // fill each sheet with the page's background
    bool tableBackgrounds = true; // fill table cells with their colour or picture
    int imageScale = kDefaultImageScale;
};

// The print twin of a text box: the page's own box, or one cell of a table.
class TOVKboxP : public TextCell {
public:
    TOVKboxP(TOVKpageP& page, int depth);
    TOVKoggetto* FindPageObject(std::int32_t identifier) override;
    void PlaceObject(TOVKoggetto& object, int x, int y, bool selected) override;
    int BulletOffset() const override;
    int Depth() const { return m_depth; }

    // Draws every paragraph of the box onto `canvas` (box coordinates), with the objects they
    // embed.
    void PrintAll(Canvas& canvas);
    // Draws one paragraph and its objects.
    void PrintParagraph(int index, Canvas& canvas);

private:
    TOVKpageP& m_page;
    int m_depth;
    Canvas* m_canvas = nullptr; // while a paragraph is drawn: where its objects go
};

// The print twin of an embedded object.
class TPrintual : public Visual {
public:
    TPrintual(TOVKoggetto& object, TOVKpageP& page, int number);
    ~TPrintual() override;
    TOVKoggetto& Object() const { return m_object; }
    bool HiddenInMode(bool) const override { return false; }
    void Place(int x, int y) override {
        m_x = x;
        m_y = y;
    }
    void Show() override {}
    void Hide() override {}
    int Number() const override { return m_number; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Draws the object with its top-left corner at (x, y) of `canvas`.
    virtual void Print(Canvas& canvas, int x, int y) = 0;

protected:
    TOVKoggetto& m_object;
    TOVKpageP& m_page;
    int m_number;
    int m_x = 0, m_y = 0;
    int m_width = 105, m_height = 105;
};

class TMyyImageP : public TPrintual {
public:
    using TPrintual::TPrintual;
    VisualSize SetAvailableWidth(int width) override;
    void Print(Canvas& canvas, int x, int y) override;
};

// Keeps the room of an object that has nothing to print (form fields, media, markers).
class TMyyRectangleP : public TPrintual {
public:
    using TPrintual::TPrintual;
    VisualSize SetAvailableWidth(int) override { return {m_width, m_height}; }
    void Print(Canvas&, int, int) override {}
};

class TMyyTableP : public TPrintual {
public:
    TMyyTableP(TOVKoggetto& table, TOVKpageP& page, int number);
    ~TMyyTableP() override;
    VisualSize SetAvailableWidth(int width) override;
    bool ReadCells(TextStream& stream, ParagraphOwner& box) override;
    bool WriteCells(std::string& out) const override;
    void Print(Canvas& canvas, int x, int y) override;
    TOVKboxP* Cell(int row, int column) const;
    int Rows() const { return m_cells.empty() ? 0 : m_shape.rows; }
    int Columns() const { return m_cells.empty() ? 0 : m_shape.columns; }

private:
    void LayOut(int tableWidth);

    TableSpec m_shape;
    std::vector<std::unique_ptr<TOVKboxP>> m_cells;
    std::vector<std::uint32_t> m_fills;
    int m_acquired = 0;
    int m_lastAvailable = -1;
    int m_tableWidth = 0;
};

class TOVKpageP : public PageHost, private VisualFactory, private TextBoxFactory {
public:
    // `measurer` measures fonts at the printer's resolution; both it and the document must
    // outlive the driver.
    TOVKpageP(TOVKset& document, Measurer& measurer, const PrintMetrics& metrics, PrintOptions options);
    ~TOVKpageP() override;
    TOVKpageP(const TOVKpageP&) = delete;
    TOVKpageP& operator=(const TOVKpageP&) = delete;

    // Builds the print tree of `page` from a private display copy, lays it out for the
    // printable width and cuts it into slices. False for an object that is not a text page.
    bool Prepare(TOVKoggetto& page);

    const PaginationResult& Slices() const { return m_slices; }
    TOVKboxP* Root() const { return m_root.get(); }
    // Draws slice `n` onto `sheet` (sheet coordinates, the printable area clipped): the
    // page background first when the options ask for it.
    void PrintSheet(int n, Canvas& sheet);

    // The links to pages of this ebook that slice `n` shows, with their areas in sheet
    // pixels (text of the page's own box; links inside table cells are not looked at).
    struct PageLink {
        CanvasRect area;
        int targetPage = -1;
    };
    std::vector<PageLink> LinksOnSheet(int n) const;

    TOVKset& Document() const { return m_document; }
    Measurer& Measure() const { return m_measurer; }
    const PrintMetrics& Metrics() const { return m_metrics; }
    const PrintOptions& Options() const { return m_options; }
    // The object an object tag names, handed out once.
    TOVKoggetto* Claim(std::int32_t identifier);
    // Fills `rect` (canvas coordinates) with a colour-or-picture: the picture tiled from
    // (originX, originY) in steps of its stored size, the colour first when it shows through.
    void FillBackground(Canvas& canvas, const CanvasRect& rect, TOVKoggetto* picture, std::uint32_t colour,
                        int originX, int originY);
    // A picture drawn by a twin: where it went, in root box coordinates.
    void NotePicture(Canvas& canvas, int x, int y, int width, int height);

private:
    Visual* MakeVisual(TOVKoggetto& object, PageHost* pageView) override;
    void DestroyVisual(Visual* visual) override;
    Printual* MakePrintual(TOVKoggetto&, TPrintOwner*) override { return nullptr; }
    Visual* MakeTextBox(TOVKtesto& copy, PageHost* pageView, const TextBoxBackground& background) override;
    void DestroyTextBox(Visual*) override {}
    void AddHeaderFooterFloating(PageHost*, TOVKoggetto&) override {}
    void ReadTexts(Visual* box, TOVKtesto& copy, std::vector<std::unique_ptr<TOVKoggetto>> objects) override;
    void Paginate();

    TOVKset& m_document;
    Measurer& m_measurer;
    PrintMetrics m_metrics;
    PrintOptions m_options;
    std::unique_ptr<TOVKtesto> m_copy;
    std::unique_ptr<TOVKboxP> m_root;
    TextBoxBackground m_background;
    PageObjects m_objects;
    std::vector<std::unique_ptr<TPrintual>> m_twins;
    int m_nextNumber = 0;
    class RootVisual;
    std::unique_ptr<RootVisual> m_rootVisual;
    PaginationResult m_slices;
    // While the placing pass runs: the pictures drawn, in root box coordinates.
    std::vector<PrintBand::Extent>* m_notedPictures = nullptr;
};

// Converts a paragraph's screen lengths (margins, indents, spacing, a fixed line height) to
// printer pixels.
void ConvertParagraphLengths(TOVKparag& paragraph, const PrintMetrics& metrics);

} // namespace morvell
