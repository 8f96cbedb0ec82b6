/*
 * Turns a link's data block into window settings: four signed 16-bit fields give position and
 * size, then single flag bytes follow, each non-zero byte meaning true.
 */
#include "services/WindowSettings.h"

#include <array>
#include <cstring>

namespace morvell {

std::optional<WindowSettings> DecodeWindowSettings(std::string_view data) {
    if (data.empty()) return std::nullopt;
    std::array<unsigned char, 22> r{};
    std::memcpy(r.data(), data.data(), std::min(data.size(), r.size()));
    // Low byte first, then sign-extended: the bytes E0 B1 give 0xB1E0, which reads as -20000.
    auto i16 = [&](int at) { return static_cast<int>(static_cast<std::int16_t>(r[at] | (r[at + 1] << 8))); };
    WindowSettings s;
    s.left = i16(0);
    s.top = i16(2);
    s.width = i16(4);
    s.height = i16(6);
    s.maximised = r[15] != 0;
    s.history = r[16] != 0;
    s.menu = r[17] != 0;
    s.resizable = r[18] != 0;
    s.status = r[20] != 0;
    s.toolbar = r[21] != 0;
    return s;
}

} // namespace morvell
