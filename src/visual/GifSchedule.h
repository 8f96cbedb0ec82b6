#pragma once
// The order and timing of the frames of an animated GIF: which frame comes next, how long
// each stays up, when a finite animation ends. The painter thread of an image control walks
// this; it holds no picture data, so it is tested without threads or windows.

#include "objects/picture/DecodedPicture.h"

#include <cstddef>

namespace morvell {

// Frames asking for less than this (GIF files often say 0 or 1 hundredth) stay up 100 ms, as
// browsers show them: a file of thousands of zero-delay frames then costs ten frames a second,
// not a busy loop.
inline constexpr int kMinGifDelayMs = 20;
inline constexpr int kShortGifDelayMs = 100;

class GifSchedule {
public:
    explicit GifSchedule(const DecodedPicture& picture);

    std::size_t Frame() const { return m_frame; }
    // How long the current frame stays up.
    int DelayMs() const { return m_delays.empty() ? 0 : m_delays[m_frame]; }
    // Steps to the next frame; false when the animation has ended (the last frame stays).
    bool Advance();
    bool Animated() const { return m_delays.size() > 1; }

private:
    std::vector<int> m_delays;
    std::size_t m_frame = 0;
    int m_loopsLeft; // -1 forever
};

} // namespace morvell
