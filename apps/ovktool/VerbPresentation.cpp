// ovktool presentation FILE: how the reader would present the ebook — the window mode from its
// header, the start page, and the flags and sizes of its "rdwindow" string — as one JSON object.
// A file that does not open gives exit 1 and one line on stderr naming the file and the reason.
#include "Verbs.h"

#include "document/TOVKset.h"
#include "platform/Messages.h"
#include "shell/Presentation.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>

namespace ovktool {

namespace {

// A box text on one line: its carriage returns and line feeds become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

int Fail(const std::string& path, const std::string& reason) {
    std::cerr << "ovktool: " << path << ": " << reason << "\n";
    return 1;
}

int RunPresentation(const Args& args) {
    if (args.size() != 1 || args[0].empty() || args[0].rfind("--", 0) == 0) return UsageError("presentation");
    const std::string& path = args[0];
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Fail(path, "no such file");
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(path, "not a file");

    // The document explains a failed open in one or two boxes; the first one says why.
    morvell::RecordingMessages boxes;
    morvell::TOVKset document;
    bool opened = false;
    {
        morvell::ScopedMessages scoped(boxes);
        opened = document.SetOVKFileName(path);
    }
    if (!opened) {
        const auto& entries = boxes.Entries();
        return Fail(path, entries.empty() ? std::string("cannot be opened") : OneLine(entries.front().text));
    }
    for (const auto& box : boxes.Entries()) {
        std::cerr << morvell::StderrMessages::FormatLine(box.caption, box.text) << "\n";
    }

    const morvell::Presentation p = morvell::PresentationOf(document);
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
