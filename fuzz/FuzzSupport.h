#pragma once
// Shared by the fuzz targets: boxes go nowhere (a fuzzer would otherwise print thousands).
// Inputs are handed to the parsers in memory (documents open from bytes), so no target
// writes a file of its own.

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/Messages.h"

#include <cstdint>
#include <memory>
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

// Registers a fresh object of `kind` with the status byte `status` in the next slot of `doc`.
inline morvell::TOVKoggetto* AddObject(morvell::TOVKset& doc, morvell::TOggettiHel kind, int status) {
    std::unique_ptr<morvell::TOVKoggetto> object = morvell::TOVKoggetto::Create(kind);
    object->SetDocument(&doc);
    object->Record().SetU8(4, static_cast<std::uint8_t>(status));
    morvell::TOVKoggetto* raw = object.release();
    doc.RegisterObject(raw, doc.Count(kind));
    return raw;
}

} // namespace fuzz
