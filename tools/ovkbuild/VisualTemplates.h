#pragma once
// Tables and placed pictures for fixture and sample ebooks, from C++ or from a manifest:
//   "table"    "rows", "columns", "modes": [0 percent | 1 pixels | 2 star …], "widths": […],
//              "padding", "spacing", "border", "percent" (table width in percent; without it
//              "fixedWidth" pixels), "background" and "cells": [colour-or-picture values,
//              row by row] (numbers or "0x…" text)
//   "picture"  "image", "rollover" (immagine indexes), "placement" (3, 4, 5; 255 floating),
//              "width", "height" (displayed), "placedWidth", "placedHeight" (default: the
//              displayed size), "name", "link" (a floating picture's link reference),
//              "top", "left", "topPercent", "leftPercent" (floating position) and
//              "zones": [{"link", "left", "top", "width", "height"}, …]

#include "ovkbuild/Builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovkbuild {

struct TableSpecJson {
    int rows = 1;
    int columns = 1;
    std::vector<int> modes;  // per column, default pixels
    std::vector<int> widths; // per column
    int padding = 2;
    int spacing = 2;
    int border = 1;
    int percent = -1; // >= 0: a percent table
    int fixedWidth = 300;
    std::uint32_t background = 0xFFFFFFFFu;
    std::vector<std::uint32_t> cells; // empty: no cell-colour table
};

struct ZoneSpec {
    std::int32_t link = -1;
    int left = 0, top = 0, width = 0, height = 0;
};

struct PictureSpec {
    std::int32_t image = -1;
    std::int32_t rollover = -1;
    int placement = 4;
    int width = 0, height = 0;
    int placedWidth = -1, placedHeight = -1; // -1: the displayed size
    std::string name;
    std::int32_t link = -1;
    std::int32_t top = 0, left = 0;
    bool topPercent = false, leftPercent = false;
    std::vector<ZoneSpec> zones;
};

std::int32_t AddTable(Builder& builder, const TableSpecJson& shape);
std::int32_t AddPicture(Builder& builder, const PictureSpec& shape);
TableSpecJson TableSpecFromJson(const nlohmann::json& entry);
PictureSpec PictureSpecFromJson(const nlohmann::json& entry);
Record TableRecord(Builder& builder, const TableSpecJson& shape);
Record PictureRecord(Builder& builder, const PictureSpec& shape);

} // namespace ovkbuild
