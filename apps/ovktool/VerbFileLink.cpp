// ovktool filelink: what following a link to a file carried in the ebook would do with the
// current options (the extension's choice in the options store), without doing it.
#include "PageText.h"
#include "Verbs.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "services/FileLinks.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace ovktool {

namespace {

using namespace morvell;
using Json = nlohmann::ordered_json;

// Expects exactly FILE and REF. A REF that does not parse exits 2. An ebook that cannot be opened
// returns the exit code OpenEbookFile set. An object that is not a live link exits 1. On success
// it prints one compact JSON line.
int RunFileLink(const Args& args) {
    if (args.size() != 2) return UsageError("filelink");
    const auto ref = ParseRef(args[1]);
    if (!ref) {
        std::cerr << "ovktool: '" << args[1] << "' is not an object reference\n";
        return 2;
    }
    int exitCode = 0;
    std::unique_ptr<TOVKset> document = OpenEbookFile(args[0], exitCode);
    if (!document) return exitCode;
    TOVKoggetto* link = document->ObjectByRef(*ref);
    // A free slot counts as no object, and any kind other than genLink is refused, so PlanFileLink
    // only ever sees a link.
    if (!link || link->IsFree() || link->Kind() != TOggettiHel::genLink) {
        std::cerr << "ovktool: object " << args[1] << " is not a file link\n";
        return 1;
    }
    const FileLinkPlan plan = PlanFileLink(*link);
    const std::string charSet = document->CharSet();
    Json out;
    // Null stands for FileLinkAction::None. Only the stored name is converted from the ebook's
    // code page to UTF-8. The program is printed only for a Program action and is null for every
    // other action.
    out["action"] = plan.action == FileLinkAction::None ? Json(nullptr) : Json(FileLinkActionName(plan.action));
    out["file"] = CodePage::ToUtf8(plan.storedName, charSet);
    out["program"] = plan.action == FileLinkAction::Program ? Json(plan.program) : Json(nullptr);
    // The replace handler turns bytes that are not valid UTF-8 into U+FFFD, so the line is always
    // valid JSON.
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
}

VerbRegistrar g_fileLink({"filelink", "filelink FILE REF",
                          "what following the file link does with the current options: {action, file, program}",
                          RunFileLink});

} // namespace

} // namespace ovktool
