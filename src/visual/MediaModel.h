#pragma once
// The decisions behind a multimedia control that do not need a widget: what an object shows
// (sound, video, Flash, a prototype or a data object's icon), its size, how a video is opened
// and started under the ebook's "mmode", how many times a sound or video plays, and the texts
// of its information label. The control (visual/qt/TMyyMultimedia) and `ovktool media` both
// ask these, so the command line tells exactly what the page would do.

#include "objects/Visual.h"

#include <optional>
#include <string>

namespace morvell {

class TOVKoggetto;
class TOVKset;

// Record fields of a multiMedia object.
namespace mediarec {
inline constexpr int kKind = 4;        // uint8: 1, 2 audio; 3, 4 video; 5 Flash; 6 prototype; 7 data object
inline constexpr int kFile = 17;       // ref of the genLink (or of the custom object for kind 6)
inline constexpr int kAutoplay = 25;   // uint8, 1 = starts by itself with the player hidden
inline constexpr int kPlays = 27;      // int16: 0 never by itself, -1 without end
inline constexpr int kWidth = 33;      // int16
inline constexpr int kHeight = 35;     // int16
inline constexpr int kSizeInPercent = 37; // uint8
} // namespace mediarec

enum class MediaKind { None, Audio, Video, Flash, Custom, Dbloc };

// "audio", "video", "flash", "custom", "dbloc"; "" for None.
const char* MediaKindName(MediaKind kind);
// A multiMedia object by its media kind byte (1, 2 audio; 3, 4 video; 5 Flash; 6 prototype;
// 7 data object); a dbloc object is always Dbloc. Anything else is None.
MediaKind MediaKindOf(const TOVKoggetto& object);
inline bool HasPlayer(MediaKind kind) { return kind == MediaKind::Audio || kind == MediaKind::Video; }

struct MediaSettings {
    MediaKind kind = MediaKind::None;
    bool autoplay = false;
    int plays = 0; // 0 never by itself, -1 without end
    int width = 0, height = 0;
    bool sizeInPercent = false;
};
MediaSettings ReadMediaSettings(const TOVKoggetto& object);

// The genLink carrying the media file of kinds audio, video and Flash; nullptr when the
// reference names nothing or something that is not a file link.
TOVKoggetto* MediaFileObject(const TOVKoggetto& object);
// The prototype (`custom` object) a kind-6 object shows; nullptr otherwise.
TOVKoggetto* PrototypeObject(const TOVKoggetto& object);

// --- "mmode": how a video is opened and started ---------------------------------------------
// The property text as a mode 0 to 15; anything else reads as 0.
int ParseMmode(const std::string& text);
int DocumentMmode(TOVKset* document);

enum class VideoOpenWay {
    Deferred,      // 0-3: left closed; the deferred start opens it
    RectOpenRect,  // 4-7: display rectangle, open, rectangle again
    OpenRect,      // 8-11: open, then the display rectangle
    OpenOffscreen, // 12-15: opened while the control is moved off the page
};
VideoOpenWay VideoOpenWayFor(int mmode);
// Whether an autoplay video waits for the deferred-start message instead of playing at once.
bool StartsDeferred(int mmode);
// Deferred start: a player that is neither open nor stopped is closed and opened again.
inline bool ReopensOnDeferredStart(int mmode) { return mmode < 4; }
// Deferred start: the display rectangle is set before playing.
bool SetsRectangleOnDeferredStart(int mmode);
// Mode 1 nudges the video panel one pixel down and back (messages 12 and 13) before playing,
// which makes some video outputs notice their window.
inline bool NudgesBeforePlay(int mmode) { return mmode == 1; }

// Messages a multimedia control posts to itself.
namespace mediamsg {
inline constexpr int kDeferredStart = 0;
inline constexpr int kFixDisplay = 1;
inline constexpr int kFixRepaint = 2;
inline constexpr int kFixShrink = 3;
inline constexpr int kNudge = 12;
inline constexpr int kNudgeBackAndPlay = 13;
// A message that finds the control off the page or the page editable is posted again, at
// most this many more times.
inline constexpr int kMaxRetries = 20;
inline constexpr int kRetryDelayMs = 50;
inline constexpr int kOffPageX = -19900;
} // namespace mediamsg

// --- plays ------------------------------------------------------------------------------------
enum class Completion { Successful, Superseded, Aborted, Failure };

// The count of plays of an autoplay medium: set from the object's number of plays each time
// the medium is prepared, counted down by the completion reports.
class PlayCount {
public:
    void Prepare(int plays) { m_remaining = plays; }
    int Remaining() const { return m_remaining; }
    void Clear() { m_remaining = 0; }
    // A completion report arrived. True when the player is to go back to the start and play
    // again. Aborted reports and reports while a start is pending change nothing.
    bool Completed(Completion report, bool startPending, bool autoJump, bool readOnly);

private:
    int m_remaining = 0;
};

// --- errors -------------------------------------------------------------------------------------
// The device codes whose errors have their own explanation.
inline constexpr int kDeviceNoPlayer = 263;
inline constexpr int kDeviceFileInUse = 265;
// The information text for a device error: "." + message + explanation for 263 and 265,
// "." + code + "." + message for the others.
std::string DeviceErrorText(int code, const std::string& message);
// Info texts that begin with "." are errors: they stay visible in read-only pages.
inline bool IsErrorText(const std::string& text) { return !text.empty() && text[0] == '.'; }

// --- size ---------------------------------------------------------------------------------------
// The size w x h an object asks for before the player is added: percentages of the available
// width and of the reference height (each 100 when 0), else the stored size. In a table cell
// the height is at least the stored value.
VisualSize MediaBoxSize(const MediaSettings& settings, int availableWidth, int referenceHeight, bool inTableCell);

// --- what the page shows --------------------------------------------------------------------------
struct MediaView {
    bool readOnly = true;
    bool autoJump = false;
};

struct MediaPlan {
    MediaKind kind = MediaKind::None;
    std::optional<std::string> file;     // stored name of the media file, UTF-8
    std::optional<bool> autoplay;        // players only
    std::optional<int> plays;            // players only
    std::optional<int> mmode;            // video only
    std::optional<std::string> label;    // the information label while it shows, UTF-8
};

// What the control shows for `object` before any device has answered.
MediaPlan PlanMedia(const TOVKoggetto& object, const MediaView& view);
// The information text of a Flash object (UTF-8): its file name when it is not a ".swf", the
// missing-player text for a ".swf", the F11 text without a media file.
std::string FlashInfoText(const TOVKoggetto& object);
// Whether a Flash object names a ".swf" movie (the extension in any case).
bool IsSwf(const TOVKoggetto& object);

} // namespace morvell
