// ovktool frames FILE PAGE: the frames the reader's frame set builds for a page, laid out in a
// client area, as one JSON object. The frame set of the reader is read-only, so no frame
// bars take room; a frame map that cannot be read is reported and the page shows alone.
#include "PageText.h"
#include "Verbs.h"

#include "frames/FrameLayout.h"
#include "frames/PageFrames.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace ovktool {

namespace {

using Json = nlohmann::ordered_json;

// These are the client area's width and height unless --width or --height is given. Either extent
// must lie between 1 and kMaxExtent.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kMaxExtent = 100000;

// Describes one frame as JSON and recurses into its children, so the output mirrors the frame
// tree. The parent is given by its record's identity. Page is null for inner frames and for leaves
// showing kNoPage. The rect values are those ArrangeFrames set, so this must run after layout.
Json Describe(const morvell::TOVKFrameNode& frame, const std::string& charSet) {
    Json j;
    j["name"] = morvell::CodePage::ToUtf8(frame.Name(), charSet);
    j["parent"] = frame.Parent() ? Json(frame.Parent()->record.Identity()) : Json(nullptr);
    j["x"] = frame.rect.x;
    j["y"] = frame.rect.y;
    j["width"] = frame.rect.width;
    j["height"] = frame.rect.height;
    const bool showsPage = frame.IsLeaf() && frame.shownPage != morvell::TOVKFrameRecord::kNoPage;
    j["page"] = showsPage ? Json(frame.shownPage) : Json(nullptr);
    j["sizeMode"] = frame.record.SizeMode();
    j["size"] = frame.record.StoredSize();
    j["barWidth"] = frame.record.BarWidth();
    Json children = Json::array();
    for (const auto& child : frame.Children()) children.push_back(Describe(*child, charSet));
    j["children"] = std::move(children);
    return j;
}

// Accepts only an integer from 1 to kMaxExtent. On rejection, out keeps its previous value.
bool ParseExtent(const std::string& text, int& out) {
    const auto v = ParseInteger(text);
    if (!v || *v < 1 || *v > kMaxExtent) return false;
    out = static_cast<int>(*v);
    return true;
}

int RunFrames(const Args& args) {
    if (args.size() < 2) return UsageError("frames");
    int width = kDefaultWidth, height = kDefaultHeight;
    bool nested = true;
    // Options come in pairs. --nested takes only on or off. Any other option, or an option left
    // without a value, is a usage error.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return UsageError("frames");
        const std::string& value = args[++i];
        if (a == "--width") {
            if (!ParseExtent(value, width)) return UsageError("frames");
        } else if (a == "--height") {
            if (!ParseExtent(value, height)) return UsageError("frames");
        } else if (a == "--nested" && (value == "on" || value == "off")) {
            nested = value == "on";
        } else {
            return UsageError("frames");
        }
    }
    int exitCode = 0;
    auto open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;

    // Frames are built from the page's index, with the nested flag passed through. The root is
    // then laid out over the whole width x height area from the origin, and the frames array holds
    // just that root.
    const std::int32_t page = open->page->Index();
    morvell::PageFrames frames = morvell::BuildPageFrames(*open->document, page, nested);
    morvell::ArrangeFrames(*frames.root, {0, 0, width, height});
    Json j;
    j["page"] = page;
    j["frames"] = Json::array({Describe(*frames.root, open->charSet)});
    // Unlike the verbs that print one compact line, this output is indented by two spaces.
    std::cout << j.dump(2) << "\n";
    return 0;
}

VerbRegistrar g_frames({"frames", "frames FILE PAGE [--width W] [--height H] [--nested on|off]",
                        "the frames page PAGE (a page index) is shown in, laid out in a W x H client area "
                        "(default 800 x 600) as JSON",
                        RunFrames});

} // namespace

} // namespace ovktool
