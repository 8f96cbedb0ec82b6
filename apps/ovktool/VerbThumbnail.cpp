// ovktool thumbnail FILE OUT.png [--size N]: the ebook's cover page scaled to fit N × N pixels
// (default 256), for file managers (the freedesktop thumbnailer entry runs it) and scripts.
#include "PageText.h"
#include "Verbs.h"

#include "library/qt/CoverPicture.h"
#include "platform/qt/PngWriter.h"

#include <QFile>

#include <stdexcept>
#include <iostream>

namespace {

using namespace ovktool;

constexpr long long kDefaultSize = 256;
constexpr long long kMaxSize = 4096;

int Run(const Args& args) {
    std::vector<std::string> positional;
    long long size = kDefaultSize;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (!ParseOption(args, i, "--size", 1, kMaxSize, size)) positional.push_back(args[i]);
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "ovktool thumbnail: " << e.what() << "\n";
        return 2;
    }
    if (positional.size() != 2) return UsageError("thumbnail");

    // Always offscreen: a thumbnailer runs without a display, and the picture must not depend
    // on one.
    const auto app = StartOffscreenWidgets();

    std::string error;
    const QImage cover = morvell::CoverPicture(positional[0], static_cast<int>(size), error);
    if (cover.isNull()) {
        std::cerr << "ovktool thumbnail: " << positional[0] << ": " << error << "\n";
        return 1;
    }
    if (!morvell::WritePng(cover, QFile::decodeName(positional[1].c_str()))) {
        std::cerr << "ovktool thumbnail: cannot write " << positional[1] << "\n";
        return 1;
    }
    return 0;
}

const VerbRegistrar kThumbnail({"thumbnail", "thumbnail FILE OUT.png [--size N]",
                                "draws the cover page scaled to fit N x N pixels (default 256) into a PNG",
                                Run});

} // namespace
