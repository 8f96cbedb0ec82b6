/*
 * Implements an ebook object's life cycle, its data, extra and field blocks, its references to
 * other objects, and its copying and page controls. An object is reset to the free form of its
 * kind and then made an object in use by InitNew. Register enters it in the document's list for
 * its kind, and SetKind takes it out again when the kind changes. Data lives either in memory or
 * in the ebook file: DataBytes reads it, and SetData, DropData and SaveFields switch the object to
 * memory. The dbloc field list is a cache built from that data, and every change of the data drops
 * it.
 */
#include "objects/TOVKoggetto.h"

#include "document/OVKHeader.h"
#include "document/TOVKset.h"
#include "objects/AttributeText.h"
#include "objects/FieldList.h"
#include "objects/ObjectTexts.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggettoDetail.h"
#include "objects/TOVKpicture.h"
#include "objects/TOVKtesto.h"
#include "objects/Visual.h"
#include "objects/picture/PictureServices.h"
#include "platform/Messages.h"

namespace morvell {

using K = TOggettiHel;
using namespace oggetto;

namespace oggetto {

// The status byte of any record, read as unsigned; IsFree, ReleaseOwnedLinks and ShownObject
// compare it against per-kind values.
int Status(const OVKRecord& r) { return r.U8(rec::kStatus); }

// Inclusive range test on the enum's integer values, so it depends on the order of the kinds in
// TOggettiHel.
bool In(TOggettiHel kind, TOggettiHel first, TOggettiHel last) {
    return static_cast<int>(kind) >= static_cast<int>(first) &&
           static_cast<int>(kind) <= static_cast<int>(last);
}

// One engine for the whole program, seeded once from std::random_device on the first call; every
// caller shares and advances its state.
std::mt19937& Random() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Lowercase hex, zero-padded to exactly `digits` characters; higher digits that do not fit are
// dropped, e.g. Hex(0x12345, 4) gives "2345" and Hex(0x1A, 4) gives "001a".
std::string Hex(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return out;
}

// Little-endian: 0x01020304 appends the bytes 04 03 02 01, and -1 appends four 0xFF bytes.
void AppendI32(std::string& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

} // namespace oggetto

namespace {

// The converter Assign runs on page copies in the old markup; null until SetOldMarkupConverter
// installs one.
OldMarkupConverter g_oldMarkupConverter = nullptr;

} // namespace

void SetOldMarkupConverter(OldMarkupConverter converter) { g_oldMarkupConverter = converter; }

// --- construction --------------------------------------------------------------------------

TOVKoggetto::TOVKoggetto() = default;

// Only the two picture kinds have entries in the document's picture cache. While the document is
// closing, releasing them one by one is skipped.
TOVKoggetto::~TOVKoggetto() {
    // While the document closes it releases its whole cache itself.
    if (m_document && !m_document->Closing() && (m_kind == K::immagine || m_kind == K::immagineNew))
        m_document->ReleasePicturesOf(this);
}

// The testoHtml case returns before m_kind is assigned here, so that object keeps whatever kind
// TOVKtesto gives it.
std::unique_ptr<TOVKoggetto> TOVKoggetto::Create(TOggettiHel kind) {
    if (kind == K::testoHtml) return std::make_unique<TOVKtesto>();
    auto object = std::make_unique<TOVKoggetto>();
    object->m_kind = kind;
    return object;
}

std::unique_ptr<TOVKoggetto> TOVKoggetto::NewInstance() const { return std::make_unique<TOVKoggetto>(); }

// The document forgets the object while m_kind still holds the old kind, so the entry for the old
// kind is removed, not one for the new kind.
void TOVKoggetto::SetKind(TOggettiHel kind) {
    if (m_registered && kind != m_kind && m_document) {
        m_document->ForgetObject(this);
        m_registered = false;
    }
    m_kind = kind;
}

// A live control's number takes precedence over the stored number.
int TOVKoggetto::ControlNumber() const { return m_visual ? m_visual->Number() : m_controlNumber; }

// --- blocks --------------------------------------------------------------------------------

const std::string& TOVKoggetto::Extra() const {
    // A function-local static so the returned reference stays valid when there is no extra block.
    static const std::string kEmpty;
    return m_extra ? *m_extra : kEmpty;
}

std::string TOVKoggetto::AttributeText() const {
    if (!m_extra) return {};
    return std::string(SplitExtra(*m_extra).text);
}

// The record holds a position relative to the document's data base: a stored 100 with a base of
// 5000 gives 5100. Without a document the relative value is returned unchanged.
std::int64_t TOVKoggetto::FileBlockPosition() const {
    return static_cast<std::int64_t>(m_record.I32(rec::kDataPosition)) +
           (m_document ? m_document->DataBase() : 0);
}

// Each kind keeps its length in a different record field; kinds without a file-backed block report
// 0.
std::int64_t TOVKoggetto::FileBlockLength() const {
    switch (m_kind) {
    case K::zipLink:
    case K::genLink:
        return m_record.I32(rec::file::kBytesLength);
    case K::immagine:
    case K::mappaClic:
        return m_record.I32(rec::image::kBytesLength);
    default:
        return 0;
    }
}

// The memory copy wins over the file. A file-backed object with no document yields an empty
// string.
std::string TOVKoggetto::DataBytes() const {
    if (m_data) return *m_data;
    std::string out;
    if (m_fileBacked && m_document) m_document->ReadFileBlock(FileBlockPosition(), FileBlockLength(), out);
    return out;
}

// The field list is derived from the data, so it is dropped here and rebuilt by the next
// EnsureFields.
void TOVKoggetto::SetData(std::string bytes) {
    m_data = std::move(bytes);
    m_fileBacked = false;
    m_fields.reset();
}

void TOVKoggetto::DropData() {
    m_data.reset();
    m_fileBacked = false;
    m_fields.reset();
}

// --- life cycle ----------------------------------------------------------------------------

bool TOVKoggetto::IsFree() const {
    // Each kind marks a free slot with its own status value, the same one ApplyResetDefaults
    // writes; a keyword is free when its word is "-", whatever its status.
    const int s = Status(m_record);
    switch (m_kind) {
    case K::testoHtml:
    case K::immagine:
        return s == 3;
    case K::internetLink:
    case K::genLink:
        return s == 5;
    case K::keyword:
        return m_record.Str(rec::keyword::kWord, rec::keyword::kWordCapacity) == "-";
    case K::programma:
    case K::mappaFrame:
        return s == 1;
    default:
        if (m_kind == K::tabellaHtml || In(m_kind, K::speclink, K::dbloc) ||
            In(m_kind, K::immagineNew, K::multiMedia))
            return s == 0;
        // Kinds not listed are never reported free.
        return false;
    }
}

void TOVKoggetto::Reset() { ResetAt(0); }

// Clears both the document's cache entry and the external-file picture this object owns.
void TOVKoggetto::ReleasePictures() {
    if (m_document) m_document->ReleasePicturesOf(this);
    m_ownPicture.reset();
}

void TOVKoggetto::SetOwnPicture(std::unique_ptr<TOVKpicture> picture) { m_ownPicture = std::move(picture); }

// Without a document the only picture available is the object's own one.
TOVKpicture* TOVKoggetto::GetPicture() {
    if (!m_document) return m_ownPicture.get();
    return morvell::GetPicture(*m_document, *this);
}

TOVKpicture* TOVKoggetto::RolloverPicture() {
    if (!m_document) return nullptr;
    return morvell::RolloverPicture(*m_document, *this);
}

void TOVKoggetto::SetStoredPictureSize(std::uint16_t width, std::uint16_t height) {
    m_record.SetU16(rec::image::kWidth, width);
    m_record.SetU16(rec::image::kHeight, height);
}

// The slot's enum value is used directly as the record offset of the index.
std::int32_t TOVKoggetto::PictureIndex(PictureSlot slot) const { return m_record.I32(static_cast<int>(slot)); }

// Writes the same size as both the placed size and the size fields.
void TOVKoggetto::SetOriginalAndDisplayedSize(std::int16_t width, std::int16_t height) {
    m_record.SetI16(rec::picture::kPlacedWidth, width);
    m_record.SetI16(rec::picture::kPlacedHeight, height);
    m_record.SetI16(rec::picture::kWidth, width);
    m_record.SetI16(rec::picture::kHeight, height);
}

// Only speclink targets are reset. References of -1, references that do not resolve and references
// back to this object are skipped, so an object never resets itself.
void TOVKoggetto::ReleaseOwnedLinks(int depth) {
    auto resetLink = [&](std::int32_t ref) {
        // -1 marks an empty link field.
        if (ref == -1) return;
        TOVKoggetto* link = Resolve(ref);
        // The depth grows by one per nested reset, which lets ResetAt stop following chains of
        // links.
        if (link && link != this && link->Kind() == K::speclink) link->ResetAt(depth + 1);
    };
    switch (m_kind) {
    case K::immagine:
        ReleasePictures();
        break;
    case K::immagineNew:
        ReleasePictures();
        for (int i = 0; i < rec::zone::kCount; ++i)
            resetLink(m_record.I32(rec::picture::kZones + rec::zone::kSize * i + rec::zone::kLink));
        // Only a floating picture owns the link stored in the floating-link field.
        if (IsFloating()) resetLink(m_record.I32(rec::picture::kFloatingLink));
        break;
    case K::shortObj:
        // A shortObj owns its referenced link only when its status is 13.
        if (Status(m_record) == 13) resetLink(m_record.I32(rec::marker::kReference));
        break;
    case K::dbloc:
        for (int i = 0; i < rec::data::kOwnedLinkCount; ++i)
            resetLink(m_record.I32(rec::data::kOwnedLinks + 4 * i));
        resetLink(m_record.I32(rec::data::kShownObject));
        break;
    case K::bottoneCGI:
        resetLink(m_record.I32(rec::button::kLink));
        break;
    default:
        break;
    }
}

void TOVKoggetto::ResetAt(int depth) {
    // Links are released before the record is wiped because their references are read from the
    // record. Beyond kMaxDepth the record is still cleared but the links are left alone.
    if (depth <= kMaxDepth) ReleaseOwnedLinks(depth);
    // Every field that ApplyResetDefaults does not set stays 0xFF.
    m_record.Fill(0xFF);
    m_fileName.clear();
    ApplyResetDefaults();
    m_data.reset();
    m_fileBacked = false;
    m_extra.reset();
    m_fields.reset();
}

void TOVKoggetto::ApplyResetDefaults() {
    auto& r = m_record;
    // The document's revision, or 0 for an object without a document; InitNew stamps the same
    // value.
    const std::int32_t revision = m_document ? m_document->Revision() : 0;
    switch (m_kind) {
    case K::testoHtml: {
        using namespace rec::page;
        // Shared by every page object, so each reset page gets the next number in its untitled
        // title.
        static int s_untitled = 0;
        r.SetU8(rec::kStatus, 3);
        r.SetStr(kTitle, kTitleCapacity, objtext::kUntitledPage + std::to_string(++s_untitled));
        // A page in a document takes its colours and background picture from the header's new-page
        // settings; a detached page uses fixed colours and keeps the 0xFF background-picture
        // field.
        if (m_document) {
            const OVKHeader& h = m_document->Header();
            r.SetU32(kBackgroundColour, h.NewPageBackgroundColor());
            r.SetI32(kBackgroundPicture, h.NewPageBackgroundPicture());
            r.SetU32(kTextColour, h.NewPageTextColor());
            r.SetU32(kLinkColour, h.NewPageLinkColor());
            r.SetU32(kLink2Colour, h.NewPageLink2Color());
        } else {
            r.SetU32(kBackgroundColour, 0xF0F0F0);
            r.SetU32(kTextColour, 0);
            r.SetU32(kLinkColour, 0xFF0000);
            r.SetU32(kLink2Colour, 0x0000FF);
        }
        r.SetU8(kByte200, 0);
        r.SetU8(kMarkupVersion, 2);
        r.SetI32(kRevision, revision);
        r.SetI16(kLanguage, 1040);
        r.SetU8(kOutOfBrowseSequence, 1);
        break;
    }
    case K::internetLink:
    case K::genLink:
        r.SetU8(rec::kStatus, 5);
        r.SetI32(rec::file::kRevision, revision);
        break;
    case K::keyword:
        r.SetStr(rec::keyword::kWord, rec::keyword::kWordCapacity, "-");
        break;
    case K::immagine:
        r.SetU8(rec::kStatus, 3);
        r.SetU8(rec::image::kOldMapFlag, 0);
        r.SetI32(rec::image::kRevision, revision);
        break;
    case K::programma:
        r.SetU8(rec::kStatus, 1);
        break;
    case K::tabellaHtml: {
        using namespace rec::table;
        r.SetU8(rec::kStatus, 0);
        // Every column mode byte starts at 1.
        r.FillRange(kColumnModes, kMaxColumns, 1);
        r.SetU8(kWidthIsPercent, 1);
        // Holds kLayoutSize bytes; the initializer supplies nine, and any remaining bytes are
        // zero.
        static constexpr std::uint8_t kLayoutDefaults[kLayoutSize] = {100, 100, 2, 2, 0, 1, 1, 0, 0};
        for (int i = 0; i < kLayoutSize; ++i) r.SetU8(kLayout + i, kLayoutDefaults[i]);
        for (int i = 0; i < kMaxColumns; ++i) r.SetI16(kColumnWidths + 2 * i, 0);
        r.SetI32(kInt197, 0);
        r.SetI32(kInt201, 0);
        r.SetI16(kInt205, 0);
        r.SetU32(kLightBorder, 0x80000014u);
        r.SetU32(kDarkBorder, 0x80000010u);
        r.SetU8(kRecordVersion, 2);
        break;
    }
    case K::mappaFrame:
        r.SetU8(rec::kStatus, 1);
        r.SetStr(rec::framemap::kName, rec::framemap::kNameCapacity, objtext::kFrameMapName);
        break;
    case K::custom:
        r.SetU8(rec::kStatus, 0);
        r.SetStr(rec::custom::kName, rec::custom::kNameCapacity, objtext::kNewPrototype);
        break;
    case K::dbloc:
        r.SetU8(rec::kStatus, 0);
        r.SetU8(rec::data::kIcon, 0);
        r.SetStr(rec::data::kName, rec::data::kNameCapacity, objtext::kDataObjectName);
        break;
    case K::stileParagrafo: {
        using namespace rec::style;
        // Style records start from all zero, not from the 0xFF fill, so unset style fields read as
        // 0.
        r.Fill(0);
        r.SetStr(kFontName, kNameCapacity, objtext::kDefaultFontName);
        r.SetI16(kFontSize, 10);
        r.SetI16(kLinkSize, -1);
        r.SetU32(kLinkColour, 0xFF0000);
        r.SetU8(kLinkStyle, 4);
        r.SetI16(kLeftMargin, 10);
        r.SetI16(kRightMargin, 10);
        r.SetI16(kLineHeight, kAutomaticLineHeight);
        r.SetU8(kUnit, 1);
        break;
    }
    default:
        if (m_kind == K::speclink || m_kind == K::shortObj || m_kind == K::immagineNew ||
            In(m_kind, K::formato, K::multiMedia))
            r.SetU8(rec::kStatus, 0);
        break;
    }
}

void TOVKoggetto::InitNew() {
    // 0xFF means this kind has no in-use status, so its status byte is left as the reset wrote it.
    std::uint8_t status = 0xFF;
    switch (m_kind) {
    case K::testoHtml:
        status = 0;
        // A new page starts with the empty-page text as a memory data block.
        SetData(std::string(objtext::kEmptyPageText, sizeof(objtext::kEmptyPageText)));
        break;
    case K::internetLink:
    case K::genLink:
        status = 4;
        break;
    case K::immagine:
        status = 0;
        break;
    case K::tabellaHtml:
    case K::mappaFrame:
        status = 2;
        break;
    case K::dbloc:
        status = 7;
        break;
    default:
        if (m_kind == K::speclink || m_kind == K::shortObj || m_kind == K::custom ||
            In(m_kind, K::immagineNew, K::multiMedia))
            status = 1;
        break;
    }
    if (status != 0xFF) m_record.SetU8(rec::kStatus, status);
    const std::int32_t revision = m_document ? m_document->Revision() : 0;
    // Only kinds with a revision field are stamped.
    switch (m_kind) {
    case K::testoHtml:
        m_record.SetI32(rec::page::kRevision, revision);
        break;
    case K::zipLink:
    case K::genLink:
        m_record.SetI32(rec::file::kRevision, revision);
        break;
    case K::immagine:
    case K::mappaClic:
        m_record.SetI32(rec::image::kRevision, revision);
        break;
    default:
        break;
    }
}

// Idempotent: a second call returns the stored index. Without a document the object stays
// unregistered, and the index stays as it was (-1 for a new object).
std::int32_t TOVKoggetto::Register(std::int32_t wanted) {
    if (m_registered || !m_document) return m_index;
    // `wanted` is passed to the document, and the index the document returns is kept.
    m_index = m_document->RegisterObject(this, wanted);
    m_registered = true;
    return m_index;
}

bool TOVKoggetto::IsFloating() const {
    if (m_kind != K::immagineNew) return false;
    const int placement = m_record.U8(rec::picture::kPlacement);
    // Placement values 254 and 255 both count as floating; any other value is in the text flow.
    return placement == 254 || placement == 255;
}

// --- references ----------------------------------------------------------------------------

TOVKoggetto* TOVKoggetto::Resolve(std::int32_t ref) const {
    // A page copy resolves every reference itself, negative ones included; only the document path
    // rejects negative references.
    if (m_ownerText) return m_ownerText->ResolveLocal(ref);
    if (!m_document || ref < 0) return nullptr;
    return m_document->ObjectByRef(ref);
}

TOVKoggetto* TOVKoggetto::ShownObject() const {
    auto picture = [&](std::int32_t index) -> TOVKoggetto* {
        // Picture indexes must fit in 24 bits; negative or larger values give null.
        if (!m_document || index < 0 || index > 0xFFFFFF) return nullptr;
        return m_document->Object(K::immagine, index);
    };
    switch (m_kind) {
    case K::testoHtml:
        return picture(m_record.I32(rec::page::kBackgroundPicture));
    case K::tabellaHtml: {
        std::uint32_t v = m_record.U32(rec::table::kBackground);
        // Only values from 0x03000000 to 0x03FFFFFF name a picture, through their low 24 bits:
        // 0x03000007 shows picture 7. Any other background value shows nothing.
        if (v >= 0x03000000u && v <= 0x03FFFFFFu) return picture(static_cast<std::int32_t>(v & 0xFFFFFF));
        return nullptr;
    }
    case K::immagineNew:
        return picture(m_record.I32(rec::picture::kImage));
    case K::inputStat:
        // Only an input of status 18 shows a page, and only when its frame page field is not
        // negative.
        if (Status(m_record) != 18 || !m_document) return nullptr;
        if (m_record.I32(rec::input::kFramePage) < 0) return nullptr;
        return m_document->Object(K::testoHtml, m_record.I32(rec::input::kFramePage));
    case K::bottoneCGI:
        // The field holds a reference, and ReferenceIndex turns it into an index before the
        // lookup; -1 means no picture.
        if (m_record.I32(rec::button::kPicture) == -1) return nullptr;
        return picture(ReferenceIndex(m_record.I32(rec::button::kPicture)));
    case K::multiMedia: {
        std::int32_t ref = m_record.I32(rec::media::kPlayer);
        if (ref == -1) return nullptr;
        // Old media references were indexes; one that escaped the load-time upgrade still
        // names its genLink, but it is worth telling.
        if (ReferenceKind(ref) == 0) Msg().Information(objtext::kBugInAux);
        return Resolve(ref);
    }
    default:
        return nullptr;
    }
}

// --- attributes and fields -----------------------------------------------------------------

std::string TOVKoggetto::GetAttribute(const std::string& name, bool* found) const {
    // `found` is cleared first, so every early return leaves it false.
    if (found) *found = false;
    if (!m_extra) return {};
    std::string_view text = SplitExtra(*m_extra).text;
    // The special all-fields name is matched case-insensitively and returns the whole attribute
    // text.
    if (LowerAscii(name) == objtext::kAllFields) {
        if (found) *found = true;
        return std::string(text);
    }
    return ScanAttribute(text, name, found);
}

void TOVKoggetto::SetAttribute(const std::string& name, const std::string& value) {
    // Attributes of custom objects are never changed.
    if (m_kind == K::custom) return;
    if (!m_extra) {
        std::string block;
        // A new extra block starts with a four-byte zero as its binary part, ahead of the
        // attribute text.
        AppendI32(block, 0);
        block += ReplaceAttribute("", name, value);
        m_extra = std::move(block);
        return;
    }
    ExtraParts parts = SplitExtra(*m_extra);
    // An existing binary part is kept as it is; only the text after it is rewritten.
    std::string block(parts.binary);
    if (block.size() < 4) block.assign("\0\0\0\0", 4); // too short to hold its own length
    block += ReplaceAttribute(parts.text, name, value);
    m_extra = std::move(block);
}

void TOVKoggetto::EnsureFields() {
    // Built once from the data; an object without data gets a list parsed from an empty string.
    if (!m_fields) m_fields = ParseFieldLines(HasData() ? DataBytes() : std::string());
}

void TOVKoggetto::SaveFields() {
    // The list stays built; only the data block follows it.
    m_data = JoinFieldLines(*m_fields);
    // The new data lives in memory, so the block in the ebook file is no longer read.
    m_fileBacked = false;
}

std::string TOVKoggetto::GetField(const std::string& name) {
    EnsureFields();
    return FindField(*m_fields, name);
}

void TOVKoggetto::SetField(const std::string& name, const std::string& value) {
    // Only a dbloc accepts field changes, while GetField works for any kind.
    if (m_kind != K::dbloc) return;
    EnsureFields();
    StoreField(*m_fields, name, value);
    SaveFields();
}

// --- copies --------------------------------------------------------------------------------

void TOVKoggetto::Assign(const TOVKoggetto& source) {
    // Guards against self-assignment, which would otherwise copy the object's fields onto
    // themselves.
    if (&source == this) return;
    // The message is only shown; the copy still goes ahead.
    if (source.m_kind == K::mappaClic) Msg().Error(objtext::kMappaClicStillThere);
    m_index = source.m_index;
    m_document = source.m_document;
    // The copy's field list is rebuilt on demand from the data it receives.
    m_fields.reset();
    m_fileName = source.m_fileName;

    // An immagine copy becomes an immagineNew whose image field holds the source's index.
    // Placement, sizes and name are carried across, and fields not listed keep what a default
    // OVKRecord holds.
    if (source.m_kind == K::immagine) {
        SetKind(K::immagineNew);
        const OVKRecord& s = source.m_record;
        OVKRecord r;
        namespace to = rec::picture;
        namespace from = rec::image;
        r.SetI32(to::kImage, source.m_index);
        r.SetU8(rec::kStatus, 1);
        r.SetU8(to::kPlacement, s.U8(from::kPlacement));
        r.SetU8(to::kByte14, 0);
        r.SetU8(to::kByte23, 0);
        r.SetU16(to::kPlacedWidth, s.U16(from::kWidth));
        r.SetU16(to::kPlacedHeight, s.U16(from::kHeight));
        r.SetU16(to::kWidth, s.U16(from::kWidth));
        r.SetU16(to::kHeight, s.U16(from::kHeight));
        r.SetU32(to::kColour24, 0xFF0000);
        r.SetStr(to::kName, to::kNameCapacity, s.Str(from::kName, from::kNameCapacity));
        r.SetI32(to::kExtraImage, -1);
        r.SetI32(to::kRollover, -1);
        r.SetI32(to::kFloatingLink, -1);
        // Zones are copied only when the source has an old map, shown by its mark field not being
        // -1 or its flag byte being set.
        if (s.I32(from::kOldMapMark) != -1 || s.U8(from::kOldMapFlag) != 0)
            r.SetBytes(to::kZones, s.Raw(from::kOldZones, rec::zone::kTableSize));
        m_record = r;
        // The picture's bytes stay with the immagine the new object points at.
        m_data.reset();
        m_fileBacked = false;
        m_extra.reset();
        return;
    }

    // SetKind runs before the record is copied. When the kind differs, a registered target is
    // taken out of its old list.
    SetKind(source.m_kind);
    m_record = source.m_record;
    m_data = source.m_data;
    m_fileBacked = source.m_fileBacked;
    m_extra = source.m_extra;
    // The converter runs on this copy, never on the source page.
    if (m_kind == K::testoHtml && m_record.U8(rec::page::kMarkupVersion) == 1 && g_oldMarkupConverter)
        g_oldMarkupConverter(*this);
}

// --- page controls -------------------------------------------------------------------------

Visual* TOVKoggetto::CreateVisual(TOVKpage* pageView) {
    VisualFactory* factory = CurrentVisualFactory();
    // Any earlier control is destroyed first, even when no new one can be made below.
    if (m_visual) {
        if (factory) factory->DestroyVisual(m_visual);
        m_visual = nullptr;
    }
    if (m_kind == K::testoHtml) {
        // Pages never get a control through this path.
        Msg().Error(objtext::kDoNotUseThis);
        return nullptr;
    }
    if (VisualClassOf(*this) == VisualClass::None || !factory) return nullptr;
    m_visual = factory->MakeVisual(*this, pageView);
    // A new control must be placed on the page before it is used, so it is marked as waiting.
    if (m_visual) m_waitingToBePlaced = true;
    return m_visual;
}

Printual* TOVKoggetto::CreatePrintual(TPrintOwner* owner) {
    VisualFactory* factory = CurrentVisualFactory();
    if (PrintualClassOf(*this) == PrintualClass::None || !factory) return nullptr;
    m_printual = factory->MakePrintual(*this, owner);
    if (m_printual) m_waitingToBePlaced = true;
    return m_printual;
}

void TOVKoggetto::ForgetVisual(const Visual* visual) {
    // Cleared only when the notice comes from the current control, so a late notice from a
    // replaced control leaves the newer one in place.
    if (m_visual == visual) m_visual = nullptr;
}

void TOVKoggetto::ForgetPrintual(const Printual* printual) {
    if (m_printual == printual) m_printual = nullptr;
}

} // namespace morvell
