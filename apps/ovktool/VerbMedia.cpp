// ovktool media: how a page would show a multimedia object (sound, video, Flash, prototype or
// data-object icon) and its information label, without opening any device.
#include "PageText.h"
#include "Verbs.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "visual/MediaModel.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace ovktool {

namespace {

using namespace morvell;
using Json = nlohmann::ordered_json;

// A present optional becomes its value, and an empty one becomes JSON null.
template <typename T> Json OrNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

int RunMedia(const Args& args) {
    if (args.size() < 2) return UsageError("media");
    // The view starts from MediaView's defaults. --edit clears readOnly and --autojump sets
    // autoJump, in any order. Any other extra argument is a usage error.
    MediaView view;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--edit") view.readOnly = false;
        else if (args[i] == "--autojump") view.autoJump = true;
        else return UsageError("media");
    }
    const auto ref = ParseRef(args[1]);
    if (!ref) {
        std::cerr << "ovktool: '" << args[1] << "' is not an object reference\n";
        return 2;
    }
    int exitCode = 0;
    std::unique_ptr<TOVKset> document = OpenEbookFile(args[0], exitCode);
    if (!document) return exitCode;
    TOVKoggetto* object = document->ObjectByRef(*ref);
    // A free slot is treated the same as a missing object.
    if (!object || object->IsFree()) {
        std::cerr << "ovktool: no object " << args[1] << " in the ebook\n";
        return 1;
    }
    // PlanMedia decides from both the object and the view flags. Kind None means the object is
    // neither multimedia nor a data object, and that exits 1.
    const MediaPlan plan = PlanMedia(*object, view);
    if (plan.kind == MediaKind::None) {
        std::cerr << "ovktool: object " << args[1] << " is not a multimedia or data object\n";
        return 1;
    }
    Json out;
    out["kind"] = MediaKindName(plan.kind);
    // Each field the plan leaves empty prints as null. Invalid UTF-8 in strings becomes U+FFFD.
    out["file"] = OrNull(plan.file);
    out["autoplay"] = OrNull(plan.autoplay);
    out["plays"] = OrNull(plan.plays);
    out["mmode"] = OrNull(plan.mmode);
    out["label"] = OrNull(plan.label);
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
}

VerbRegistrar g_media({"media", "media FILE REF [--edit] [--autojump]",
                       "how the page shows a multimedia object: {kind, file, autoplay, plays, mmode, label}",
                       RunMedia});

} // namespace

} // namespace ovktool
