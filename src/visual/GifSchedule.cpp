#include "visual/GifSchedule.h"

namespace morvell {

GifSchedule::GifSchedule(const DecodedPicture& picture) {
    m_delays.reserve(picture.frames.size());
    for (const PictureFrame& f : picture.frames)
        m_delays.push_back(f.delayMs < kMinGifDelayMs ? kShortGifDelayMs : f.delayMs);
    // Loop count 0 plays forever; n plays n more times after the first; no count plays once.
    m_loopsLeft = picture.loopCount == 0 ? -1 : picture.loopCount < 0 ? 0 : picture.loopCount;
}

bool GifSchedule::Advance() {
    if (m_delays.size() < 2) return false;
    if (m_frame + 1 < m_delays.size()) {
        ++m_frame;
        return true;
    }
    if (m_loopsLeft == 0) return false;
    if (m_loopsLeft > 0) --m_loopsLeft;
    m_frame = 0;
    return true;
}

} // namespace morvell
