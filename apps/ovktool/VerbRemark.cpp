// ovktool remark FILE PAGE [--set TEXT]: the user's remark on a page, read from or written to
// the ebook's remarks file exactly as the reader's remarks box does (same file, same key, same
// escaping). Reading prints the remark as UTF-8 with "\n" line breaks and a final "\n" (nothing
// for a page without a remark); --set writes TEXT (UTF-8; "\n" or "\r\n" break lines) and prints
// nothing. Exit codes: 0 done, 1 the ebook, the page or the remarks file failed, 2 bad usage.
#include "PageText.h"
#include "Verbs.h"

#include "objects/TOVKoggetto.h"
#include "shell/Remarks.h"

#include <iostream>

namespace ovktool {

namespace {

int RunRemark(const Args& args) {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--set")) return UsageError("remark");
    if (args.size() == 4 && !morvell::IsValidUtf8(args[3])) {
        std::cerr << "ovktool: the remark is not UTF-8 text\n";
        return 2;
    }
    int exitCode = 0;
    auto open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;
    const std::int32_t page = open->page->Index();
    const std::string file = morvell::RemarksFileOf(*open->document);
    if (args.size() == 4) {
        if (morvell::WriteRemark(file, page, args[3])) return 0;
        std::cerr << "ovktool: cannot write the remarks file " << file << "\n";
        return 1;
    }
    const std::optional<std::string> remark = morvell::ReadRemark(file, page);
    if (!remark) {
        std::cerr << "ovktool: cannot read the remarks file " << file << "\n";
        return 1;
    }
    if (remark->empty()) return 0;
    std::string text;
    for (char c : *remark)
        if (c != '\r') text += c;
    std::cout << text << "\n";
    return 0;
}

VerbRegistrar g_remark(
    {"remark", "remark FILE PAGE [--set TEXT]",
     "the user's remark on a page (or, with --set, writes it), as the remarks box keeps it", RunRemark});

} // namespace

} // namespace ovktool
