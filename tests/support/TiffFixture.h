#pragma once

#include <cstdint>
#include <string>

namespace morvell::test {

// A w x h RGBA TIFF written by libtiff, of one colour.
std::string MakeTiff(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

} // namespace morvell::test
