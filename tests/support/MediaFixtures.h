#pragma once

#include <string>

namespace morvell::test {

// A mono 16-bit WAV of a 440 Hz tone.
std::string Wav(double seconds);

} // namespace morvell::test
