// Loading an object's stored record and its data and extra blocks from the ebook file.

#include "objects/TOVKoggetto.h"

#include "document/TOVKset.h"
#include "objects/AttributeText.h"
#include "objects/ObjectTexts.h"
#include "objects/RecordLayout.h"
#include "objects/SafeStoredName.h"
#include "objects/TOVKoggettoDetail.h"
#include "platform/LittleEndian.h"

#include <optional>
#include <random>
#include <string_view>

namespace morvell {

using K = TOggettiHel;
using namespace oggetto;

namespace {

// Field positions of a kind's stored file name, for the uniqueness check at load time.
struct NameField {
    int offset;
    int capacity;
};
// Both file link kinds share one field position, and both image kinds share another. Every other
// kind has no stored name, which gives nullopt.
std::optional<NameField> StoredNameField(K kind) {
    switch (kind) {
    case K::zipLink:
    case K::genLink:
        return NameField{rec::file::kStoredName, rec::file::kStoredNameCapacity};
    case K::immagine:
    case K::mappaClic:
        return NameField{rec::image::kStoredName, rec::image::kStoredNameCapacity};
    default:
        return std::nullopt;
    }
}

// A stored name as it would name a file: a folder part and a trailing-space difference never
// make two names different.
bool SameStoredName(const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }

} // namespace

// --- loading -------------------------------------------------------------------------------

void TOVKoggetto::LoadRecord(ByteSpan stored) {
    // The record is filled with 0xFF first, so any byte past a shorter stored record reads as 0xFF
    // unless a default below overwrites it. At most kSize bytes are copied.
    m_record.Fill(0xFF);
    const int length = static_cast<int>(std::min<std::size_t>(stored.size(), OVKRecord::kSize));
    for (int i = 0; i < length; ++i) m_record.SetU8(i, stored[static_cast<std::size_t>(i)]);
    m_data.reset();
    m_extra.reset();
    m_fields.reset();
    m_fileBacked = false;

    bool clear = false;
    // Without a document the revision is 0, so the defaults below write a revision of -1.
    const std::int32_t revision = m_document ? m_document->Revision() : 0;
    auto& r = m_record;
    switch (m_kind) {
    case K::testoHtml:
        // A page record shorter than the current length gets defaults for the fields it lacks.
        if (length < rec::page::kCurrentLength) {
            using namespace rec::page;
            r.SetI16(kLanguage, 1040);
            r.SetU8(kMarkupVersion, 1);
            r.SetI32(kRevision, revision - 1);
            r.SetU8(kByte200, 0);
            r.SetI16(kSlideDelay, 5);
            r.SetI32(kNextSlide, -1);
            r.SetI32(kHeaderPage, -1);
            r.SetI32(kFooterPage, -1);
            r.SetI32(kInt223, -1);
            r.SetU8(kByte194, 0);
        }
        break;
    case K::internetLink: {
        int sub = Status(r);
        // A subtype outside 5 to 8 is derived from the address prefix. The later tests win, and
        // with no match the old value is written back. For example, subtype 0 with an address
        // starting with the HTTP prefix becomes 7.
        if (sub < 5 || sub > 8) {
            std::string address = r.Str(rec::address::kAddress, rec::address::kAddressCapacity);
            if (address.starts_with(objtext::kVoskPrefix)) sub = 6;
            if (address.starts_with(objtext::kHttpPrefix)) sub = 7;
            if (address.starts_with(objtext::kMailtoPrefix)) sub = 8;
            r.SetU8(rec::kStatus, static_cast<std::uint8_t>(sub));
        }
        break;
    }
    case K::zipLink:
    case K::genLink:
        if (length < rec::file::kCurrentLength) {
            r.SetI32(rec::file::kRevision, revision - 1);
            MakeStoredNameUnique(rec::file::kStoredName, rec::file::kStoredNameCapacity);
        }
        break;
    case K::immagine:
        if (length < rec::image::kCurrentLength) {
            using namespace rec::image;
            // A picture with an empty stored name is marked for Reset once its blocks are read.
            if (r.Str(kStoredName, kStoredNameCapacity).empty()) clear = true;
            MakeStoredNameUnique(kStoredName, kStoredNameCapacity);
            r.SetI32(kOldMapMark, -1);
            r.SetU8(kOldMapFlag, 0);
            r.SetI32(kRevision, revision - 1);
        }
        break;
    case K::mappaClic:
        // Click maps have their stored name checked for clashes whatever their record length.
        MakeStoredNameUnique(rec::image::kStoredName, rec::image::kStoredNameCapacity);
        break;
    case K::tabellaHtml:
        if (length < rec::table::kCurrentLength) {
            using namespace rec::table;
            r.SetU8(kRecordVersion, 1);
            r.SetI16(kFixedWidth, 300);
            r.FillRange(kColumnModes, kMaxColumns, 0);
            // A short record held one byte per column width where the current one holds two.
            std::string oldWidths = r.Raw(kColumnWidths, kMaxColumns);
            // The raw bytes were copied before this loop because two-byte writes in place would
            // overwrite byte widths not yet read. The cast to uint8_t keeps 200 as 200 instead of
            // -56.
            for (int i = 0; i < kMaxColumns; ++i)
                r.SetI16(kColumnWidths + 2 * i,
                         static_cast<std::uint8_t>(oldWidths[static_cast<std::size_t>(i)]));
            r.SetU8(kWidthIsPercent, 1);
        }
        break;
    case K::bottoneCGI:
        if (length < rec::button::kCurrentLength) r.SetI16(rec::button::kPlacedWidth, -1);
        break;
    case K::multiMedia: {
        int media = Status(r);
        // For media subtypes other than 5 and 6, a player value other than -1 gets 0x03 in its top
        // byte. For example, 0x00000012 becomes 0x03000012.
        if (media != 5 && media != 6 && r.I32(rec::media::kPlayer) != -1)
            r.SetI32(rec::media::kPlayer,
                     static_cast<std::int32_t>(r.U32(rec::media::kPlayer) | 0x03000000u));
        break;
    }
    default:
        break;
    }

    // ReadBlocks may set clear. Reset runs last, after the blocks are read and the object is
    // registered.
    ReadBlocks(length, clear);
    m_registered = true;
    if (clear) Reset();
}

// Keeps only the file-name part of the stored name, then compares it, ignoring ASCII case, with
// the stored names of every other link and image object in the document. On a clash a new name of
// the form "ed" plus 6 hex digits plus the old extension is drawn and checked again, up to 100000
// times. The result is always written back, even without a document.
void TOVKoggetto::MakeStoredNameUnique(int offset, int capacity) {
    std::string name = FileNamePart(m_record.Str(offset, capacity));
    if (m_document) {
        static constexpr K kKinds[] = {K::genLink, K::zipLink, K::immagine, K::mappaClic};
        // A document of many same-named files needs a new name per clash; the bound only stops
        // a pathological random sequence.
        for (int attempt = 0; attempt < 100000; ++attempt) {
            bool clash = false;
            for (K kind : kKinds) {
                auto field = StoredNameField(kind);
                const int count = m_document->Count(kind);
                for (int i = 0; i < count && !clash; ++i) {
                    const TOVKoggetto* other = m_document->Object(kind, i);
                    if (!other || other == this) continue;
                    // field is never empty here, because StoredNameField covers all four kinds in
                    // kKinds.
                    clash = SameStoredName(FileNamePart(other->m_record.Str(field->offset, field->capacity)),
                                           name);
                }
                if (clash) break;
            }
            if (!clash) break;
            std::uniform_int_distribution<std::uint32_t> below(0, 0xFFFFFF);
            name = "ed" + Hex(below(Random()), 6) + ExtensionOf(name);
        }
    }
    m_record.SetStr(offset, capacity, name);
}

void TOVKoggetto::ReadBlocks(int storedLength, bool& clear) {
    auto& r = m_record;
    // Block positions in the record are relative to the document's data base. With no open
    // document fileSize is 0, so no block is read.
    const std::int64_t base = m_document ? m_document->DataBase() : 0;
    const std::int64_t fileSize = m_document && m_document->IsOpen() ? m_document->FileSize() : 0;

    if (!IsFree()) {
        std::optional<std::int64_t> len;
        switch (m_kind) {
        case K::testoHtml:
            len = r.I32(rec::page::kTextLength);
            break;
        case K::zipLink:
        case K::genLink:
        case K::immagine:
        case K::mappaClic:
            // Attachments and pictures stay in the file and are read when they are needed.
            m_fileBacked = m_document && m_document->IsOpen();
            break;
        case K::tabellaHtml:
            // The colour table length counts only when its flag field is non-zero.
            len = r.I32(rec::table::kHasColourTable) == 0 ? 0 : r.I16(rec::table::kColourTableLength);
            break;
        case K::mappaFrame:
            len = r.I32(rec::framemap::kDataLength);
            break;
        case K::speclink:
            len = r.I32(rec::speclink::kDataLength);
            break;
        case K::multiMedia:
            // A stored length of -1 means no data.
            len = r.I32(rec::media::kDataLength) == -1 ? 0 : r.I32(rec::media::kDataLength);
            break;
        case K::shortObj:
        case K::custom:
        case K::dbloc:
        case K::inputStat:
        case K::inputDin:
            // Every one of these kinds keeps the data length in the same place.
            len = r.I32(rec::marker::kDataLength);
            break;
        default:
            break;
        }
        if (len) {
            const std::int64_t pos = static_cast<std::int64_t>(r.I32(rec::kDataPosition)) + base;
            std::string block;
            // A block is read only when its length is positive and it starts inside the file.
            // Otherwise m_data stays empty.
            if (*len > 0 && pos >= 0 && pos < fileSize && m_document->ReadFileBlock(pos, *len, block))
                m_data = std::move(block);
            // A short page record whose text could not be read is marked for Reset.
            if (!m_data && m_kind == K::testoHtml && storedLength < rec::page::kCurrentLength) clear = true;
        }
    }

    // Selects the field that holds the extra block's position for this kind; kinds without one
    // return below.
    int posField = -1;
    switch (m_kind) {
    case K::testoHtml:
        posField = rec::page::kExtraPosition;
        break;
    case K::tabellaHtml:
        posField = rec::table::kExtraPosition;
        break;
    case K::speclink:
        posField = rec::speclink::kExtraPosition;
        break;
    case K::shortObj:
        posField = rec::marker::kExtraPosition;
        break;
    case K::custom:
        posField = rec::custom::kExtraPosition;
        break;
    case K::dbloc:
    case K::multiMedia:
        posField = rec::data::kExtraPosition; // multiMedia keeps it in the same place
        break;
    case K::immagineNew:
        posField = rec::picture::kExtraPosition;
        break;
    case K::inputStat:
        posField = rec::input::kStatExtraPosition;
        break;
    case K::inputDin:
        posField = rec::input::kDinExtraPosition;
        break;
    case K::bottoneCGI:
        posField = rec::button::kExtraPosition;
        break;
    case K::inizioForm:
        posField = rec::form::kExtraPosition;
        break;
    default:
        break;
    }
    if (posField < 0) return;
    std::int64_t pos = r.I32(posField);
    std::int64_t len = r.I32(posField + 4); // the length follows the position
    // A negative position or length means no extra block.
    if (pos < 0 || len < 0) pos = len = 0;
    pos += base;
    std::string block;
    if (len > 0 && pos < fileSize && m_document->ReadFileBlock(pos, len, block)) {
        // A block at least 24 bytes long whose first 32-bit value is 20 is rewritten. Bytes from
        // offset 4 go into the record's floating position field, and the block becomes a zero
        // followed by everything from offset 24. For example, a 30-byte block becomes 4 + 6 = 10
        // bytes.
        if (m_kind == K::immagineNew && block.size() >= 24 && le::I32(AsBytes(block), 0) == 20) {
            // The floating position travels in the binary part of old blocks.
            r.SetBytes(rec::picture::kFloatingPosition,
                       std::string_view(block).substr(4, rec::picture::kFloatingPositionSize));
            std::string rewritten;
            AppendI32(rewritten, 0);
            rewritten.append(block, 24, std::string::npos);
            block = std::move(rewritten);
        }
        m_extra = std::move(block);
    }
}

} // namespace morvell
