// Display names and hint texts of objects.

#include "objects/TOVKoggetto.h"

#include "document/OVKHeader.h"
#include "document/TOVKset.h"
#include "objects/AttributeText.h"
#include "objects/Entities.h"
#include "objects/ObjectTexts.h"
#include "objects/RecordLayout.h"
#include "objects/SafeStoredName.h"
#include "objects/TOVKoggettoDetail.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace morvell {

using K = TOggettiHel;
using namespace oggetto;

namespace {

// Compares only the first prefix.size() characters after lowering both sides to ASCII lower case;
// text shorter than the prefix is never a match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && LowerAscii(text.substr(0, prefix.size())) == LowerAscii(prefix);
}

} // namespace

// --- names and hints -----------------------------------------------------------------------

std::string TOVKoggetto::DisplayName() const { return DisplayNameAt(0); }

namespace {

// A fixed label joined with ebook text must be in the ebook's code page.
std::string EbookText(TOVKset* document, const char* utf8) {
    // Without a document there is no ebook code page to ask, so the label is converted to
    // iso-8859-1.
    return CodePage::FromUtf8(utf8, document ? document->CharSet() : std::string("iso-8859-1"));
}

} // namespace

// The name comes from the name field that belongs to the object's kind. Markers and special links
// name the object they refer to, and depth limits how far that chain is followed: a marker whose
// reference points at itself recurses through depths 1 to 8, then nameOf returns empty, so its
// name is empty.
std::string TOVKoggetto::DisplayNameAt(int depth) const {
    const auto& r = m_record;
    // Gives an empty string once depth has reached kMaxDepth or the reference does not resolve to
    // an object.
    auto nameOf = [&](std::int32_t ref) -> std::string {
        if (depth >= kMaxDepth) return {};
        TOVKoggetto* target = Resolve(ref);
        return target ? target->DisplayNameAt(depth + 1) : std::string();
    };
    switch (m_kind) {
    case K::testoHtml:
    case K::immagine: // a picture's name stands where a page's title does
        return r.Str(rec::page::kTitle, rec::page::kTitleCapacity);
    case K::internetLink:
        return r.Str(rec::address::kAddress, rec::address::kAddressCapacity);
    case K::zipLink:
    case K::genLink:
        return r.Str(rec::file::kStoredName, rec::file::kStoredNameCapacity);
    case K::programma:
        return r.Str(rec::program::kName, rec::program::kNameCapacity);
    case K::mappaFrame:
        return r.Str(rec::framemap::kName, rec::framemap::kNameCapacity);
    case K::stileParagrafo:
    case K::fontFace:
        return r.Str(rec::style::kName, rec::style::kNameCapacity);
    case K::keyword:
        return r.Str(rec::keyword::kWord, rec::keyword::kWordCapacity);
    case K::custom:
        return r.Str(rec::custom::kName, rec::custom::kNameCapacity);
    case K::dbloc:
        return r.Str(rec::data::kName, rec::data::kNameCapacity);
    case K::inputStat:
    case K::inputDin:
    case K::bottoneCGI:
        return r.Str(rec::input::kName, rec::input::kNameCapacity);
    case K::inizioForm:
        return r.Str(rec::form::kName, rec::form::kNameCapacity);
    case K::immagineNew:
        return r.Str(rec::picture::kName, rec::picture::kNameCapacity);
    case K::speclink:
        // For special links the record's status byte selects the subtype, and most subtypes give a
        // fixed label.
        switch (Status(r)) {
        case 1:
            // Target mode 6 has a fixed label. Every other mode names the target object one level
            // deeper.
            return r.U8(rec::speclink::kTargetMode) == 6 ? objtext::kTargetOnlyScroll
                                                         : nameOf(r.I32(rec::speclink::kTarget));
        case 2:
            // Only the first 36 characters of the window name are appended to the label.
            return objtext::kCloseWindow +
                   r.Str(rec::speclink::kWindowName, rec::speclink::kWindowNameCapacity).substr(0, 36);
        case 3:
            return objtext::kKeywordWindow;
        case 4:
            return objtext::kPreviousPage;
        case 5:
            return objtext::kNextPage;
        case 6:
            return objtext::kAutoImport;
        case 7:
            return objtext::kAddToCart;
        case 8:
            return objtext::kPrintCurrentFrame;
        case 9:
            // Here the window name is cut to 44 characters, the same cut DescribeAt uses for
            // subtype 9.
            return objtext::kPrintFrame +
                   r.Str(rec::speclink::kWindowName, rec::speclink::kWindowNameCapacity).substr(0, 44);
        case 10:
            return objtext::kPluginLink;
        default:
            return {};
        }
    case K::shortObj: {
        const int sub = Status(r);
        switch (sub) {
        case 10:
            // Subtype 10 shows its data block with entities decoded. DescribeAt uses the same
            // text, but only when the comment is marked visible.
            return DecodeEntities(DataBytes());
        case 11:
        case 12:
            // At most 400 characters of the attribute text are kept.
            return AttributeText().substr(0, 400);
        case 13:
            return nameOf(r.I32(rec::marker::kReference));
        case 14:
            // Shows the reference number itself rather than a name.
            return objtext::kAnchor + std::to_string(r.I32(rec::marker::kReference));
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26: {
            // The labels are indexed by sub - 21, so they must stay in subtype order. For example,
            // sub 23 gives index 2, which is kPlaceholderPageText.
            static constexpr const char* kLabels[] = {
                objtext::kPlaceholderPicture,  objtext::kPlaceholderPageOrLink,
                objtext::kPlaceholderPageText, objtext::kPlaceholderKeyObject,
                objtext::kPlaceholderSizeX,    objtext::kPlaceholderSizeY};
            // The label is joined with ebook text, so it is converted into the ebook's code page
            // first.
            std::string label = EbookText(m_document, kLabels[sub - 21]);
            // Only subtypes 21 to 24 append the referenced object's name; 25 and 26 are the label
            // alone.
            if (sub <= 24) label += " " + nameOf(r.I32(rec::marker::kReference));
            return label;
        }
        case 27:
        case 28:
            // Subtypes 27 and 28 use their data bytes as the name when they have any. Otherwise
            // they fall back to a label followed by the reference number.
            if (HasData()) return DataBytes();
            return objtext::kFileNumber + std::to_string(r.I32(rec::marker::kReference));
        default:
            return {};
        }
    }
    default:
        return {};
    }
}

std::string TOVKoggetto::Describe() const { return DescribeAt(0); }

// Sets handled to true only when the address names a different ebook file. In that case it returns
// the target page's title and a link-to label, joined by '|'. Every early return leaves handled
// false, so the caller treats the address as an ordinary link.
std::string TOVKoggetto::DescribeOtherEbook(const std::string& address, bool& handled) const {
    handled = false;
    std::string rest;
    // The long prefix is tested first. A match drops the first 7 characters; the short prefix
    // drops 5.
    if (StartsWithNoCase(address, objtext::kVoskLongPrefix))
        rest = address.substr(7);
    else if (StartsWithNoCase(address, objtext::kVoskPrefix))
        rest = address.substr(5);
    else
        return {};

    // When there is no '|', bar is npos, so the whole rest becomes the path and no page is read.
    auto bar = rest.find('|');
    std::string path = rest.substr(0, bar);
    if (path.empty()) return {};
    std::optional<std::int32_t> page;
    // A '|' with nothing after it leaves page unset, just as a missing '|' does.
    if (bar != std::string::npos && bar + 1 < rest.size()) {
        // At most 12 characters after the '|' are read, so the 64-bit value cannot overflow before
        // it is capped. "|42" gives 42. "|4x" or "|-3" gives 0. "|999999999999" is capped to
        // 0xFFFFFF, which is 16777215.
        std::string digits = rest.substr(bar + 1, 12);
        std::int64_t value = 0;
        bool negative = !digits.empty() && digits[0] == '-';
        std::size_t i = negative ? 1 : 0;
        for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
            value = value * 10 + (digits[i] - '0');
        if (i != digits.size() || negative) value = 0;
        page = static_cast<std::int32_t>(std::min<std::int64_t>(value, 0xFFFFFF));
    }

    // A hint never asks the user for a CD folder.
    if (m_document && LowerAscii(path).find("cddrive:") != std::string::npos)
        path = m_document->ResolveCdFolder(path, false);
    // Backslash separators become '/', so the later comparisons and the folder split see one
    // separator only.
    for (char& c : path)
        if (c == '\\') c = '/';
    // The path is checked again because resolving a CD folder may have returned an empty path.
    if (path.empty()) return {};
    const std::string open = m_document ? m_document->OVKFileName() : std::string();
    if (!open.empty() && LowerAscii(path) == LowerAscii(open)) return {}; // a page of this ebook
    // A relative path is joined to the folder of the open ebook, or to "." when that file name has
    // no '/'. For example, open "/books/a.ovk" with path "b.ovk" gives "/books/b.ovk".
    if (path[0] != '/') {
        auto cut = open.find_last_of('/');
        path = (cut == std::string::npos ? std::string(".") : open.substr(0, cut)) + "/" + path;
    }
    handled = true;

    // No page named: the other ebook opens at its cover page.
    const std::int32_t index = page ? *page : PeekCoverPage(path);
    std::string title = PeekPageTitle(path, index);
    // When the page has no title, the file-name part of the path and the page index in parentheses
    // stand in for it, for example "b.ovk (3)".
    if (title.empty()) title = FileNamePart(path) + " (" + std::to_string(index) + ")";
    return title + "|" + objtext::kLinkTo + title;
}

// Builds the hint for an object. Most kinds produce two parts joined by '|', and an empty result
// means no hint. Special links of subtype 1 take the hint of their target one level deeper,
// limited by kMaxDepth like DisplayNameAt.
std::string TOVKoggetto::DescribeAt(int depth) const {
    std::string result;
    const auto& r = m_record;
    if (IsFree()) {
        result = objtext::kUndefined;
    } else {
        switch (m_kind) {
        case K::testoHtml: {
            std::string n = DisplayNameAt(depth);
            result = n + "|" + objtext::kLinkTo + n;
            break;
        }
        case K::internetLink: {
            const std::string a = r.Str(rec::address::kAddress, rec::address::kAddressCapacity);
            bool otherEbook = false;
            // The other-ebook test runs first, so such an address never reaches the mail, program
            // or plain-link branches.
            std::string other = DescribeOtherEbook(a, otherEbook);
            if (otherEbook)
                result = other;
            else if (a.starts_with(objtext::kMailtoPrefix)) {
                // The first 7 characters, the mail prefix, are dropped, so only the address
                // remains.
                std::string m = a.substr(7);
                result = m + "|" + objtext::kLinkToMail + m;
            } else if (a.starts_with(objtext::kProgPrefix) || a.starts_with(objtext::kRunPrefix)) {
                // Program and run addresses get no hint.
                result.clear();
            } else {
                result = a + "|" + objtext::kLinkTo + a;
            }
            break;
        }
        case K::genLink: {
            std::string f = FileNamePart(DisplayNameAt(depth));
            result = f + "|" + objtext::kLinkToFile + f;
            break;
        }
        case K::immagine:
            result = DisplayNameAt(depth);
            break;
        case K::speclink: {
            // Data is empty when the object has no data block; cases 6, 7 and 10 also test HasData
            // themselves.
            const std::string data = HasData() ? DataBytes() : std::string();
            switch (Status(r)) {
            case 1:
                // Only target modes 0 to 5 show the target's hint. Mode 6 and above, and a chain
                // deeper than kMaxDepth, leave the hint empty. Subtype 2 and unknown subtypes
                // reach the default branch and also leave it empty.
                if (r.U8(rec::speclink::kTargetMode) <= 5 && depth < kMaxDepth) {
                    TOVKoggetto* target = Resolve(r.I32(rec::speclink::kTarget));
                    if (target) result = target->DescribeAt(depth + 1);
                }
                break;
            case 3:
                result = objtext::kKeywordHint;
                break;
            case 4:
                result = objtext::kPreviousPageHint;
                break;
            case 5:
                result = objtext::kNextPageHint;
                break;
            case 6:
                // With data this gives "data|label:data"; without data it gives the label alone,
                // with no '|'.
                result = HasData() ? data + "|" + objtext::kAutoImport + ":" + data
                                   : std::string(objtext::kAutoImport);
                break;
            case 7:
                if (HasData()) {
                    std::string s = objtext::kAddToCart + data;
                    result = s + "|" + s;
                }
                break;
            case 8:
                result = std::string(objtext::kPrintCurrentFrame) + "|" + objtext::kPrintCurrentFrame;
                break;
            case 9: {
                std::string name =
                    r.Str(rec::speclink::kWindowName, rec::speclink::kWindowNameCapacity).substr(0, 44);
                // The name is compared after lowering it to ASCII lower case. When it matches
                // kShowPrintName, the hint is the print label alone.
                if (LowerAscii(name) == objtext::kShowPrintName)
                    result = objtext::kPrintFrame;
                else {
                    std::string s = objtext::kPrintFrame + name;
                    result = s + "|" + s;
                }
                break;
            }
            case 10:
                if (HasData()) {
                    std::string text = data;
                    // Only the first occurrence of the marker is removed.
                    auto at = text.find(objtext::kPluginHeadsMarker);
                    if (at != std::string::npos)
                        text.erase(at, std::string_view(objtext::kPluginHeadsMarker).size());
                    std::string s = objtext::kPluginLink + text;
                    result = s + "|" + s;
                }
                break;
            default:
                break;
            }
            break;
        }
        case K::shortObj:
            // A comment marker becomes a hint only when its visibility byte is non-zero.
            if (Status(r) == 10 && r.U8(rec::marker::kCommentVisible) != 0)
                result = DecodeEntities(DataBytes());
            break;
        case K::custom: {
            std::string n = DisplayNameAt(depth);
            result = n + "|" + objtext::kCustom + " " + n;
            break;
        }
        default:
            break;
        }
    }
    // A leading "{…}" group is the author's sorting key, not part of the hint.
    if (!result.empty() && (result[0] == '{' || (result.size() > 1 && result[1] == '{'))) {
        // The text up to the first '}' is erased, wherever that '}' lies. For example,
        // "{02}Intro|Link to Intro" becomes "Intro|Link to Intro", and "x{a}b" becomes "b",
        // because a '{' in the second position counts too.
        auto close = result.find('}');
        if (close != std::string::npos) result.erase(0, close + 1);
    }
    return result;
}

// Only three kinds give a stored file name. All other kinds give an empty string, which makes
// ExtractToFile give up.
std::string TOVKoggetto::StoredFileName() const {
    switch (m_kind) {
    case K::genLink:
        return m_record.Str(rec::file::kStoredName, rec::file::kStoredNameCapacity);
    case K::immagine:
        return m_record.Str(rec::image::kStoredName, rec::image::kStoredNameCapacity);
    case K::programma:
        return m_record.Str(rec::program::kStoredName, rec::program::kStoredNameCapacity);
    default:
        return {};
    }
}

std::string TOVKoggetto::ElementName() const {
    switch (m_kind) {
    case K::dbloc:
    case K::inputStat:
    case K::inputDin:
    case K::bottoneCGI: {
        // Form control kinds use their display name in ASCII lower case. When that name is empty,
        // they use a prefix followed by the control number.
        std::string name = LowerAscii(DisplayName());
        return name.empty() ? objtext::kElementPrefix + std::to_string(ControlNumber()) : name;
    }
    case K::immagineNew:
        // Pictures use their name attribute as it is, which may be empty.
        return GetAttribute(objtext::kAttrName);
    case K::inizioForm: {
        std::string name = GetAttribute(objtext::kAttrName);
        return name.empty() ? objtext::kFormStartPrefix + std::to_string(ControlNumber()) : name;
    }
    default:
        return {};
    }
}

} // namespace morvell
