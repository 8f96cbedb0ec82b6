// `ovktool frames`: the JSON contract other tools read, and its answers to bad arguments.

#include "ovkbuild/FrameMaps.h"
#include "ovkbuild/Templates.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

// Frames in the cases name only the fields that matter to them; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using morvell::test::RunProgram;
using morvell::test::RunResult;
using morvell::test::TempDir;
using ovkbuild::FrameSpec;

// Page 0 in a contents frame on the left and a stack on the right; page 4 names a map
// without a stream.
std::string WriteBook(const TempDir& dir) {
    ovkbuild::Builder b;
    // Titles give pages 0 to 4. Only page 0 and page 4 name maps.
    for (const char* title : {"Framed", "Contents", "Top", "Bottom", "Broken"}) ovkbuild::AddPage(b, title, "<Z S0 >x");
    // The identity values reappear as the "parent" numbers in the output: children of the stored
    // top report 10, and children of Right report 20.
    FrameSpec right{.name = "Right", .position = 5, .percent = 75, .identity = 20};
    // Top has size mode 1 with 100 pixels; Bottom has size mode 2 and takes what remains of the
    // height.
    right.children = {FrameSpec{.name = "Top", .position = 0, .sizeMode = 1, .pixels = 100, .page = 2, .identity = 21},
                      FrameSpec{.name = "Bottom", .position = 3, .sizeMode = 2, .page = 3, .identity = 22}};
    FrameSpec top{.name = "Stored", .identity = 10};
    top.children = {FrameSpec{.name = "Contents", .position = 1, .percent = 25, .page = 1, .identity = 11}, right};
    ovkbuild::LinkFrameMap(b, 0, ovkbuild::AddFrameMap(b, "Layout", top));
    // A map without a stream, so page 4 warns and falls back to one frame.
    ovkbuild::LinkFrameMap(b, 4, ovkbuild::AddFrameMap(b, "Empty", std::string()));
    const std::string path = (dir / "framed.ovk").string();
    b.Write(path);
    return path;
}

TEST(FramesVerb, PrintsTheTreeInClientAreaCoordinates) {
    TempDir dir;
    const std::string book = WriteBook(dir);
    RunResult r = RunProgram("ovktool", {"frames", book, "0", "--width", "400", "--height", "300"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // 25 / 100 x 397 = 99.25; the stack on the right gives its fixed frame 100 of 300.
    const nlohmann::json expected = nlohmann::json::parse(R"({"page": 0, "frames": [
      {"name": "Pag0", "parent": null, "x": 0, "y": 0, "width": 400, "height": 300, "page": null,
       "sizeMode": 0, "size": 100, "barWidth": 3, "children": [
        {"name": "Contents", "parent": 10, "x": 0, "y": 0, "width": 99, "height": 300, "page": 1,
         "sizeMode": 0, "size": 25, "barWidth": 3, "children": []},
        {"name": "Right", "parent": 10, "x": 102, "y": 0, "width": 298, "height": 300, "page": null,
         "sizeMode": 0, "size": 75, "barWidth": 3, "children": [
          {"name": "Top", "parent": 20, "x": 102, "y": 0, "width": 298, "height": 100, "page": 2,
           "sizeMode": 1, "size": 100, "barWidth": 3, "children": []},
          {"name": "Bottom", "parent": 20, "x": 102, "y": 103, "width": 298, "height": 197, "page": 3,
           "sizeMode": 2, "size": 100, "barWidth": 3, "children": []}]}]}]})");
    // Parsing both sides makes key order and spacing irrelevant. Right starts after Contents and
    // its 3-pixel bar: x = 99 + 3 = 102, width = 400 - 102 = 298. Bottom starts at y = 100 + 3 =
    // 103, height = 300 - 103 = 197.
    EXPECT_EQ(nlohmann::json::parse(r.out), expected);
}

TEST(FramesVerb, SingleFrames) {
    TempDir dir;
    const std::string book = WriteBook(dir);
    // Without --width and --height the client area is 800 x 600, and a single frame shows the page
    // itself.
    const nlohmann::json single = {{"name", "Pag0"}, {"parent", nullptr}, {"x", 0},        {"y", 0},
                                   {"width", 800},   {"height", 600},     {"page", 0},     {"sizeMode", 0},
                                   {"size", 100},    {"barWidth", 3},     {"children", nlohmann::json::array()}};
    RunResult off = RunProgram("ovktool", {"frames", book, "0", "--nested", "off"}, dir);
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(nlohmann::json::parse(off.out), (nlohmann::json{{"page", 0}, {"frames", {single}}}));

    // Page 1 names no map, so it gets one frame even though nested frames are on.
    RunResult plain = RunProgram("ovktool", {"frames", book, "1"}, dir);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(nlohmann::json::parse(plain.out)["frames"][0]["page"], 1);

    RunResult broken = RunProgram("ovktool", {"frames", book, "4"}, dir);
    ASSERT_EQ(broken.exitCode, 0) << broken.err;
    // A damaged map still exits 0; its warning goes to stderr with the "Attenzione!: " prefix.
    EXPECT_EQ(broken.err, "Attenzione!: Map problem.\n");
    EXPECT_EQ(nlohmann::json::parse(broken.out)["frames"][0]["children"].size(), 0u);
}

TEST(FramesVerb, BadArguments) {
    TempDir dir;
    const std::string book = WriteBook(dir);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // Argument errors exit 2: missing or unparsable values, a width of 0, a negative height, a
    // width too large, an unknown --nested value, an unknown option. Failures on valid arguments
    // exit 1: page 5 past five pages, page -1, a missing file, a directory.
    const Case cases[] = {
        {{"frames"}, 2},
        {{"frames", book}, 2},
        {{"frames", book, "zero"}, 2},
        {{"frames", book, "0", "--width"}, 2},
        {{"frames", book, "0", "--width", "0"}, 2},
        {{"frames", book, "0", "--height", "-5"}, 2},
        {{"frames", book, "0", "--width", "99999999999"}, 2},
        {{"frames", book, "0", "--nested", "maybe"}, 2},
        {{"frames", book, "0", "--depth", "3"}, 2},
        {{"frames", book, "5"}, 1},
        {{"frames", book, "-1"}, 1},
        {{"frames", (dir / "missing.ovk").string(), "0"}, 1},
        {{"frames", dir.Path().string(), "0"}, 1},
    };
    for (const Case& c : cases) {
        RunResult r = RunProgram("ovktool", c.args, dir);
        // The last argument labels the case in failure messages.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_FALSE(r.err.empty()) << c.args.back();
        // Every failure writes exactly one line to stderr and nothing to stdout.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args.back() << ": " << r.err;
    }
}

} // namespace
