/*
 * Builds the display copy of a page. The page is copied into a TOVKtesto, and each object tag
 * `<$hhhhhhhh>` in its text is pointed at a private copy of the object. Header and footer pages
 * are then copied under the same owner. A CopyContext carries the shared state: the document that
 * objects are looked up in, the owner that receives local links and instances, the frame set, and
 * a byte count that stops copying at kMaxCopyBytes. Link references inside copied objects are
 * followed through ResolveNested and CopiedReference, up to kMaxLinkDepth.
 */
#include "objects/PageCopy.h"

#include "document/TOVKset.h"
#include "objects/OldMarkup.h"
#include "objects/PageCopyTexts.h"
#include "objects/RecordLayout.h"
#include "platform/Messages.h"

#include <utility>

namespace morvell {

namespace {

using K = TOggettiHel;

// Characters that are not hex digits read as 0, so a tag with stray characters still yields a
// reference instead of failing.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// Kinds whose tags a display copy takes over; tags of other kinds are page links or foreign
// and are left for the paragraph reader.
bool CopiedKind(int kind) {
    switch (static_cast<K>(kind)) {
    case K::internetLink:
    case K::tabellaHtml:
    case K::speclink:
    case K::shortObj:
    case K::dbloc:
    case K::immagineNew:
    case K::inputStat:
    case K::inputDin:
    case K::bottoneCGI:
    case K::inizioForm:
    case K::multiMedia:
        return true;
    default:
        return false;
    }
}

bool IsLinkObject(K kind) { return kind == K::internetLink || kind == K::speclink || kind == K::shortObj; }

// Bytes a copy counts against the budget: the fixed record size plus its data and extra blocks.
std::size_t CopiedSize(const TOVKoggetto& object) {
    return static_cast<std::size_t>(OVKRecord::kSize) + object.DataBytes().size() + object.Extra().size();
}

// One display copy in the making: where its private objects go and what it may still copy.
struct CopyContext {
    TOVKset* document = nullptr;
    TOVKtesto* owner = nullptr;
    TInsiemeCornici* frameSet = nullptr;
    bool fromHeaderOrFooter = false;
    // Bytes of all copies made so far. MayCopy is checked before each copy, so the last copy may
    // take the total past kMaxCopyBytes.
    std::size_t used = 0;

    bool MayCopy() const { return used < kMaxCopyBytes; }

    // Every copy made for a display goes through here, so its size is counted and its
    // header-or-footer flag follows the page being copied.
    std::unique_ptr<TOVKoggetto> CopyOf(const TOVKoggetto& source) {
        auto copy = std::make_unique<TOVKoggetto>();
        copy->Assign(source);
        copy->SetFromHeaderOrFooter(fromHeaderOrFooter);
        used += CopiedSize(*copy);
        return copy;
    }
};

void ResolveNested(TOVKoggetto& object, int depth, CopyContext& context);

// What a reference field of a private copy becomes: nothing, the document's object, or a
// private copy of the link it names in the owner's local link list.
std::int32_t CopiedReference(std::int32_t ref, int depth, CopyContext& context) {
    // An unknown reference becomes -1. A target that is not a link keeps the document's reference,
    // since only links get private copies. Once the budget is spent, the field keeps its original
    // value.
    TOVKoggetto* target = context.document ? context.document->ObjectByRef(ref) : nullptr;
    if (!target) return -1;
    if (!IsLinkObject(target->Kind())) return target->Reference();
    if (!context.MayCopy()) return ref;
    std::unique_ptr<TOVKoggetto> copy = context.CopyOf(*target);
    // The copy's own references are resolved one level deeper, so a chain of links, even one that
    // loops back, stops at kMaxLinkDepth.
    ResolveNested(*copy, depth + 1, context);
    return AddToLocalLinks(copy, context.owner);
}

void ResolveNested(TOVKoggetto& object, int depth, CopyContext& context) {
    if (depth > kMaxLinkDepth) return;
    OVKRecord& rec = object.Record();
    auto field = [&](int offset) { rec.SetI32(offset, CopiedReference(rec.I32(offset), depth, context)); };
    switch (object.Kind()) {
    case K::speclink:
        field(rec::speclink::kTarget);
        break;
    case K::shortObj:
        // Only markers of status 13 hold a reference in this field. For other sub-kinds the same
        // bytes hold a number and are left alone.
        if (rec.U8(rec::kStatus) == 13) field(rec::marker::kReference);
        break;
    // Each of the 30 zone slots is 16 bytes with its link first, so the link of zone 2 lies at
    // kZones + 32.
    case K::immagineNew:
        for (int zone = 0; zone < rec::zone::kCount; ++zone)
            field(rec::picture::kZones + rec::zone::kSize * zone + rec::zone::kLink);
        if (object.IsFloating()) field(rec::picture::kFloatingLink);
        break;
    case K::bottoneCGI:
        field(rec::button::kLink);
        break;
    default:
        break;
    }
}

std::unique_ptr<TOVKtesto> MakeCopy(TOVKoggetto& page, int headerOrFooter, TOVKtesto* owner,
                                    CopyContext& context);

// Header and footer pages: the page's own choice, or the document's default when it has none.
TOVKoggetto* HeaderOrFooterPage(const TOVKoggetto& page, int offset, std::int32_t documentDefault) {
    TOVKset* document = page.Document();
    std::int32_t index = page.Record().I32(offset);
    // -1 means the page makes no choice, so the document's default is used.
    if (index == -1) index = documentDefault;
    // Negative indices, including a default of -1, are rejected, as are indices wider than the 24
    // bits below a reference's kind byte.
    if (!document || index < 0 || index > 0xFFFFFF) return nullptr;
    TOVKoggetto* other = document->Object(K::testoHtml, index);
    // A deleted header page is an empty slot, not a header.
    return other && !other->IsFree() ? other : nullptr;
}

void ProcessTags(TOVKtesto& copy, int headerOrFooter, CopyContext& context) {
    std::string text = copy.DataBytes();
    // The text is scanned in a local string and written back once at the end. Each tag is 11
    // characters: `<`, `$`, eight hex digits and `>`.
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] != '$') continue;
        const std::optional<std::uint32_t> ref = ReadObjectTag(text, at);
        if (!ref) continue;
        // The kind sits in the top byte of the reference.
        const int kind = static_cast<int>(*ref >> 24);
        if (!CopiedKind(kind)) {
            // Together with the loop's +1, the next search starts at the tag's closing `>`.
            at += 9;
            continue;
        }
        TOVKoggetto* source =
            context.document ? context.document->ObjectByRef(static_cast<std::int32_t>(*ref)) : nullptr;
        // A deleted or unknown object, or one met after the budget is spent, has its whole
        // 11-character tag replaced by the missing-object mark.
        if (!source || source->IsFree() || !context.MayCopy()) {
            text.replace(at, 11, pagecopytext::kMissingObjectMark);
            at += 10;
            continue;
        }
        std::unique_ptr<TOVKoggetto> copyOfSource = context.CopyOf(*source);
        copyOfSource->SetFrameSet(context.frameSet);
        ResolveNested(*copyOfSource, 0, context);
        copyOfSource->SetFromHeaderOrFooter(headerOrFooter > 0);
        std::uint32_t rewritten = 0;
        // Text links go to the owner's local link list, and the tag takes the reference that list
        // returns. Every other copied kind becomes an instance of the owner.
        if (source->Kind() == K::internetLink || source->Kind() == K::speclink) {
            rewritten = static_cast<std::uint32_t>(AddToLocalLinks(copyOfSource, context.owner));
        } else {
            const std::size_t position = context.owner->AddInstance(std::move(copyOfSource), &copy, at + 1);
            // The top byte 0xFF marks an instance, and the low 24 bits hold its position: position
            // 5 gives FF000005.
            rewritten = 0xFF000000u | (static_cast<std::uint32_t>(position) & 0xFFFFFFu);
        }
        // Writing starts just after the `$` and overwrites the eight digits in place, so the text
        // length and later tag positions are unchanged.
        WriteTagReference(text, at + 1, rewritten);
        at += 9;
    }
    copy.SetData(std::move(text));
}

std::unique_ptr<TOVKtesto> MakeCopy(TOVKoggetto& page, int headerOrFooter, TOVKtesto* owner,
                                    CopyContext& context) {
    page.SetFrameSet(context.frameSet);
    auto copy = std::make_unique<TOVKtesto>();
    copy->Assign(page);
    // A top-level copy owns itself. Header and footer copies are given the page copy as owner, so
    // their objects land in its lists.
    if (!owner) owner = copy.get();
    copy->SetFrameSet(context.frameSet);
    // The context is set per page before its tags are processed, so objects copied for a header
    // carry the header-or-footer flag.
    context.owner = owner;
    context.fromHeaderOrFooter = headerOrFooter > 0;

    if (!copy->HasData()) copy->InitNew();
    std::string text = copy->DataBytes();
    // An empty text becomes an empty paragraph with a closing NUL, so the paragraph reader always
    // finds a paragraph.
    if (text.empty()) {
        text = pagecopytext::kEmptyParagraph;
        text += '\0';
        copy->SetData(std::move(text));
    } else if (text.size() > 1 && text.back() != '\0') {
        text += '\0';
        copy->SetData(std::move(text));
    }

    ProcessTags(*copy, headerOrFooter, context);

    // Only a top-level copy takes a header and footer. The copies made for them pass 1, so a
    // header never gets a header of its own.
    if (headerOrFooter == 0 && copy->Document()) {
        const OVKHeader& header = copy->Document()->Header();
        if (TOVKoggetto* headerPage =
                HeaderOrFooterPage(*copy, rec::page::kHeaderPage, header.DefaultHeader()))
            copy->SetHeaderCopy(MakeCopy(*headerPage, 1, copy.get(), context));
        if (TOVKoggetto* footerPage =
                HeaderOrFooterPage(*copy, rec::page::kFooterPage, header.DefaultFooter()))
            copy->SetFooterCopy(MakeCopy(*footerPage, 1, copy.get(), context));
    }
    return copy;
}

// Browse sequence: the nearest page of the same group before (`step` -1) or after (+1).
std::int32_t SequenceNeighbour(const TOVKoggetto& page, int step) {
    const OVKRecord& rec = page.Record();
    const int group = rec.I16(rec::page::kBrowseGroup);
    const int position = rec.I16(rec::page::kBrowsePosition);
    TOVKset* document = page.Document();
    // A page outside any sequence, or without a document, is its own neighbour.
    if (position < 0 || rec.U8(rec::page::kOutOfBrowseSequence) != 0 || !document) return page.Index();
    std::int32_t best = page.Index();
    int bestPosition = 0;
    bool found = false;
    const int count = document->Count(K::testoHtml);
    for (int i = 0; i < count; ++i) {
        const TOVKoggetto* other = document->Object(K::testoHtml, i);
        if (!other || other->IsFree()) continue;
        const OVKRecord& o = other->Record();
        const int otherPosition = o.I16(rec::page::kBrowsePosition);
        if (o.I16(rec::page::kBrowseGroup) != group || otherPosition < 0 ||
            o.U8(rec::page::kOutOfBrowseSequence) != 0)
            continue;
        // Only pages on the requested side count, and the nearest of them wins. Example:
        // same-group positions 2, 5 and 7 with the page at 5 give 7 for step +1 and 2 for step -1.
        if (step < 0 ? otherPosition >= position : otherPosition <= position) continue;
        if (!found || (step < 0 ? otherPosition > bestPosition : otherPosition < bestPosition)) {
            found = true;
            best = i;
            bestPosition = otherPosition;
            // A page at the adjacent position cannot be beaten, so the scan ends there. If no page
            // lies on that side, the page's own index stays the result.
            if (otherPosition == position + step) break;
        }
    }
    return best;
}

} // namespace

std::optional<std::uint32_t> ReadObjectTag(std::string_view text, std::size_t lt) {
    // A tag needs 11 characters from `lt`: `<$`, eight hex digits, and `>` at lt + 10. Anything
    // shorter or bounded differently yields nothing.
    if (lt >= text.size() || text.size() - lt < 11 || text[lt] != '<' || text[lt + 1] != '$' ||
        text[lt + 10] != '>')
        return std::nullopt;
    std::uint32_t ref = 0;
    // Digits are read most significant first: `<$1200000F>` gives 0x1200000F, with kind 0x12.
    for (std::size_t i = 0; i < 8; ++i)
        ref = (ref << 4) | static_cast<std::uint32_t>(HexDigit(text[lt + 2 + i]));
    return ref;
}

void WriteTagReference(std::string& text, std::size_t dollar, std::uint32_t ref) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // `dollar` is the position of the `$`. Nothing is written unless the eight digits after it lie
    // within the text.
    if (dollar >= text.size() || text.size() - dollar < 9) return;
    for (std::size_t i = 0; i < 8; ++i) text[dollar + 1 + i] = kDigits[(ref >> (28 - 4 * i)) & 0xF];
}

std::unique_ptr<TOVKtesto> MakeDisplayCopy(TOVKoggetto& page, int headerOrFooter, TOVKtesto* owner,
                                           TInsiemeCornici* frameSet) {
    // Copies of old pages are converted as they are made.
    InstallOldMarkupConverter();
    // A fresh context per display copy starts the byte budget at zero. The page, its header and
    // its footer share that budget.
    CopyContext context;
    context.document = page.Document();
    context.frameSet = frameSet;
    return MakeCopy(page, headerOrFooter, owner, context);
}

std::int32_t AddToLocalLinks(std::unique_ptr<TOVKoggetto>& object, TOVKtesto* copy) {
    if (!copy) {
        Msg().Error(pagecopytext::kNoCopyForLocalLink);
        return -1;
    }
    if (!object) return -1;
    // A registered object, or one that is not a link, stays with the caller and its document
    // reference is used.
    if (object->Registered() || !IsLinkObject(object->Kind())) return object->Reference();
    // An object that already has a local reference is not added a second time.
    if (object->LocalReference() != -1) return object->LocalReference();
    return copy->AddLocalLink(std::move(object));
}

std::int32_t PreviousInSequence(const TOVKoggetto& page) { return SequenceNeighbour(page, -1); }
std::int32_t NextInSequence(const TOVKoggetto& page) { return SequenceNeighbour(page, +1); }

} // namespace morvell
