#pragma once
// A two-page ebook whose cover is page 1, with the header bytes and the property that decide
// how the reader presents it.

#include "ovkbuild/Templates.h"

#include <cstdint>
#include <filesystem>

namespace morvell::test {

// `rdwindow` nullptr: the ebook has no property list at all.
inline void WritePresentationBook(const std::filesystem::path& path, int fullScreen, int windowMode,
                                  const char* rdwindow) {
    ovkbuild::Builder b;
    b.Header().SetFullScreen(static_cast<std::uint8_t>(fullScreen));
    b.Header().SetWindowMode(static_cast<std::uint8_t>(windowMode));
    ovkbuild::AddPage(b, "Zero");
    ovkbuild::AddPage(b, "One");
    b.Header().SetCoverPage(1);
    if (rdwindow) ovkbuild::AddPropertyList(b, {{"rdwindow", rdwindow}});
    b.Write(path);
}

} // namespace morvell::test
