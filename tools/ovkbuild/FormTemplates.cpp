/*
 * Builds the records of form starts, form elements and form buttons, either from C++ arguments or
 * from manifest JSON through three templates entered in a name-keyed table. Each Add function
 * builds its record with the matching Form*Record function, appends it to the Builder under its
 * kind and returns the new record's zero-based index. Texts are converted by the Builder's Encode
 * before they are written. A form element's memo text or item list is stored as a data block
 * first, and the record then names that block's offset and length.
 */
#include "ovkbuild/FormTemplates.h"

#include "objects/RecordLayout.h"

namespace ovkbuild {

namespace {

namespace in = morvell::rec::input;

// Returns Count after the append minus one, which is the zero-based index of the record just added
// within its kind; with two inputStat records already present, the new one gets index 2.
std::int32_t Appended(Builder& builder, TOggettiHel kind, Record record) {
    builder.AddRecord(kind, std::move(record));
    return builder.Count(kind) - 1;
}

// Keeps only the low eight bits, so 300 becomes 44.
std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }

// Accepts a JSON number, a boolean (true is 1) or text parsed with base 0, so "0x10" gives 16; an
// absent key yields the fallback, and text std::stoll cannot parse throws.
int IntAt(const nlohmann::json& e, const char* key, int fallback) {
    if (!e.contains(key)) return fallback;
    const nlohmann::json& v = e.at(key);
    if (v.is_string()) return static_cast<int>(std::stoll(v.get<std::string>(), nullptr, 0));
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return v.get<int>();
}

std::string TextAt(const nlohmann::json& e, const char* key) {
    return e.contains(key) ? e.at(key).get<std::string>() : std::string();
}

// Starts from the FormElementFields defaults and overrides only the keys present; when both
// "items" and "text" are given, "items" wins because it is assigned last.
FormElementFields ElementFromJson(const Builder& b, const nlohmann::json& e) {
    FormElementFields s;
    s.subKind = IntAt(e, "subKind", s.subKind);
    s.name = TextAt(e, "name");
    s.value = TextAt(e, "value");
    s.width = IntAt(e, "width", s.width);
    s.initial = IntAt(e, "initial", 0) != 0;
    s.checked = IntAt(e, "checked", 0) != 0;
    s.columns = IntAt(e, "columns", s.columns);
    s.rows = IntAt(e, "rows", s.rows);
    s.multiple = IntAt(e, "multiple", 0) != 0;
    if (e.contains("text")) s.data = b.Encode(e.at("text").get<std::string>());
    if (e.contains("items"))
        s.data = FormItems(b, e.at("items").get<std::vector<std::vector<std::string>>>());
    s.page = IntAt(e, "page", s.page);
    s.frameWidth = IntAt(e, "frameWidth", s.frameWidth);
    s.frameHeight = IntAt(e, "frameHeight", s.frameHeight);
    s.percent = IntAt(e, "percent", 0) != 0;
    s.autoJump = IntAt(e, "autoJump", 0) != 0;
    return s;
}

} // namespace

// Writes exactly three lines per item: a missing caption, value or flag becomes an empty line, and
// entries past the third are dropped. {{"A","a"}} gives A, line feed, a, line feed, line feed.
std::string FormItems(const Builder& builder, const std::vector<std::vector<std::string>>& items) {
    std::string out;
    for (const auto& item : items)
        for (std::size_t i = 0; i < 3; ++i) {
            if (i < item.size()) out += builder.Encode(item[i]);
            out.push_back('\n');
        }
    return out;
}

Record FormStartRecord(const Builder& builder, int method, const std::string& actionUtf8) {
    Record r;
    r.U8(morvell::rec::form::kMethod, Byte(method));
    r.Str(morvell::rec::form::kName, morvell::rec::form::kNameCapacity, builder.Encode(actionUtf8));
    return r;
}

Record FormElementRecord(Builder& builder, const FormElementFields& element) {
    Record r;
    r.U8(morvell::rec::kStatus, Byte(element.subKind));
    // An empty data string adds no block and leaves the position and length fields unwritten, so a
    // plain edit field takes no data space.
    if (!element.data.empty()) {
        const DataBlock block = builder.AddData(element.data);
        r.I32(morvell::rec::kDataPosition, static_cast<std::int32_t>(block.offset));
        r.I32(in::kDataLength, static_cast<std::int32_t>(block.length));
    }
    r.Str(in::kName, in::kNameCapacity, builder.Encode(element.name));
    r.Str(in::kValue, in::kValueCapacity, builder.Encode(element.value));
    // Sub-kind 18 stores its own frame layout and reuses the memo column and row bytes for the
    // autoJump and percent flags; every other sub-kind writes the width, memo, initial, checked
    // and multiple fields instead.
    if (element.subKind == 18) {
        // The page of a floating window lies inside what is the value of other elements.
        r.I32(in::kFramePage, element.page);
        r.U8(in::kFrameShowNested, 0);
        r.U8(in::kMemoColumns, element.autoJump ? 1 : 0).U8(in::kMemoRows, element.percent ? 1 : 0);
        r.I16(in::kFrameHeight, static_cast<std::int16_t>(element.frameHeight));
        r.I16(in::kFrameWidth, static_cast<std::int16_t>(element.frameWidth));
    } else {
        r.U8(in::kMemoColumns, Byte(element.columns)).U8(in::kMemoRows, Byte(element.rows));
        r.U8(in::kWidthChars, Byte(element.width)).U8(in::kInitialValue, element.initial ? 1 : 0);
        r.U8(in::kChecked, element.checked ? 1 : 0).U8(in::kMultiSelect, element.multiple ? 1 : 0);
    }
    return r;
}

Record FormButtonRecord(const Builder& builder, int action, const std::string& nameUtf8,
                        const std::string& valueUtf8, std::int32_t link, std::int32_t picture) {
    Record r;
    r.U8(morvell::rec::button::kAction, Byte(action));
    r.Str(in::kName, in::kNameCapacity, builder.Encode(nameUtf8));
    r.Str(in::kValue, in::kValueCapacity, builder.Encode(valueUtf8));
    r.I32(morvell::rec::button::kPicture, picture).I32(morvell::rec::button::kLink, link);
    // Sets the placed width and the three following 16-bit fields to -1.
    r.I16(morvell::rec::button::kPlacedWidth, -1).I16(188, -1).I16(190, -1).I16(192, -1);
    return r;
}

std::int32_t AddFormStart(Builder& builder, int method, const std::string& actionUtf8) {
    return Appended(builder, TOggettiHel::inizioForm, FormStartRecord(builder, method, actionUtf8));
}

std::int32_t AddFormElement(Builder& builder, const FormElementFields& element) {
    return Appended(builder, TOggettiHel::inputStat, FormElementRecord(builder, element));
}

std::int32_t AddFormButton(Builder& builder, int action, const std::string& nameUtf8,
                           const std::string& valueUtf8, std::int32_t link, std::int32_t picture) {
    return Appended(builder, TOggettiHel::bottoneCGI,
                    FormButtonRecord(builder, action, nameUtf8, valueUtf8, link, picture));
}

// The lambdas supply the defaults an entry may omit: method 1, action 1, link and picture -1;
// missing texts become empty strings.
void AddFormTemplates(std::map<std::string, RecordTemplate>& templates) {
    templates["formStart"] = [](Builder& b, const nlohmann::json& e) {
        return FormStartRecord(b, IntAt(e, "method", 1), TextAt(e, "action"));
    };
    templates["formElement"] = [](Builder& b, const nlohmann::json& e) {
        return FormElementRecord(b, ElementFromJson(b, e));
    };
    templates["formButton"] = [](Builder& b, const nlohmann::json& e) {
        return FormButtonRecord(b, IntAt(e, "action", 1), TextAt(e, "name"), TextAt(e, "value"),
                                IntAt(e, "link", -1), IntAt(e, "picture", -1));
    };
}

} // namespace ovkbuild
