/*
 * Constructors of the undo backups, each taking the state of its kind. An object backup copies a
 * registered object by writing it and reading it back. A text backup keeps four selection points,
 * with missing ones moved to the start, and the paragraphs. A table backup copies its record bytes
 * and its data and extra blocks into owned strings.
 */
#include "pageview/TOVKUndoBackup.h"

#include "objects/TOVKoggetto.h"

namespace morvell {

namespace {

// Example: {-1, 5} becomes {0, 0}, while {3, 0} is kept.
TextPoint OrStart(TextPoint p) { return (p.paragraph < 0 || p.character < 0) ? TextPoint{0, 0} : p; }

} // namespace

TOVKbackup::TOVKbackup(TOVKset* document, TOVKundoList* list, std::string label)
    : m_document(document), m_list(list), m_label(std::move(label)) {}

TOVKbackup::~TOVKbackup() = default;

TogBackup::TogBackup(TOVKset* document, TOVKundoList* list, std::string label, const TOVKoggetto& object)
    : TOVKbackup(document, list, std::move(label)) {
    // An unregistered object leaves no copy, so Copy() gives null.
    if (!object.Registered()) return;
    // The copy goes through the memory form, as a clipboard copy does, so that it shares
    // nothing with the live object and is never registered.
    std::string form;
    object.WriteToStream(form);
    auto copy = object.NewInstance();
    copy->SetDocument(object.Document());
    std::size_t pos = 0;
    // Reading starts at offset 0 of the written form. If it fails, the copy is discarded and
    // Copy() gives null.
    if (copy->ReadFromStream(AsBytes(form), pos)) {
        copy->SetRegistered(false);
        m_copy = std::move(copy);
    }
}

TogBackup::~TogBackup() = default;

TboBackup::TboBackup(TOVKset* document, TOVKundoList* list, std::string label, TextPoint startBefore,
                     TextPoint endBefore, TextPoint startAfter, TextPoint endAfter, std::string paragraphs)
    : TOVKbackup(document, list, std::move(label)), m_startBefore(OrStart(startBefore)),
      m_endBefore(OrStart(endBefore)), m_startAfter(OrStart(startAfter)), m_endAfter(OrStart(endAfter)) {
    FirstStream() = std::move(paragraphs);
    // The trailing 0 byte ends the stored paragraphs.
    FirstStream().push_back('\0');
}

TimBackup::TimBackup(TOVKset* document, TOVKundoList* list)
    : TOVKbackup(document, list, "Muovi zona cliccabile") {}

TtaBackup::TtaBackup(TOVKset* document, TOVKundoList* list, const TOVKoggetto& table)
    : TOVKbackup(document, list, "Dimensiona celle") {
    const OVKRecord& rec = table.Record();
    ByteSpan bytes = rec.Bytes();
    // An owned copy of the record bytes, independent of the table afterwards.
    m_record.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A table without data or extra leaves that stream empty.
    if (table.HasData()) FirstStream() = table.DataBytes();
    if (table.HasExtra()) SecondStream() = table.Extra();
}

} // namespace morvell
