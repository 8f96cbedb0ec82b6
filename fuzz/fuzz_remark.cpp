// Remarks on one line and back: whatever the user types comes back from the ".rem" file as it
// was, with its line breaks as CR LF; and any bytes found in a ".rem" file are read without harm.
#include "shell/Remarks.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The text as it should read back, worked out here on its own terms: NUL characters go, then
// every kind of line break becomes CR LF.
std::string Expected(std::string text) {
    std::erase(text, '\0');
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

const std::string& File() {
    static const std::string file = "/tmp/fuzz_remark-" + std::to_string(::getpid()) + ".rem";
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string line = morvell::EscapeRemark(text);
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) __builtin_trap();
    if (morvell::UnescapeRemark(line) != Expected(text)) __builtin_trap();
    if (data[0] & 1) {
        // The bytes as a remarks file of their own.
        { std::ofstream(File(), std::ios::binary | std::ios::trunc) << text; }
        (void)morvell::ReadRemark(File(), data[0] >> 1);
    } else if (morvell::IsValidUtf8(text)) {
        ::unlink(File().c_str());
        if (!morvell::WriteRemark(File(), 7, text)) __builtin_trap();
        if (morvell::ReadRemark(File(), 7) != Expected(text)) __builtin_trap();
    }
    ::unlink(File().c_str()); // nothing of a run stays behind in /tmp
    return 0;
}
