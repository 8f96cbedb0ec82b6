#pragma once
// A small ebook built in memory for the search tests: pages, keywords and tables registered
// slot by slot, each test showing the texts and fields that matter.

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morvell::test {

using K = TOggettiHel;

inline std::string Tag(K kind, int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "<$%08X>", static_cast<unsigned>(MakeReference(kind, index)));
    return buf;
}

class SearchTest : public ::testing::Test {
protected:
    SearchTest() {
        SetMessages(&m_messages);
        doc.New();
        doc.MutableHeader().SetDefaultHeader(-1);
        doc.MutableHeader().SetDefaultFooter(-1);
    }
    ~SearchTest() override { SetMessages(nullptr); }

    TOVKoggetto& Add(K kind, int status, const std::function<void(OVKRecord&)>& fill = {}) {
        std::unique_ptr<TOVKoggetto> object = TOVKoggetto::Create(kind);
        object->SetDocument(&doc);
        object->Record().SetU8(4, static_cast<std::uint8_t>(status));
        if (fill) fill(object->Record());
        TOVKoggetto* raw = object.release();
        doc.RegisterObject(raw, doc.Count(kind));
        return *raw;
    }

    // A current-markup page with its title, text, header and footer pages and keyword slots.
    TOVKoggetto& AddPage(const std::string& title, const std::string& text, std::int32_t header = -1,
                         std::int32_t footer = -1, const std::vector<std::int32_t>& keywords = {}) {
        TOVKoggetto& page = Add(K::testoHtml, 0, [&](OVKRecord& r) {
            r.SetStr(5, 71, title);
            r.SetU8(195, 2);
            r.SetU8(189, 1);
            r.SetI32(231, header);
            r.SetI32(235, footer);
            r.SetI32(81, -1);
            r.SetI32(85, -1);
            for (int slot = 0; slot < 20; ++slot)
                r.SetI32(105 + 4 * slot, slot < static_cast<int>(keywords.size())
                                             ? keywords[static_cast<std::size_t>(slot)]
                                             : -1);
        });
        page.SetData(text);
        return page;
    }

    TOVKoggetto& AddKeyword(const std::string& word) {
        return Add(K::keyword, 0, [&](OVKRecord& r) { r.SetStr(0, 79, word); });
    }

    // A table of rows x columns; its tag in a page is followed by the cells' texts, each ended
    // by "<T>".
    TOVKoggetto& AddTable(int rows, int columns) {
        return Add(K::tabellaHtml, 1, [&](OVKRecord& r) {
            r.SetI32(81, 0);
            r.SetU8(93, static_cast<std::uint8_t>(rows));
            r.SetU8(94, static_cast<std::uint8_t>(columns));
        });
    }

    TOVKset doc;

private:
    RecordingMessages m_messages;
};

} // namespace morvell::test
