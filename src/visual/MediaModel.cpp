/*
 * Reads a multimedia or dbloc object's record and derives what the control opens, how a video
 * starts under the document's "mmode", how often it plays and what label it shows. MediaKindOf is
 * the root: ReadMediaSettings, MediaFileObject, PrototypeObject and PlanMedia all branch on its
 * result. Everything is stateless except PlayCount, which must be Prepared with a play count
 * before completion reports reach Completed. PlanMedia gathers these reads into one plan for a
 * given view.
 */
#include "visual/MediaModel.h"

#include "document/TOVKset.h"
#include "objects/RecordLayout.h"
#include "objects/SafeStoredName.h"
#include "objects/TOVKoggetto.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "visual/MediaTexts.h"

#include <charconv>

namespace morvell {

namespace mt = mediatext;

const char* MediaKindName(MediaKind kind) {
    switch (kind) {
    case MediaKind::Audio:
        return "audio";
    case MediaKind::Video:
        return "video";
    case MediaKind::Flash:
        return "flash";
    case MediaKind::Custom:
        return "custom";
    case MediaKind::Dbloc:
        return "dbloc";
    case MediaKind::None:
        break;
    }
    // None leaves the switch and reaches this return, which also covers any value outside the
    // enum.
    return "";
}

MediaKind MediaKindOf(const TOVKoggetto& object) {
    // A dbloc object is Dbloc without any byte being read; a multiMedia object with kind byte 7 is
    // also Dbloc.
    if (object.Kind() == TOggettiHel::dbloc) return MediaKind::Dbloc;
    if (object.Kind() != TOggettiHel::multiMedia) return MediaKind::None;
    switch (object.Record().U8(mediarec::kKind)) {
    case 1:
    case 2:
        return MediaKind::Audio;
    case 3:
    case 4:
        return MediaKind::Video;
    case 5:
        return MediaKind::Flash;
    case 6:
        return MediaKind::Custom;
    case 7:
        return MediaKind::Dbloc;
    default:
        return MediaKind::None;
    }
}

MediaSettings ReadMediaSettings(const TOVKoggetto& object) {
    MediaSettings s;
    s.kind = MediaKindOf(object);
    // Any other kind, dbloc included, returns with only kind set and every other field at its
    // default.
    if (object.Kind() != TOggettiHel::multiMedia) return s;
    const OVKRecord& r = object.Record();
    s.autoplay = r.U8(mediarec::kAutoplay) == 1;
    s.plays = r.I16(mediarec::kPlays);
    s.width = r.I16(mediarec::kWidth);
    s.height = r.I16(mediarec::kHeight);
    s.sizeInPercent = r.U8(mediarec::kSizeInPercent) != 0;
    return s;
}

TOVKoggetto* MediaFileObject(const TOVKoggetto& object) {
    const MediaKind kind = MediaKindOf(object);
    // Only audio, video and Flash carry a file. A negative reference means none, and a resolved
    // object that is not a genLink is refused.
    if (object.Kind() != TOggettiHel::multiMedia || !(HasPlayer(kind) || kind == MediaKind::Flash)) return nullptr;
    const std::int32_t ref = object.Record().I32(mediarec::kFile);
    if (ref < 0) return nullptr;
    TOVKoggetto* file = object.Resolve(ref);
    return file && file->Kind() == TOggettiHel::genLink ? file : nullptr;
}

TOVKoggetto* PrototypeObject(const TOVKoggetto& object) {
    if (MediaKindOf(object) != MediaKind::Custom) return nullptr;
    // The same kFile field as the media file, but here it must resolve to a custom object.
    const std::int32_t ref = object.Record().I32(mediarec::kFile);
    if (ref < 0) return nullptr;
    TOVKoggetto* proto = object.Resolve(ref);
    return proto && proto->Kind() == TOggettiHel::custom ? proto : nullptr;
}

int ParseMmode(const std::string& text) {
    // Spaces and tabs are trimmed at both ends and a carriage return only at the end. The rest
    // must be wholly digits in 0-15: " 7\r" gives 7, while "16", "-1", "7a" or "" give 0.
    std::size_t start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || ptr != last || value < 0 || value > 15) return 0;
    return value;
}

int DocumentMmode(TOVKset* document) {
    return document ? ParseMmode(document->Property(mt::kMmodeProperty)) : 0;
}

VideoOpenWay VideoOpenWayFor(int mmode) {
    // Groups of four: 0-3 Deferred, 4-7 RectOpenRect, 8-11 OpenRect and 12-15 OpenOffscreen.
    if (mmode < 4) return VideoOpenWay::Deferred;
    if (mmode < 8) return VideoOpenWay::RectOpenRect;
    if (mmode < 12) return VideoOpenWay::OpenRect;
    return VideoOpenWay::OpenOffscreen;
}

bool StartsDeferred(int mmode) {
    // The even pairs 0-1, 4-5, 8-9, 12-13 wait for the deferred start; the others play at once.
    return (mmode & 2) == 0;
}

bool SetsRectangleOnDeferredStart(int mmode) {
    // The set is modes 0, 2 and 3 plus the first mode of each later group of four (4, 8, 12); mode
    // 1 is not in it.
    switch (mmode) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 8:
    case 12:
        return true;
    default:
        return false;
    }
}

bool PlayCount::Completed(Completion report, bool startPending, bool autoJump, bool readOnly) {
    // With plays 3, the first two reports count down to 2 and 1 and return the replay decision;
    // the third sets 0 and returns false. A count of -1 is never counted. Superseded and Failure
    // reports count down but never replay.
    if (report == Completion::Aborted || startPending) return false;
    if (m_remaining != -1) {
        if (m_remaining < 2) {
            m_remaining = 0;
            return false;
        }
        --m_remaining;
    }
    return report == Completion::Successful && !autoJump && readOnly;
}

std::string DeviceErrorText(int code, const std::string& message) {
    // Example: code 263 with message "x" gives ".x", a newline, then the no-player text; code 5
    // gives ".5.x". IsErrorText tests the leading dot.
    if (code == kDeviceNoPlayer) return "." + message + "\n" + mt::kNoRegisteredPlayer;
    if (code == kDeviceFileInUse) return "." + message + "\n" + mt::kFileInUse;
    return "." + std::to_string(code) + "." + message;
}

VisualSize MediaBoxSize(const MediaSettings& s, int availableWidth, int referenceHeight, bool inTableCell) {
    if (!s.sizeInPercent) return {s.width, s.height};
    // Example: available width 400 and width 50 give 200. A reference height of 0 counts as 100,
    // so height 30 stays 30.
    const int a = availableWidth == 0 ? 100 : availableWidth;
    const int r = referenceHeight == 0 ? 100 : referenceHeight;
    VisualSize size{a * s.width / 100, r * s.height / 100};
    // In a cell, reference height 50 and height 80 give 40, which is raised back to 80.
    if (inTableCell && size.height < s.height) size.height = s.height;
    return size;
}

namespace {

std::string StoredNameUtf8(const TOVKoggetto& file) {
    // A file without a document is decoded as ISO-8859-1.
    const std::string charSet = file.Document() ? file.Document()->CharSet() : std::string("iso-8859-1");
    return CodePage::ToUtf8(file.StoredFileName(), charSet);
}

} // namespace

bool IsSwf(const TOVKoggetto& object) {
    const TOVKoggetto* file = MediaFileObject(object);
    return file && LowerAscii(ExtensionOf(file->StoredFileName())) == ".swf";
}

std::string FlashInfoText(const TOVKoggetto& object) {
    const TOVKoggetto* file = MediaFileObject(object);
    // The order is: without a file, the F11 text; with a file that is not ".swf", only the file
    // name; with a ".swf", the three texts joined.
    if (!file) return mt::kPressF11Flash;
    if (!IsSwf(object)) return FileNamePart(StoredNameUtf8(*file));
    return std::string(mt::kFlashUnavailable) + mt::kFlashNoPlayer + mt::kFlashClickToOpen;
}

MediaPlan PlanMedia(const TOVKoggetto& object, const MediaView& view) {
    MediaPlan plan;
    const MediaSettings s = ReadMediaSettings(object);
    plan.kind = s.kind;
    // MediaFileObject gives nothing for Custom and Dbloc, so their plans have no file; they get no
    // label either.
    if (const TOVKoggetto* file = MediaFileObject(object)) plan.file = StoredNameUtf8(*file);
    if (HasPlayer(s.kind)) {
        plan.autoplay = s.autoplay;
        plan.plays = s.plays;
        // Only video reads the document's mode; audio leaves mmode unset.
        if (s.kind == MediaKind::Video) plan.mmode = DocumentMmode(object.Document());
        // With the frame set jumping on by itself nothing plays; an editable page shows the
        // label instead of opening the file; a read-only page shows it only for an error, which
        // only the device can report.
        if (view.autoJump)
            plan.label = mt::kAutoJump;
        else if (!view.readOnly)
            plan.label = mt::kPressF11;
    } else if (s.kind == MediaKind::Flash) {
        // The Flash label does not depend on the view's read-only or auto-jump flags.
        plan.label = FlashInfoText(object);
    }
    return plan;
}

} // namespace morvell
