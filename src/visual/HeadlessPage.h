#pragma once
// A page shown without windows: the display copy of a page with its text in a TextModel, the
// tables of its text with their cells, and its pictures with their zones, laid out for a view
// of a given size. The command-line tool asks it where the tables are and what lies under a
// point; tests use it to check the table and picture rules end to end.

#include "objects/PageTextBox.h"
#include "objects/Visual.h"
#include "text/TextModel.h"
#include "visual/ImageGeometry.h"
#include "visual/TableGeometry.h"
#include "visual/TextCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvell {

class HeadlessPage;
class Measurer;
class TOVKset;
class TOVKtesto;

// The text of one cell: a text box of its own that finds the page's objects through the page.
class HeadlessCell : public TextCell {
public:
    HeadlessCell(HeadlessPage& page, int depth);
    TOVKoggetto* FindPageObject(std::int32_t identifier) override;
    int Depth() const { return m_depth; }

private:
    HeadlessPage& m_page;
    int m_depth;
};

class HeadlessControl : public Visual {
public:
    HeadlessControl(TOVKoggetto& object, HeadlessPage& page, int number);
    ~HeadlessControl() override;
    TOVKoggetto& Object() const { return m_object; }
    bool HiddenInMode(bool) const override { return false; }
    void Place(int x, int y) override {
        m_x = x;
        m_y = y;
    }
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    int Number() const override { return m_number; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Shown() const { return m_shown; }

protected:
    TOVKoggetto& m_object;
    HeadlessPage& m_page;
    int m_number;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_shown = false;
};

// A form element or button: it takes no room, but as the object's control it keeps the
// object in the text, where the form rules look for it.
class HeadlessFormElement : public HeadlessControl {
public:
    using HeadlessControl::HeadlessControl;
    VisualSize SetAvailableWidth(int) override { return {0, 0}; }
};

class HeadlessTable : public HeadlessControl {
public:
    HeadlessTable(TOVKoggetto& table, HeadlessPage& page, int number);
    ~HeadlessTable() override;
    VisualSize SetAvailableWidth(int width) override;
    bool ReadCells(TextStream& stream, ParagraphOwner& box) override;
    bool WriteCells(std::string& out) const override;

    const TableSpec& Shape() const { return m_shape; }
    bool Loaded() const { return m_lastAvailable != -1; }
    int Rows() const { return m_cells.empty() ? 0 : m_shape.rows; }
    int Columns() const { return m_cells.empty() ? 0 : m_shape.columns; }
    HeadlessCell* Cell(int row, int column) const;
    const TableLayoutResult& LastLayout() const { return m_layout; }
    int TableWidth() const { return m_tableWidth; }
    // Runs the layout for table width `tableWidth`.
    void LayOut(int tableWidth);

private:
    TableSpec m_shape;
    std::vector<std::unique_ptr<HeadlessCell>> m_cells;
    int m_acquired = 0;
    int m_lastAvailable = -1;
    int m_tableWidth = 0;
    TableLayoutResult m_layout;
};

class HeadlessImage : public HeadlessControl {
public:
    HeadlessImage(TOVKoggetto& picture, HeadlessPage& page, int number);
    VisualSize SetAvailableWidth(int width) override;
    bool Floating() const;
    const std::vector<ZoneEntry>& Zones() const { return m_zones; }
    // Places a floating picture in a view of the given client size.
    void PlaceFloating(int clientWidth, int clientHeight);

private:
    std::vector<ZoneEntry> m_zones;
};

// What lies under a point of the view.
struct HitResult {
    std::string control = "none"; // "text", "image", "zone", "table" or "none"
    std::optional<std::int32_t> ref;
    std::optional<int> zone;
    TOVKoggetto* link = nullptr;
    std::uint32_t linkReference = 0xFFFFFFFFu;
    std::string cursor = "default";
};

class HeadlessPage : public PageHost, private VisualFactory, private TextBoxFactory {
public:
    HeadlessPage(TOVKset& document, Measurer& measurer, int clientWidth, int clientHeight);
    ~HeadlessPage() override;
    HeadlessPage(const HeadlessPage&) = delete;
    HeadlessPage& operator=(const HeadlessPage&) = delete;

    // Makes the display copy of `page`, its controls and text, and lays it out.
    bool Show(TOVKoggetto& page);

    TextModel& Body() { return *m_body; }
    TOVKtesto* Copy() const { return m_copy.get(); }
    TOVKset& Document() const { return m_document; }
    Measurer& Measure() const { return m_measurer; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

    // The tables of the body text in stream order (nested tables not included).
    std::vector<HeadlessTable*> BodyTables() const;
    HitResult Hit(int x, int y);
    // The object a link reference of the page's text names.
    TOVKoggetto* ResolveLink(std::uint32_t reference) const;

    // The object an object tag names, handed out once.
    TOVKoggetto* Claim(std::int32_t identifier);

private:
    Visual* MakeVisual(TOVKoggetto& object, PageHost* pageView) override;
    void DestroyVisual(Visual* visual) override;
    Printual* MakePrintual(TOVKoggetto&, TPrintOwner*) override { return nullptr; }
    Visual* MakeTextBox(TOVKtesto& copy, PageHost* pageView, const TextBoxBackground& background) override;
    void DestroyTextBox(Visual*) override {}
    void AddHeaderFooterFloating(PageHost*, TOVKoggetto&) override {}
    void ReadTexts(Visual* box, TOVKtesto& copy, std::vector<std::unique_ptr<TOVKoggetto>> objects) override;

    bool HitTable(HeadlessTable& table, int x, int y, HitResult& result);
    bool HitImage(HeadlessImage& image, int x, int y, HitResult& result);
    bool HitText(TextModel& text, int x, int y, HitResult& result);
    // Lays the text out and lets drawing place the inline controls.
    void LayOut();
    void SetLink(HitResult& result, std::uint32_t reference);

    TOVKset& m_document;
    Measurer& m_measurer;
    int m_clientWidth;
    int m_clientHeight;
    std::unique_ptr<TextModel> m_body;
    std::unique_ptr<TOVKtesto> m_copy;
    PageObjects m_objects;
    std::vector<std::unique_ptr<HeadlessControl>> m_controls;
    int m_nextNumber = 0;
    class BodyBox;
    std::unique_ptr<BodyBox> m_bodyBox;
};

} // namespace morvell
