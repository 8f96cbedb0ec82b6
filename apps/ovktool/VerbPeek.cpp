// ovktool peek FILE REF: the title of page REF of an ebook, as a link into it shows it.
#include "PageText.h"
#include "Verbs.h"

#include "document/OVKHeader.h"
#include "platform/CodePage.h"

#include <iostream>
#include <optional>

namespace ovktool {

namespace {

// REF is decimal (negative allowed) or 0x-hex; any 32-bit pattern, so 0xFF000000 works too.
int RunPeek(const Args& args) {
    if (args.size() != 2) return UsageError("peek");
    auto ref = ParseRef(args[1]);
    if (!ref) return UsageError("peek");
    std::cout << morvell::CodePage::ToUtf8(morvell::PeekPageTitle(args[0], *ref), "iso-8859-1") << "\n";
    return 0;
}

VerbRegistrar g_peek({"peek", "peek FILE REF",
                      "the title of page REF (decimal or 0x-hex), empty when there is none", RunPeek});

} // namespace

} // namespace ovktool
