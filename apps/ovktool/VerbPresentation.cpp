// ovktool presentation FILE: how the reader would present the ebook — the window mode from its
// header, the start page, and the flags and sizes of its "rdwindow" string — as one JSON object.
// A file that does not open gives exit 1 and one line on stderr naming the file and the reason.
#include "PageText.h"
#include "Verbs.h"

#include "document/TOVKset.h"
#include "platform/Messages.h"
#include "shell/Presentation.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>

namespace ovktool {

namespace {

int RunPresentation(const Args& args) {
    if (args.size() != 1 || args[0].empty() || args[0].rfind("--", 0) == 0) return UsageError("presentation");
    int exitCode = 0;
    const std::unique_ptr<morvell::TOVKset> document = OpenEbookFile(args[0], exitCode);
    if (!document) return exitCode;

    const morvell::Presentation p = morvell::PresentationOf(*document);
    nlohmann::ordered_json j;
    j["mode"] = p.mode;
    j["startPage"] = p.startPage;
    j["sizeFlag"] = p.sizeFlag;
    j["noMenu"] = p.noMenu;
    j["noBars"] = p.noBars;
    j["noBorder"] = p.noBorder;
    j["width"] = p.width;
    j["height"] = p.height;
    j["left"] = p.left;
    j["top"] = p.top;
    j["captionFlag"] =
        p.captionFlag ? nlohmann::ordered_json(*p.captionFlag) : nlohmann::ordered_json(nullptr);
    std::cout << j.dump(2) << "\n";
    return 0;
}

VerbRegistrar g_presentation({"presentation", "presentation FILE",
                              "window mode, start page and \"rdwindow\" flags and sizes as JSON",
                              RunPresentation});

} // namespace

} // namespace ovktool
