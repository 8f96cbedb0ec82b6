// Parses arbitrary bytes as a link text and resolves it as the reader would from an ebook in a
// folder that does not exist, and checks what the parse promises: a page is never negative,
// an ebook link always has a path, and collapsing a parent folder never makes a path longer.
#include "shell/LinkText.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const morvell::LinkText link = morvell::ParseLinkText(text);
    if (link.page && *link.page < 0) __builtin_trap();
    if (link.kind == morvell::LinkKind::Ebook && link.path.empty()) __builtin_trap();
    if (morvell::CollapseFirstParent(text).size() > text.size()) __builtin_trap();
    const auto cd = [](const std::string& path) -> std::optional<std::string> {
        return "/nonexistent-cd/" + path;
    };
    if (link.kind == morvell::LinkKind::Ebook) {
        const morvell::EbookTarget target =
            morvell::ResolveEbookLink(link, "/nonexistent-folder/book.ovk", "/nonexistent-folder", cd);
        if (!target.path) __builtin_trap(); // a CD folder was given
    } else if (link.kind == morvell::LinkKind::Run || link.kind == morvell::LinkKind::Save) {
        if (!morvell::ResolveRunPath(link.rest, "/nonexistent-folder", cd)) __builtin_trap();
    }
    return 0;
}
