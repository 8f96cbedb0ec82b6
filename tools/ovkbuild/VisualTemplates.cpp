#include "ovkbuild/VisualTemplates.h"

#include <string>

namespace ovkbuild {

namespace {

std::int64_t NumberOf(const nlohmann::json& v) {
    if (v.is_string()) return static_cast<std::int64_t>(std::stoll(v.get<std::string>(), nullptr, 0));
    return v.get<std::int64_t>();
}

int IntAt(const nlohmann::json& e, const char* key, int fallback) {
    return e.contains(key) ? static_cast<int>(NumberOf(e.at(key))) : fallback;
}

} // namespace

Record TableRecord(Builder& builder, const TableSpecJson& spec) {
    Record r;
    r.U8(4, 2);
    for (int i = 0; i < 50; ++i) {
        const int mode =
            i < static_cast<int>(spec.modes.size()) ? spec.modes[static_cast<std::size_t>(i)] : 1;
        const int width =
            i < static_cast<int>(spec.widths.size()) ? spec.widths[static_cast<std::size_t>(i)] : 0;
        r.U8(5 + i, static_cast<std::uint8_t>(mode));
        r.I16(97 + 2 * i, static_cast<std::int16_t>(width));
    }
    r.U8(55, spec.percent >= 0 ? 1 : 0);
    r.I16(56, static_cast<std::int16_t>(spec.fixedWidth));
    r.I32(58, 0).I32(62, 0);
    r.U8(88, 100).U8(89, static_cast<std::uint8_t>(spec.percent >= 0 ? spec.percent : 100));
    r.U8(90, static_cast<std::uint8_t>(spec.padding)).U8(91, static_cast<std::uint8_t>(spec.spacing));
    r.U8(92, static_cast<std::uint8_t>(spec.border)).U8(93, static_cast<std::uint8_t>(spec.rows));
    r.U8(94, static_cast<std::uint8_t>(spec.columns)).U8(95, 0);
    r.U32(207, spec.background).U32(211, 0x80000014u).U32(215, 0x80000010u).U8(219, 2);
    if (!spec.cells.empty()) {
        std::string bytes;
        for (std::uint32_t v : spec.cells)
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
        const DataBlock block = builder.AddData(bytes);
        r.I32(0, static_cast<std::int32_t>(block.offset));
        r.I32(81, 1).I16(85, static_cast<std::int16_t>(block.length));
    } else {
        r.I32(0, 0).I32(81, 0).I16(85, 0);
    }
    return r;
}

Record PictureRecord(Builder& builder, const PictureSpec& spec) {
    Record r;
    r.I32(0, spec.image)
        .U8(4, 1)
        .I32(5, -1)
        .I32(9, spec.rollover)
        .U8(13, static_cast<std::uint8_t>(spec.placement));
    r.I16(15, static_cast<std::int16_t>(spec.placedWidth >= 0 ? spec.placedWidth : spec.width));
    r.I16(17, static_cast<std::int16_t>(spec.placedHeight >= 0 ? spec.placedHeight : spec.height));
    r.I16(19, static_cast<std::int16_t>(spec.width)).I16(21, static_cast<std::int16_t>(spec.height));
    r.U32(24, 0xFF0000).Str(28, 32, builder.Encode(spec.name)).I32(61, 0).I32(65, 0).I32(69, spec.link);
    for (int i = 0; i < 30; ++i) {
        const int base = 73 + 16 * i;
        if (i < static_cast<int>(spec.zones.size())) {
            const ZoneSpec& z = spec.zones[static_cast<std::size_t>(i)];
            r.I32(base, z.link).I32(base + 4, 0).I16(base + 8, static_cast<std::int16_t>(z.left));
            r.I16(base + 10, static_cast<std::int16_t>(z.top))
                .I16(base + 12, static_cast<std::int16_t>(z.width));
            r.I16(base + 14, static_cast<std::int16_t>(z.height));
        } else {
            r.I32(base, -1).I32(base + 4, 0).I32(base + 8, 0).I32(base + 12, 0);
        }
    }
    r.U8(556, spec.topPercent ? 1 : 0).U8(557, spec.leftPercent ? 1 : 0).I16(558, 0);
    r.I32(560, spec.top).I32(564, spec.left);
    return r;
}

std::int32_t AddTable(Builder& builder, const TableSpecJson& spec) {
    const std::int32_t index = builder.Count(TOggettiHel::tabellaHtml);
    builder.AddRecord(TOggettiHel::tabellaHtml, TableRecord(builder, spec));
    return index;
}

std::int32_t AddPicture(Builder& builder, const PictureSpec& spec) {
    const std::int32_t index = builder.Count(TOggettiHel::immagineNew);
    builder.AddRecord(TOggettiHel::immagineNew, PictureRecord(builder, spec));
    return index;
}

TableSpecJson TableSpecFromJson(const nlohmann::json& e) {
    TableSpecJson spec;
    spec.rows = IntAt(e, "rows", 1);
    spec.columns = IntAt(e, "columns", 1);
    if (e.contains("modes"))
        for (const auto& v : e.at("modes")) spec.modes.push_back(static_cast<int>(NumberOf(v)));
    if (e.contains("widths"))
        for (const auto& v : e.at("widths")) spec.widths.push_back(static_cast<int>(NumberOf(v)));
    spec.padding = IntAt(e, "padding", 2);
    spec.spacing = IntAt(e, "spacing", 2);
    spec.border = IntAt(e, "border", 1);
    spec.percent = IntAt(e, "percent", -1);
    spec.fixedWidth = IntAt(e, "fixedWidth", 300);
    if (e.contains("background")) spec.background = static_cast<std::uint32_t>(NumberOf(e.at("background")));
    if (e.contains("cells"))
        for (const auto& v : e.at("cells")) spec.cells.push_back(static_cast<std::uint32_t>(NumberOf(v)));
    return spec;
}

PictureSpec PictureSpecFromJson(const nlohmann::json& e) {
    PictureSpec spec;
    spec.image = IntAt(e, "image", -1);
    spec.rollover = IntAt(e, "rollover", -1);
    spec.placement = IntAt(e, "placement", 4);
    spec.width = IntAt(e, "width", 0);
    spec.height = IntAt(e, "height", 0);
    spec.placedWidth = IntAt(e, "placedWidth", -1);
    spec.placedHeight = IntAt(e, "placedHeight", -1);
    if (e.contains("name")) spec.name = e.at("name").get<std::string>();
    spec.link = IntAt(e, "link", -1);
    spec.top = IntAt(e, "top", 0);
    spec.left = IntAt(e, "left", 0);
    spec.topPercent = e.value("topPercent", false);
    spec.leftPercent = e.value("leftPercent", false);
    if (e.contains("zones"))
        for (const auto& z : e.at("zones"))
            spec.zones.push_back({static_cast<std::int32_t>(IntAt(z, "link", -1)), IntAt(z, "left", 0),
                                  IntAt(z, "top", 0), IntAt(z, "width", 0), IntAt(z, "height", 0)});
    return spec;
}

} // namespace ovkbuild
