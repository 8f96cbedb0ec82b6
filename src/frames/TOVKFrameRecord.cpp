/*
 * Fills a frame record with its defaults and overlays bytes read from a map stream, repairing
 * older, shorter records. It also maps a stored position code to an alignment, a sizing direction
 * and whether a splitter follows.
 */
#include "frames/TOVKFrameRecord.h"

#include <algorithm>

namespace morvell {

namespace {
constexpr std::int32_t kDefaultPercent = 100;
constexpr std::int32_t kDefaultPixels = 20;
constexpr std::uint8_t kDefaultBarWidth = 3;
} // namespace

TOVKFrameRecord::TOVKFrameRecord() {
    SetIdentity(0);
    SetParentIdentity(kNoParent);
    SetName("");
    SetPositionCode(0);
    SetMargins(0, 0);
    SetBorderFlag(false);
    SetHasChildren(false);
    SetSizeable(true);
    SetPage(kNoPage);
    SetPercent(kDefaultPercent);
    SetSplitterColour(kButtonFace);
    SetBorderStyle(0);
    SetPixels(kDefaultPixels);
    SetBarWidth(kDefaultBarWidth);
    SetSizeMode(kPercentMode);
}

void TOVKFrameRecord::ReadOver(std::string_view stored, int recordSize) {
    // n is the smallest of the stream length, the 58-byte record and the record size, with a
    // negative size counted as 0. A 40-byte record in a 100-byte stream copies 40 bytes and leaves
    // the rest at the constructor's defaults.
    const std::size_t n = std::min({stored.size(), static_cast<std::size_t>(kSize),
                                    static_cast<std::size_t>(std::max(recordSize, 0))});
    std::copy_n(reinterpret_cast<const std::uint8_t*>(stored.data()), n, m_bytes.begin());
    // A current-size record carries every field, so the repairs below apply only to the older
    // form.
    if (recordSize >= kCurrentSize) return;
    SetSizeMode(kPercentMode);
    SetPixels(kDefaultPixels);
    SetBorderStyle(0);
    SetBarWidth(kDefaultBarWidth);
    SetSplitterColour(kButtonFace);
    // The margins are tested before SetMargins clears them below: an older frame whose margins
    // were both 0 loses its bar and border.
    if (Margin1() == 0 && Margin2() == 0) {
        SetBarWidth(0);
        SetBorderStyle(0);
    }
    // An older record's margins only decide its bar width; they are then always dropped.
    SetMargins(0, 0);
}

FrameAlign TOVKFrameRecord::AlignOf(std::uint8_t positionCode) {
    switch (positionCode) {
    case 1:
    case 4:
        return FrameAlign::Left;
    case 3:
    case 5:
        return FrameAlign::Client;
    default:
        return FrameAlign::Top;
    }
}

int TOVKFrameRecord::DirectionOf(std::uint8_t positionCode) {
    // Codes 1 and 4 (left of a row) and 5 (filling a row) are sized by width. All others, 3 and
    // unknown codes included, are sized by height.
    return positionCode == 1 || positionCode == 4 || positionCode == 5 ? 0 : 1;
}

bool TOVKFrameRecord::HasSplitterFor(std::uint8_t positionCode) {
    return positionCode == 0 || positionCode == 1 || positionCode == 2 || positionCode == 4;
}

} // namespace morvell
