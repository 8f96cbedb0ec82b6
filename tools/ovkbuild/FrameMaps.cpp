/*
 * Turns a tree of FrameSpec values into the byte stream of fixed-size frame records that a
 * mappaFrame object points to, adds that object to the Builder, and links it to a page record.
 * FrameSpecFromJson reads the tree from manifest JSON, and FrameMapBytes walks it depth first,
 * parent before children, with one running counter for automatic identities. AddFrameMap stores
 * the stream as a data block and appends the mappaFrame record, whose index LinkFrameMap then
 * writes into a page.
 */
#include "ovkbuild/FrameMaps.h"

#include "frames/TOVKFrameRecord.h"
#include "ovkbuild/Templates.h"

namespace ovkbuild {

namespace {

constexpr int kMapInUse = 2;

// Writes this frame's record, then recurses into its children and passes them the identity it used
// as their default parent. value_or evaluates next++ even when an identity is set, so the counter
// advances for every frame: a top frame with identity 7 and one automatic child gives the child 2.
void Append(const Builder& b, const FrameSpec& frame, std::int32_t parentIdentity, std::int32_t& next,
            int recordSize, std::string& out) {
    morvell::TOVKFrameRecord r;
    const std::int32_t identity = frame.identity.value_or(next++);
    r.SetIdentity(identity);
    r.SetParentIdentity(frame.parent.value_or(parentIdentity));
    r.SetName(b.Encode(frame.name));
    r.SetPositionCode(static_cast<std::uint8_t>(frame.position));
    r.SetMargins(static_cast<std::uint8_t>(frame.margin1), static_cast<std::uint8_t>(frame.margin2));
    r.SetBorderFlag(frame.border);
    r.SetHasChildren(!frame.children.empty());
    r.SetSizeable(frame.sizeable);
    r.SetPage(frame.page);
    r.SetPercent(frame.percent);
    r.SetBorderStyle(static_cast<std::uint8_t>(frame.borderStyle));
    r.SetPixels(frame.pixels);
    r.SetBarWidth(static_cast<std::uint8_t>(frame.barWidth));
    r.SetSizeMode(static_cast<std::uint8_t>(frame.sizeMode));
    std::string bytes = r.Raw();
    // Cutting or zero-padding Raw() to recordSize gives every record in the stream the same
    // length.
    bytes.resize(static_cast<std::size_t>(recordSize), '\0');
    out += bytes;
    for (const FrameSpec& child : frame.children) Append(b, child, identity, next, recordSize, out);
}

// Unlike the form and media readers, this one has no boolean case; "sizeable" and "border" are
// read with json::value instead.
int IntOr(const nlohmann::json& j, const char* key, int fallback) {
    if (!j.contains(key)) return fallback;
    const nlohmann::json& v = j.at(key);
    if (v.is_string()) return static_cast<int>(std::stoll(v.get<std::string>(), nullptr, 0));
    return v.get<int>();
}

} // namespace

std::string FrameMapBytes(const Builder& builder, const FrameSpec& top, int recordSize) {
    // A zero or negative size is rejected before anything is written.
    if (recordSize <= 0) throw BuildError("a frame record needs a positive size");
    std::string out;
    std::int32_t next = 1;
    Append(builder, top, morvell::TOVKFrameRecord::kNoParent, next, recordSize, out);
    return out;
}

Record FrameMapRecord(const Builder& builder, const std::string& nameUtf8, DataBlock block, int recordSize) {
    Record r;
    r.I32(0, static_cast<std::int32_t>(block.offset)).U8(4, kMapInUse).Str(5, 79, builder.Encode(nameUtf8));
    r.I32(85, static_cast<std::int32_t>(block.length)).I32(89, recordSize);
    return r;
}

std::int32_t AddFrameMap(Builder& builder, const std::string& nameUtf8, const std::string& stream,
                         int recordSize) {
    // An empty stream adds no data block, so the record names an empty DataBlock.
    const DataBlock block = stream.empty() ? DataBlock{} : builder.AddData(stream);
    builder.AddRecord(morvell::TOggettiHel::mappaFrame, FrameMapRecord(builder, nameUtf8, block, recordSize));
    return builder.Count(morvell::TOggettiHel::mappaFrame) - 1;
}

std::int32_t AddFrameMap(Builder& builder, const std::string& nameUtf8, const FrameSpec& top, int recordSize) {
    return AddFrameMap(builder, nameUtf8, FrameMapBytes(builder, top, recordSize), recordSize);
}

// Overwrites the frame-map field of a testoHtml record already added; page is that record's index.
void LinkFrameMap(Builder& builder, std::int32_t page, std::int32_t mapIndex) {
    builder.RecordAt(morvell::TOggettiHel::testoHtml, static_cast<std::size_t>(page)).I32(page::kFrameMap, mapIndex);
}

FrameSpec FrameSpecFromJson(const nlohmann::json& frame) {
    FrameSpec f;
    f.name = frame.value("name", std::string());
    f.position = IntOr(frame, "position", 0);
    f.sizeMode = IntOr(frame, "sizeMode", 0);
    f.percent = IntOr(frame, "percent", 100);
    f.pixels = IntOr(frame, "pixels", 20);
    f.page = IntOr(frame, "page", -1);
    f.barWidth = IntOr(frame, "barWidth", 3);
    f.sizeable = frame.value("sizeable", true);
    f.border = frame.value("border", false);
    f.borderStyle = IntOr(frame, "borderStyle", 0);
    // "margins" must hold at least two numbers; json::at throws if either is missing.
    if (frame.contains("margins")) {
        f.margin1 = frame.at("margins").at(0).get<int>();
        f.margin2 = frame.at("margins").at(1).get<int>();
    }
    if (frame.contains("identity")) f.identity = IntOr(frame, "identity", 0);
    if (frame.contains("parent")) f.parent = IntOr(frame, "parent", -1);
    if (frame.contains("children"))
        for (const auto& child : frame.at("children")) f.children.push_back(FrameSpecFromJson(child));
    return f;
}

} // namespace ovkbuild
