#pragma once
// One frame of a page's frame layout as it is stored in a frame-map stream: 58 bytes,
// little-endian. Older ebooks store shorter records; reading one overlays its bytes on the
// defaults of a new frame and then gives the fields it lacks their defaults (ReadOver).

#include "platform/LittleEndian.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvell {

// Where a frame sits in its parent, from its stored position code.
enum class FrameAlign : std::uint8_t {
    Top,    // stacked at the top, its height managed
    Left,   // in a row at the left, its width managed
    Client, // fills what its siblings leave
};

class TOVKFrameRecord {
public:
    static constexpr int kSize = 58;
    // The record size of current ebooks; anything shorter is an older form.
    static constexpr int kCurrentSize = kSize;
    // A record must at least carry both identities to be placed in a tree.
    static constexpr int kMinReadableSize = 8;

    static constexpr std::int32_t kNoParent = -1;
    static constexpr std::int32_t kNoPage = -1;
    static constexpr int kNameCapacity = 19;
    // The platform's button-face system colour, the splitters' default.
    static constexpr std::uint32_t kButtonFace = 0x8000000F;

    // Field offsets.
    static constexpr int kIdentity = 0;
    static constexpr int kParentIdentity = 4;
    static constexpr int kName = 8;
    static constexpr int kPositionCode = 28;
    static constexpr int kMargin1 = 29;
    static constexpr int kMargin2 = 30;
    static constexpr int kBorderFlag = 31;
    static constexpr int kHasChildren = 32;
    static constexpr int kSizeable = 33;
    static constexpr int kPage = 34;
    static constexpr int kPercent = 38;
    static constexpr int kSplitterColour = 46;
    static constexpr int kBorderStyle = 51;
    static constexpr int kPixels = 52;
    static constexpr int kBarWidth = 56;
    static constexpr int kSizeMode = 57;

    enum SizeMode : std::uint8_t { kPercentMode = 0, kPixelMode = 1, kRestMode = 2 };

    // A new frame: no parent, no page, 100 percent, 20 pixels, a 3-pixel sizeable splitter in
    // the button-face colour, placed at the top.
    TOVKFrameRecord();

    // Overlays up to `recordSize` bytes of `stored` (fewer when the stream ends early) and,
    // for a record size below the current one, gives the newer fields their defaults: the
    // older form had no size mode, pixel size, border style, bar width or splitter colour,
    // and a frame without margins had no bar and no border.
    void ReadOver(std::string_view stored, int recordSize);

    std::int32_t Identity() const { return le::I32(Span(), kIdentity); }
    void SetIdentity(std::int32_t v) { le::SetI32(Mut(), kIdentity, v); }
    std::int32_t ParentIdentity() const { return le::I32(Span(), kParentIdentity); }
    void SetParentIdentity(std::int32_t v) { le::SetI32(Mut(), kParentIdentity, v); }
    // Name bytes in the ebook's code page.
    std::string Name() const { return le::Str(Span(), kName, kNameCapacity); }
    void SetName(std::string_view name) { le::SetStr(Mut(), kName, kNameCapacity, name); }
    std::uint8_t PositionCode() const { return le::U8(Span(), kPositionCode); }
    void SetPositionCode(std::uint8_t v) { le::SetU8(Mut(), kPositionCode, v); }
    std::uint8_t Margin1() const { return le::U8(Span(), kMargin1); }
    std::uint8_t Margin2() const { return le::U8(Span(), kMargin2); }
    void SetMargins(std::uint8_t first, std::uint8_t second) {
        le::SetU8(Mut(), kMargin1, first);
        le::SetU8(Mut(), kMargin2, second);
    }
    // The client panel's margin: the larger margin byte.
    int Margin() const { return Margin1() > Margin2() ? Margin1() : Margin2(); }
    bool BorderFlag() const { return le::U8(Span(), kBorderFlag) != 0; }
    void SetBorderFlag(bool v) { le::SetU8(Mut(), kBorderFlag, v ? 1 : 0); }
    bool HasChildren() const { return le::U8(Span(), kHasChildren) != 0; }
    void SetHasChildren(bool v) { le::SetU8(Mut(), kHasChildren, v ? 1 : 0); }
    bool Sizeable() const { return le::U8(Span(), kSizeable) != 0; }
    void SetSizeable(bool v) { le::SetU8(Mut(), kSizeable, v ? 1 : 0); }
    std::int32_t Page() const { return le::I32(Span(), kPage); }
    void SetPage(std::int32_t v) { le::SetI32(Mut(), kPage, v); }
    std::int32_t Percent() const { return le::I32(Span(), kPercent); }
    void SetPercent(std::int32_t v) { le::SetI32(Mut(), kPercent, v); }
    std::uint32_t SplitterColour() const { return le::U32(Span(), kSplitterColour); }
    void SetSplitterColour(std::uint32_t v) { le::SetU32(Mut(), kSplitterColour, v); }
    std::uint8_t BorderStyle() const { return le::U8(Span(), kBorderStyle); }
    void SetBorderStyle(std::uint8_t v) { le::SetU8(Mut(), kBorderStyle, v); }
    std::int32_t Pixels() const { return le::I32(Span(), kPixels); }
    void SetPixels(std::int32_t v) { le::SetI32(Mut(), kPixels, v); }
    std::uint8_t BarWidth() const { return le::U8(Span(), kBarWidth); }
    void SetBarWidth(std::uint8_t v) { le::SetU8(Mut(), kBarWidth, v); }
    std::uint8_t SizeMode() const { return le::U8(Span(), kSizeMode); }
    void SetSizeMode(std::uint8_t v) { le::SetU8(Mut(), kSizeMode, v); }

    // The stored size in the unit of the size mode: pixels for a fixed frame, else percent.
    std::int32_t StoredSize() const { return SizeMode() == kPixelMode ? Pixels() : Percent(); }

    // The place a position code gives: 1 or 4 at the left of a row, 3 filling the rest of a
    // stack, 5 filling the rest of a row, anything else at the top of a stack.
    static FrameAlign AlignOf(std::uint8_t positionCode);
    // 0 when the frame is sized by its width (it sits in a row), 1 by its height.
    static int DirectionOf(std::uint8_t positionCode);
    // Frames at the top or left (codes 0, 1, 2 and 4) have a splitter after them.
    static bool HasSplitterFor(std::uint8_t positionCode);

    const std::array<std::uint8_t, kSize>& Bytes() const { return m_bytes; }
    std::string Raw() const { return std::string(m_bytes.begin(), m_bytes.end()); }

private:
    ByteSpan Span() const { return ByteSpan(m_bytes); }
    MutableByteSpan Mut() { return MutableByteSpan(m_bytes); }
    std::array<std::uint8_t, kSize> m_bytes{};
};

} // namespace morvell
