#pragma once
// Multimedia objects and prototypes for fixture and sample ebooks, from C++ or from a manifest:
//   "multiMedia"  "mediaKind" (1, 2 audio; 3, 4 video; 5 Flash; 6 prototype; 7 data object),
//                 "file" (reference of the genLink or custom object; -1 none), "autoplay"
//                 (true/false), "plays" (0 never by itself, -1 without end), "width", "height",
//                 "percent" (the size is a percentage of the page)
//   "custom"      "name" and "controlKind" (1 to 9: the control a prototype instance shows)

#include "ovkbuild/Templates.h"

#include <cstdint>

namespace ovkbuild {

struct MediaObject {
    int kind = 1;
    std::int32_t file = -1;
    bool autoplay = false;
    int plays = 1;
    int width = 160, height = 120;
    bool percent = false;
};

Record MultimediaRecord(const MediaObject& media);
std::int32_t AddMultimedia(Builder& builder, const MediaObject& media);
Record CustomRecord(const Builder& builder, const std::string& nameUtf8, int controlKind);
std::int32_t AddCustom(Builder& builder, const std::string& nameUtf8, int controlKind);

// Adds the templates above to the manifest's template table.
void AddMediaTemplates(std::map<std::string, RecordTemplate>& templates);

} // namespace ovkbuild
