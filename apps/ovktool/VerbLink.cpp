// ovktool link FILE TEXT: how the reader would follow link text TEXT inside FILE, without
// following it: {"kind", "path", "page", "sameEbook"}. Nothing is opened, run or asked: a
// "cddrive:" path without a stored CD folder gives a null path.
#include "PageText.h"
#include "Verbs.h"

#include "document/TOVKset.h"
#include "document/TOVKsetTexts.h"
#include "platform/Options.h"
#include "shell/LinkText.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>

namespace ovktool {

namespace {

using morvell::LinkKind;

int RunLink(const Args& args) {
    if (args.size() != 2 || args[0].empty()) return UsageError("link");
    int exitCode = 0;
    const std::unique_ptr<morvell::TOVKset> document = OpenEbookFile(args[0], exitCode);
    if (!document) return exitCode;

    const std::string open = std::filesystem::absolute(document->OVKFileName()).lexically_normal().string();
    const std::string folder = std::filesystem::path(open).parent_path().string();
    // Only a stored CD folder: ovktool never asks for one.
    const auto resolveCd = [&document](const std::string& path) -> std::optional<std::string> {
        std::string stored = morvell::options::ReadKey(morvell::texts::kCdDriveKey, morvell::texts::kCdDriveValue);
        if (stored.empty() || stored == morvell::options::kNotFound) return std::nullopt;
        return document->ResolveCdFolder(path, false);
    };

    const morvell::LinkText link = morvell::ParseLinkText(args[1]);
    nlohmann::ordered_json j;
    j["kind"] = morvell::LinkKindName(link.kind);
    nlohmann::ordered_json path(nullptr), page(nullptr);
    bool same = false;
    switch (link.kind) {
    case LinkKind::Ebook: {
        const morvell::EbookTarget target = morvell::ResolveEbookLink(link, open, folder, resolveCd);
        if (target.path) path = *target.path;
        if (target.page) page = *target.page;
        same = target.sameEbook;
        break;
    }
    case LinkKind::Run:
    case LinkKind::RunM:
    case LinkKind::Save:
        if (const auto resolved = morvell::ResolveRunPath(link.rest, folder, resolveCd)) path = *resolved;
        break;
    case LinkKind::Prog:
    case LinkKind::Dump:
    case LinkKind::Shell:
        path = link.rest;
        break;
    case LinkKind::None:
        break;
    }
    j["path"] = path;
    j["page"] = page;
    j["sameEbook"] = same;
    // Link texts are bytes of the ebook's code page: what is not UTF-8 is shown replaced.
    std::cout << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

VerbRegistrar g_link({"link", "link FILE TEXT",
                      "how the reader would follow link text TEXT inside FILE, as JSON (nothing is followed)",
                      RunLink});

} // namespace

} // namespace ovktool
