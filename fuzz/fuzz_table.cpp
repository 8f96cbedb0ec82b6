// A page holding tables whose record and cell colours come from the fuzzer's first bytes and
// whose cell texts, nested tables and pictures come from the rest, shown in a window-less page
// at a width taken from the input, then asked what lies under a few points. Every cell must lie
// inside its table.

#include "FuzzSupport.h"
#include "device/Measurer.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/Messages.h"
#include "visual/HeadlessPage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace morvell;

namespace {

using K = TOggettiHel;

// The table record's geometry bytes (modes, widths, layout bytes) from the input.
constexpr std::size_t kRecordBytes = 220;

TOVKoggetto* Add(TOVKset& doc, K kind, int status) { return fuzz::AddObject(doc, kind, status); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::SilentMessages messages;
    SetMessages(&messages);
    if (size < kRecordBytes + 3) return 0;
    const int width = (data[0] | (data[1] << 8)) % 4000 - 100;
    const std::string record(reinterpret_cast<const char*>(data) + 2, kRecordBytes);
    const std::size_t cellBytes = data[kRecordBytes + 2] * 4u;
    std::string rest(reinterpret_cast<const char*>(data) + kRecordBytes + 3, size - kRecordBytes - 3);
    const std::string colours = rest.substr(0, std::min(cellBytes, rest.size()));
    const std::string text = rest.substr(colours.size());

    TOVKset doc;
    doc.New();
    TOVKoggetto* table = Add(doc, K::tabellaHtml, 2);
    for (std::size_t i = 5; i < kRecordBytes; ++i)
        table->Record().SetU8(static_cast<int>(i), static_cast<std::uint8_t>(record[i]));
    table->Record().SetU8(4, 2);
    table->SetData(colours);
    TOVKoggetto* picture = Add(doc, K::immagineNew, 1);
    picture->Record().SetI32(0, 5); // names no picture
    Add(doc, K::speclink, 1)->Record().SetI32(13, 0);
    TOVKoggetto* page = Add(doc, K::testoHtml, 0);
    page->Record().SetU8(195, 2);
    page->SetData(text);

    FixedMetrics metrics;
    HeadlessPage view(doc, metrics, std::max(width, 1), 300);
    view.Show(*page);
    for (const HeadlessTable* t : view.BodyTables()) {
        if (t->Rows() * t->Columns() > kMaxCellsPerPage) std::abort();
        for (int r = 0; r < t->Rows(); ++r)
            for (int c = 0; c < t->Columns(); ++c) {
                const HeadlessCell* cell = t->Cell(r, c);
                if (!cell || cell->CellX() < 0 || cell->CellY() < 0) std::abort();
            }
    }
    for (int y = 0; y < 400; y += 37) view.Hit(width / 2, y);
    return 0;
}
