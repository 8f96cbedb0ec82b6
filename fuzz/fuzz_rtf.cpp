// Converts arbitrary bytes to RTF: the converter must not crash, and what it writes must be RTF
// whose braces balance (every unescaped "{" closed by an unescaped "}"), ended by one 0 byte.

#include "FuzzSupport.h"

#include "export/TOVKtortf.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace morvell;

namespace {

struct Fixture {
    Fixture() {
        SetMessages(&messages);
        document.New();
        // Identifier 1: a table of 2 x 2 cells with a border; 2: a comment; 3: a 1 x 1 table;
        // 4: a picture.
        table = TOVKoggetto::Create(TOggettiHel::tabellaHtml);
        table->Record().SetU8(93, 2);
        table->Record().SetU8(94, 2);
        table->Record().SetU8(92, 3);
        table->SetData(std::string(16, '\0'));
        comment = TOVKoggetto::Create(TOggettiHel::shortObj);
        comment->Record().SetU8(4, 10);
        comment->SetData("autore\r{testo}\\ &egrave;\r\x01");
        cell = TOVKoggetto::Create(TOggettiHel::tabellaHtml);
        cell->Record().SetU8(93, 1);
        cell->Record().SetU8(94, 1);
        picture = TOVKoggetto::Create(TOggettiHel::immagineNew);
    }
    TOVKoggetto* Find(std::int32_t id) {
        switch (id) {
        case 1:
            return table.get();
        case 2:
            return comment.get();
        case 3:
            return cell.get();
        case 4:
            return picture.get();
        default:
            return nullptr;
        }
    }
    fuzz::SilentMessages messages;
    TOVKset document;
    std::unique_ptr<TOVKoggetto> table, comment, cell, picture;
};

bool Balanced(const std::string& rtf) {
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture* fixture = new Fixture();
    const std::string input(reinterpret_cast<const char*>(data), size);
    TOVKtortf converter;
    converter.SetLinkedOVKset(&fixture->document);
    converter.SetInstanceLookup([](std::int32_t id) { return fixture->Find(id); });
    std::string rtf;
    converter.ConvertStream(input, rtf);
    if (rtf.empty() || rtf.back() != '\0') std::abort();
    rtf.pop_back();
    if (rtf.find('\0') != std::string::npos || !Balanced(rtf)) std::abort();
    return 0;
}
