/*
 * Lets a TextModel box act as a table cell by keeping the bounds the table layout gives it.
 * PageObjects owns a page copy's embedded objects and hands each out at most once by its number.
 * LoadPageTexts fills a box from a page copy.
 */
#include "visual/TextCell.h"

#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "objects/Visual.h"

#include <algorithm>

namespace morvell {

void TextCell::LayOutCell(int layoutWidth, int x, int y) {
    SetLayoutWidth(layoutWidth);
    const int content = LayOut();
    m_x = x;
    m_y = y;
    // The width is the widest laid-out line, not the requested width. The height adds the inner
    // margin to what LayOut returns.
    m_width = std::max(WidestLine(), 0);
    m_height = content + InnerMargin();
}

void TextCell::SetCellBounds(int x, int y, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void PageObjects::Adopt(std::vector<std::unique_ptr<TOVKoggetto>> objects) {
    for (auto& object : objects) {
        if (!object) continue;
        // Only objects whose control has a non-negative number can be claimed, under its low 24
        // bits. A repeated number keeps the first object, since emplace does not replace.
        if (const Visual* control = object->CurrentVisual(); control && control->Number() >= 0)
            m_unclaimed.emplace(control->Number() & 0xFFFFFF, object.get());
        m_objects.push_back(std::move(object));
    }
}

TOVKoggetto* PageObjects::Claim(std::int32_t identifier) {
    const auto it = m_unclaimed.find(identifier);
    if (it == m_unclaimed.end()) return nullptr;
    TOVKoggetto* object = it->second;
    // The object stays owned by m_objects; only the claim is used up, so a second Claim returns
    // null.
    m_unclaimed.erase(it);
    return object;
}

void PageObjects::Clear() {
    m_unclaimed.clear();
    m_objects.clear();
}

void LoadPageTexts(TextModel& box, TOVKtesto& copy) {
    const std::string body = copy.DataBytes();
    // A missing header or footer copy loads as empty text.
    const std::string header = copy.HeaderCopy() ? copy.HeaderCopy()->DataBytes() : std::string();
    const std::string footer = copy.FooterCopy() ? copy.FooterCopy()->DataBytes() : std::string();
    box.Load(body, header, footer);
}

} // namespace morvell
