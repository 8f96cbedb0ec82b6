#pragma once
// Shared by the fuzz targets: boxes go nowhere (a fuzzer would otherwise print thousands).
// Inputs are handed to the parsers in memory (documents open from bytes), so no target
// writes a file of its own.

#include "platform/Messages.h"

#include <string>

namespace fuzz {

class SilentMessages : public morvell::Messages {
public:
    void Information(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Error(const std::string&) override {}
    bool Question(const std::string&) override { return false; }
    void Plain(const std::string&) override {}
};

} // namespace fuzz
