/*
 * Turns table and picture specifications, built in C++ or read from manifest JSON objects, into
 * fixed-layout binary records that are appended to a Builder. The FromJson functions fill the spec
 * structs and use defaults for absent keys. TableRecord and PictureRecord write each field at a
 * fixed byte offset in a Record. AddTable and AddPicture read the current count of their record
 * kind before appending, so the value they return is the new record's zero-based index.
 */
#include "ovkbuild/VisualTemplates.h"

#include <string>

namespace ovkbuild {

namespace {

// Text goes through std::stoll with base 0, so "0x1F" reads as 31, "017" as octal 15 and "42" as
// 42, and text with no digits throws. Any other JSON value must convert to an integer, or get
// throws.
std::int64_t NumberOf(const nlohmann::json& v) {
    if (v.is_string()) return static_cast<std::int64_t>(std::stoll(v.get<std::string>(), nullptr, 0));
    return v.get<std::int64_t>();
}

// An absent key yields the fallback, and a present value is narrowed to int.
int IntAt(const nlohmann::json& e, const char* key, int fallback) {
    return e.contains(key) ? static_cast<int>(NumberOf(e.at(key))) : fallback;
}

} // namespace

Record TableRecord(Builder& builder, const TableSpecJson& shape) {
    Record r;
    r.U8(4, 2);
    // All fifty column slots are written every time, and a slot past the end of modes or widths
    // gets mode 1 and width 0. Mode bytes fill offsets 5 to 54 and widths fill 97 to 196 at two
    // bytes each, so column 3 has its mode at 8 and its width at 103.
    for (int i = 0; i < 50; ++i) {
        const int mode =
            i < static_cast<int>(shape.modes.size()) ? shape.modes[static_cast<std::size_t>(i)] : 1;
        const int width =
            i < static_cast<int>(shape.widths.size()) ? shape.widths[static_cast<std::size_t>(i)] : 0;
        r.U8(5 + i, static_cast<std::uint8_t>(mode));
        r.I16(97 + 2 * i, static_cast<std::int16_t>(width));
    }
    r.U8(55, shape.percent >= 0 ? 1 : 0);
    r.I16(56, static_cast<std::int16_t>(shape.fixedWidth));
    r.I32(58, 0).I32(62, 0);
    // A table with no percent (-1) still stores 100 at offset 89.
    r.U8(88, 100).U8(89, static_cast<std::uint8_t>(shape.percent >= 0 ? shape.percent : 100));
    r.U8(90, static_cast<std::uint8_t>(shape.padding)).U8(91, static_cast<std::uint8_t>(shape.spacing));
    r.U8(92, static_cast<std::uint8_t>(shape.border)).U8(93, static_cast<std::uint8_t>(shape.rows));
    r.U8(94, static_cast<std::uint8_t>(shape.columns)).U8(95, 0);
    r.U32(207, shape.background).U32(211, 0x80000014u).U32(215, 0x80000010u).U8(219, 2);
    // Each cell value is stored little-endian in four bytes, so 0x11223344 becomes 44 33 22 11.
    // The builder's data block offset goes to offset 0, a flag of 1 to offset 81 and the byte
    // length to offset 85. With no cells, all three fields are zero.
    if (!shape.cells.empty()) {
        std::string bytes;
        for (std::uint32_t v : shape.cells)
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
        const DataBlock block = builder.AddData(bytes);
        r.I32(0, static_cast<std::int32_t>(block.offset));
        r.I32(81, 1).I16(85, static_cast<std::int16_t>(block.length));
    } else {
        r.I32(0, 0).I32(81, 0).I16(85, 0);
    }
    return r;
}

Record PictureRecord(Builder& builder, const PictureSpec& shape) {
    Record r;
    r.I32(0, shape.image)
        .U8(4, 1)
        .I32(5, -1)
        .I32(9, shape.rollover)
        .U8(13, static_cast<std::uint8_t>(shape.placement));
    // A negative placed size falls back to the displayed width or height.
    r.I16(15, static_cast<std::int16_t>(shape.placedWidth >= 0 ? shape.placedWidth : shape.width));
    r.I16(17, static_cast<std::int16_t>(shape.placedHeight >= 0 ? shape.placedHeight : shape.height));
    r.I16(19, static_cast<std::int16_t>(shape.width)).I16(21, static_cast<std::int16_t>(shape.height));
    r.U32(24, 0xFF0000).Str(28, 32, builder.Encode(shape.name)).I32(61, 0).I32(65, 0).I32(69, shape.link);
    // Thirty zone slots of 16 bytes each run from offset 73 to 552, so zone 2 starts at 105. Slots
    // past the given zones get link -1 and zeroed geometry.
    for (int i = 0; i < 30; ++i) {
        const int base = 73 + 16 * i;
        if (i < static_cast<int>(shape.zones.size())) {
            const ZoneSpec& z = shape.zones[static_cast<std::size_t>(i)];
            r.I32(base, z.link).I32(base + 4, 0).I16(base + 8, static_cast<std::int16_t>(z.left));
            r.I16(base + 10, static_cast<std::int16_t>(z.top))
                .I16(base + 12, static_cast<std::int16_t>(z.width));
            r.I16(base + 14, static_cast<std::int16_t>(z.height));
        } else {
            r.I32(base, -1).I32(base + 4, 0).I32(base + 8, 0).I32(base + 12, 0);
        }
    }
    r.U8(556, shape.topPercent ? 1 : 0).U8(557, shape.leftPercent ? 1 : 0).I16(558, 0);
    r.I32(560, shape.top).I32(564, shape.left);
    return r;
}

std::int32_t AddTable(Builder& builder, const TableSpecJson& shape) {
    // The count is read before AddRecord, so with three tables already present, the new one's
    // index is 3.
    const std::int32_t index = builder.Count(TOggettiHel::tabellaHtml);
    builder.AddRecord(TOggettiHel::tabellaHtml, TableRecord(builder, shape));
    return index;
}

std::int32_t AddPicture(Builder& builder, const PictureSpec& shape) {
    // Same ordering as AddTable: the returned index is the count before the append.
    const std::int32_t index = builder.Count(TOggettiHel::immagineNew);
    builder.AddRecord(TOggettiHel::immagineNew, PictureRecord(builder, shape));
    return index;
}

// Absent keys get the same values as the struct's initializers, and background keeps its struct
// default unless the key is given.
TableSpecJson TableSpecFromJson(const nlohmann::json& e) {
    TableSpecJson shape;
    shape.rows = IntAt(e, "rows", 1);
    shape.columns = IntAt(e, "columns", 1);
    if (e.contains("modes"))
        for (const auto& v : e.at("modes")) shape.modes.push_back(static_cast<int>(NumberOf(v)));
    if (e.contains("widths"))
        for (const auto& v : e.at("widths")) shape.widths.push_back(static_cast<int>(NumberOf(v)));
    shape.padding = IntAt(e, "padding", 2);
    shape.spacing = IntAt(e, "spacing", 2);
    shape.border = IntAt(e, "border", 1);
    shape.percent = IntAt(e, "percent", -1);
    shape.fixedWidth = IntAt(e, "fixedWidth", 300);
    if (e.contains("background")) shape.background = static_cast<std::uint32_t>(NumberOf(e.at("background")));
    if (e.contains("cells"))
        for (const auto& v : e.at("cells")) shape.cells.push_back(static_cast<std::uint32_t>(NumberOf(v)));
    return shape;
}

PictureSpec PictureSpecFromJson(const nlohmann::json& e) {
    PictureSpec shape;
    shape.image = IntAt(e, "image", -1);
    shape.rollover = IntAt(e, "rollover", -1);
    shape.placement = IntAt(e, "placement", 4);
    shape.width = IntAt(e, "width", 0);
    shape.height = IntAt(e, "height", 0);
    shape.placedWidth = IntAt(e, "placedWidth", -1);
    shape.placedHeight = IntAt(e, "placedHeight", -1);
    if (e.contains("name")) shape.name = e.at("name").get<std::string>();
    shape.link = IntAt(e, "link", -1);
    shape.top = IntAt(e, "top", 0);
    shape.left = IntAt(e, "left", 0);
    // An absent flag reads as false.
    shape.topPercent = e.value("topPercent", false);
    shape.leftPercent = e.value("leftPercent", false);
    // Each zone object is read with IntAt and the same defaults as ZoneSpec's initializers.
    if (e.contains("zones"))
        for (const auto& z : e.at("zones"))
            shape.zones.push_back({static_cast<std::int32_t>(IntAt(z, "link", -1)), IntAt(z, "left", 0),
                                  IntAt(z, "top", 0), IntAt(z, "width", 0), IntAt(z, "height", 0)});
    return shape;
}

} // namespace ovkbuild
