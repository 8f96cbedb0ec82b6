#pragma once
// Form starts, form elements and form buttons for fixture and sample ebooks, from C++ or from a
// manifest:
//   "formStart"   "method" (1 GET, 2 POST, 3 none, 4 e-mail, 5 save to file), "action"
//   "formElement" "subKind" (1 edit … 9 combo box, 18 floating window), "name", "value",
//                 "width" (characters, or visible lines of a list), "initial" (start with the
//                 value / the memo text), "checked", "columns", "rows" (memo), "multiple"
//                 (list), "text" (memo text or item list), "items": [[caption, value, flag] …],
//                 "page", "frameWidth", "frameHeight", "percent", "autoJump" (floating window)
//   "formButton"  "action" (1 submit, 3 reset, 4 clear), "name", "value" (the caption),
//                 "link" (a reference), "picture" (an immagine index; none: a push button)

#include "ovkbuild/Templates.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ovkbuild {

struct FormElementFields {
    int subKind = 1;
    std::string name;  // UTF-8
    std::string value; // UTF-8
    int width = 20;
    bool initial = false;
    bool checked = false;
    int columns = 30, rows = 4;
    bool multiple = false;
    std::string data; // bytes of the data block: memo text or item list
    std::int32_t page = -1;
    int frameWidth = 200, frameHeight = 150;
    bool percent = false;
    bool autoJump = false;
};

// The item list of a list or combo box: caption, value and flag lines, each ended by a line feed.
std::string FormItems(const Builder& builder, const std::vector<std::vector<std::string>>& items);

Record FormStartRecord(const Builder& builder, int method, const std::string& actionUtf8);
Record FormElementRecord(Builder& builder, const FormElementFields& element);
Record FormButtonRecord(const Builder& builder, int action, const std::string& nameUtf8,
                        const std::string& valueUtf8, std::int32_t link = -1, std::int32_t picture = -1);

std::int32_t AddFormStart(Builder& builder, int method, const std::string& actionUtf8);
std::int32_t AddFormElement(Builder& builder, const FormElementFields& element);
std::int32_t AddFormButton(Builder& builder, int action, const std::string& nameUtf8,
                           const std::string& valueUtf8, std::int32_t link = -1, std::int32_t picture = -1);

// Enters the three manifest templates above in `templates`.
void AddFormTemplates(std::map<std::string, RecordTemplate>& templates);

} // namespace ovkbuild
