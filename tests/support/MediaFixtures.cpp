/*
 * Builds WAV files in memory. PutLE appends a value's low bytes, least significant first. Wav
 * writes a 44-byte RIFF header for 8000 Hz mono 16-bit PCM, then the sine samples.
 */
#include "support/MediaFixtures.h"

#include <cmath>
#include <cstdint>

namespace morvell::test {

static void PutLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Wav(double seconds) {
    const int rate = 8000;
    // Truncates toward zero: 1.5 s gives 12000 samples, 24000 data bytes and a RIFF size of 36 +
    // 24000 = 24036.
    const int samples = static_cast<int>(seconds * rate);
    std::string data;
    for (int i = 0; i < samples; ++i)
        PutLE(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))), 2);
    std::string wav = "RIFF";
    PutLE(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);
    PutLE(wav, 1, 2);
    PutLE(wav, rate, 4);
    PutLE(wav, rate * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<std::uint32_t>(data.size()), 4);
    return wav + data;
}

} // namespace morvell::test
