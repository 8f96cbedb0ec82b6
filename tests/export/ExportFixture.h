#pragma once
// A document with its styles and a handful of embedded objects that the converters find by
// the identifiers their tags carry, as a text box hands them over.

#include "document/TOVKset.h"
#include "export/TOVKconv.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKFontStyle.h"
#include "objects/TOVKoggetto.h"
#include "platform/AsciiText.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace morvell::test {

class ExportTest : public ::testing::Test {
protected:
    ExportTest() : m_scoped(messages) { doc.New(); }

    // Registers a paragraph style with the record defaults, changed by `edit`.
    template <class Edit> std::int32_t AddStyle(const std::string& name, Edit edit) {
        std::unique_ptr<TOVKoggetto> style = TOVKoggetto::Create(TOggettiHel::stileParagrafo);
        style->SetDocument(&doc);
        stylerec::ApplyDefaults(style->Record());
        style->Record().SetU8(stylerec::kStatus, 1);
        style->Record().SetStr(rec::style::kName, rec::style::kNameCapacity, name);
        edit(style->Record());
        return doc.RegisterObject(style.release(), -1);
    }

    // An embedded object known by the identifier `id`; its tag is "<$FF" + 6 hex digits + ">".
    TOVKoggetto& AddObject(std::int32_t id, TOggettiHel kind) {
        objects.push_back(TOVKoggetto::Create(kind));
        TOVKoggetto& o = *objects.back();
        o.SetDocument(&doc);
        byId[id] = &o;
        return o;
    }
    static std::string Tag(std::int32_t id) {
        std::string s = "<$FF";
        AppendHex(s, static_cast<std::uint32_t>(id), 6);
        return s + ">";
    }

    // A table of rows x columns of the given column modes and widths (percent for mode 0,
    // pixels for mode 1), cell spacing and border in pixels.
    TOVKoggetto& AddTable(std::int32_t id, int rows, const std::vector<std::pair<int, int>>& columns,
                          int spacing = 0, int border = 0) {
        TOVKoggetto& t = AddObject(id, TOggettiHel::tabellaHtml);
        OVKRecord& r = t.Record();
        r.SetU8(rec::table::kRows, static_cast<std::uint8_t>(rows));
        r.SetU8(rec::table::kColumns, static_cast<std::uint8_t>(columns.size()));
        r.SetU8(rec::table::kLayout + 3, static_cast<std::uint8_t>(spacing));
        r.SetU8(rec::table::kLayout + 4, static_cast<std::uint8_t>(border));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            r.SetU8(rec::table::kColumnModes + static_cast<int>(i),
                    static_cast<std::uint8_t>(columns[i].first));
            r.SetI16(rec::table::kColumnWidths + 2 * static_cast<int>(i),
                     static_cast<std::int16_t>(columns[i].second));
        }
        return t;
    }

    // A marker object (comment, reference placeholder) of the given sub-kind.
    TOVKoggetto& AddMarker(std::int32_t id, int subKind, std::int32_t target = 0,
                           const std::string& text = {}) {
        TOVKoggetto& m = AddObject(id, TOggettiHel::shortObj);
        m.Record().SetU8(rec::kStatus, static_cast<std::uint8_t>(subKind));
        m.Record().SetI32(rec::marker::kReference, target);
        if (!text.empty()) m.SetData(text);
        return m;
    }

    void Prepare(TOVKconv& converter) {
        converter.SetLinkedOVKset(&doc);
        converter.SetInstanceLookup([this](std::int32_t id) -> TOVKoggetto* {
            const auto it = byId.find(id);
            return it == byId.end() ? nullptr : it->second;
        });
    }

    // What `Converter` makes of `stream`, with this fixture's document and objects.
    template <class Converter> std::string Convert(std::string_view stream) {
        Converter converter;
        Prepare(converter);
        std::string out;
        converter.ConvertStream(stream, out);
        return out;
    }

    RecordingMessages messages;
    ScopedMessages m_scoped;
    TOVKset doc;
    std::vector<std::unique_ptr<TOVKoggetto>> objects;
    std::map<std::int32_t, TOVKoggetto*> byId;
};

} // namespace morvell::test
