#pragma once
// Pieces every window-less page shares, whatever it is laid out for (the screen's rules for
// the command-line tool, the printer's for printing): a text box that is also a table cell,
// and the embedded objects of a page copy, handed to the boxes that name them once each.

#include "text/TextModel.h"
#include "visual/TableGeometry.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace morvell {

class TOVKoggetto;
class TOVKtesto;

class TextCell : public TextModel, public TableCell {
public:
    using TextModel::TextModel;

    int CellLayoutWidth() const override { return LayoutWidth(); }
    void LayOutCell(int layoutWidth, int x, int y) override;
    void MoveCell(int x, int y) override {
        m_x = x;
        m_y = y;
    }
    void SetCellBounds(int x, int y, int width, int height) override;
    int CellX() const override { return m_x; }
    int CellY() const override { return m_y; }
    int CellWidth() const override { return m_width; }
    int CellHeight() const override { return m_height; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

class PageObjects {
public:
    // Takes over the objects of a page copy; those with a control can be claimed by the
    // number their tags now carry.
    void Adopt(std::vector<std::unique_ptr<TOVKoggetto>> objects);
    // The object an object tag names, handed out once.
    TOVKoggetto* Claim(std::int32_t identifier);
    void Clear();

private:
    std::vector<std::unique_ptr<TOVKoggetto>> m_objects;
    std::unordered_map<std::int32_t, TOVKoggetto*> m_unclaimed;
};

// Reads a page copy's texts into a box: header, body and footer.
void LoadPageTexts(TextModel& box, TOVKtesto& copy);

} // namespace morvell
