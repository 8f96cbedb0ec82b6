// Converts arbitrary bytes to plain text: the converter must not crash, and it writes either
// nothing (no markup at all) or text ended by exactly one 0 byte.

#include "FuzzSupport.h"

#include "export/TOVKtoTxt.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace morvell;

namespace {

struct Fixture {
    Fixture() {
        SetMessages(&messages);
        document.New();
        // Identifier 1: a table of 2 x 2 cells; 2: a page reference; 3: a file placeholder.
        table = TOVKoggetto::Create(TOggettiHel::tabellaHtml);
        table->Record().SetU8(93, 2);
        table->Record().SetU8(94, 2);
        reference = TOVKoggetto::Create(TOggettiHel::shortObj);
        reference->Record().SetU8(4, 23);
        reference->Record().SetI32(5, 255);
        file = TOVKoggetto::Create(TOggettiHel::shortObj);
        file->Record().SetU8(4, 27);
        file->SetData("name.txt");
    }
    TOVKoggetto* Find(std::int32_t id) {
        switch (id) {
        case 1:
            return table.get();
        case 2:
            return reference.get();
        case 3:
            return file.get();
        default:
            return nullptr;
        }
    }
    fuzz::SilentMessages messages;
    TOVKset document;
    std::unique_ptr<TOVKoggetto> table, reference, file;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture* fixture = new Fixture();
    const std::string input(reinterpret_cast<const char*>(data), size);
    TOVKtoTxt converter;
    converter.SetLinkedOVKset(&fixture->document);
    converter.SetInstanceLookup([](std::int32_t id) { return fixture->Find(id); });
    std::string text;
    const bool wrote = converter.ConvertStream(input, text);
    if (wrote != (input.find('<') != std::string::npos)) std::abort();
    if (wrote && (text.empty() || text.back() != '\0' || text.find('\0') != text.size() - 1)) std::abort();
    if (!wrote && !text.empty()) std::abort();
    return 0;
}
