/*
 * Builds the records of multimedia objects and custom (prototype) objects from C++ values or from
 * manifest JSON. The Add functions append them to the Builder and return each new record's
 * zero-based index within its kind. Both records are written field by field at fixed offsets. The
 * extra-block position and length are left zeroed for AttachAttributes to fill.
 */
#include "ovkbuild/MediaTemplates.h"

namespace ovkbuild {

Record MultimediaRecord(const MediaObject& media) {
    Record r;
    // The file reference goes to offset 17; -1 means no genLink or custom object.
    r.I32(0, 0).U8(4, static_cast<std::uint8_t>(media.kind)).I32(13, 0).I32(17, media.file);
    r.U8(25, media.autoplay ? 1 : 0).I16(27, static_cast<std::int16_t>(media.plays)).I16(31, 0);
    r.I16(33, static_cast<std::int16_t>(media.width)).I16(35, static_cast<std::int16_t>(media.height));
    // Offsets 38 and 42 are the multiMedia extra-block fields that AttachAttributes writes.
    r.U8(37, media.percent ? 1 : 0).I32(38, 0).I32(42, 0);
    return r;
}

std::int32_t AddMultimedia(Builder& builder, const MediaObject& media) {
    builder.AddRecord(TOggettiHel::multiMedia, MultimediaRecord(media));
    return builder.Count(TOggettiHel::multiMedia) - 1;
}

Record CustomRecord(const Builder& builder, const std::string& nameUtf8, int controlKind) {
    Record r;
    r.I32(0, 0).U8(4, static_cast<std::uint8_t>(controlKind)).I32(13, 0).Str(17, 40, builder.Encode(nameUtf8));
    r.I32(72, 0).I32(76, 0);
    return r;
}

std::int32_t AddCustom(Builder& builder, const std::string& nameUtf8, int controlKind) {
    builder.AddRecord(TOggettiHel::custom, CustomRecord(builder, nameUtf8, controlKind));
    return builder.Count(TOggettiHel::custom) - 1;
}

namespace {

// Checks booleans before strings, so "autoplay": true reads as 1.
int IntAt(const nlohmann::json& e, const char* key, int fallback) {
    if (!e.contains(key)) return fallback;
    const nlohmann::json& v = e.at(key);
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) return static_cast<int>(std::stoll(v.get<std::string>(), nullptr, 0));
    return v.get<int>();
}

} // namespace

void AddMediaTemplates(std::map<std::string, RecordTemplate>& templates) {
    templates["multiMedia"] = [](Builder&, const nlohmann::json& e) {
        MediaObject media;
        media.kind = IntAt(e, "mediaKind", 1);
        media.file = IntAt(e, "file", -1);
        media.autoplay = IntAt(e, "autoplay", 0) != 0;
        media.plays = IntAt(e, "plays", 1);
        media.width = IntAt(e, "width", 160);
        media.height = IntAt(e, "height", 120);
        media.percent = IntAt(e, "percent", 0) != 0;
        return MultimediaRecord(media);
    };
    templates["custom"] = [](Builder& b, const nlohmann::json& e) {
        // An entry without "name" gets the name shown here, and controlKind defaults to 3.
        return CustomRecord(b, e.contains("name") ? e.at("name").get<std::string>() : "Nuovo prototipo",
                            IntAt(e, "controlKind", 3));
    };
}

} // namespace ovkbuild
