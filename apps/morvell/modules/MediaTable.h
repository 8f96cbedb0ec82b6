#pragma once
// The media module's entry table (Qt Multimedia behind the media player).

#include "platform/LazyModule.h"
#include "visual/qt/MediaBackend.h"

#include <memory>

namespace morvell::modules {

struct MediaTable {
    ModuleStamp stamp;
    std::unique_ptr<MediaBackend> (*newBackend)();
};
inline constexpr const char* kMedia = "media";

} // namespace morvell::modules
