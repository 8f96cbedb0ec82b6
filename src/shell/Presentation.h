#pragma once
// How an ebook asks to be presented: the window mode from two header bytes, the start page,
// and the flags and sizes of the ebook's "rdwindow" property. The main window lays itself out
// after this; ovktool prints it. Decoding never fails: a damaged or hostile string still gives
// a usable presentation, field by field.

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvell {

class OVKHeader;
class TOVKset;

// Property of the ebook that carries the presentation string.
inline constexpr const char* kPropRdWindow = "rdwindow";

// Window modes. Mode 10 comes from the full-screen header byte; the others are the window-mode
// byte as stored. A stored value that is none of these leaves the window as it is.
enum PresentationMode : int {
    kModeNormal = 0,      // at the position the window had when it was created
    kModeMaximised = 1,   // maximising again later takes the menu bar away
    kModeCentred = 2,     // centred on the screen
    kModePlaced = 3,      // at left/top from the string
    kModeFullScreen = 10, // maximised, resize refused, only the system-menu button
    kModeUnchanged = 11,  // no layout change at all
};

struct Presentation {
    static constexpr std::int32_t kDefaultWidth = 100;
    static constexpr std::int32_t kDefaultHeight = 100;

    int mode = kModeNormal;
    std::int32_t startPage = 0;
    bool sizeFlag = false; // apply width and height (never in modes 1 and 10)
    bool noMenu = false;
    bool noBars = false; // no status bar, main toolbar or history toolbar
    bool noBorder = false;
    std::int32_t width = kDefaultWidth;
    std::int32_t height = kDefaultHeight;
    std::int32_t left = 0;
    std::int32_t top = 0;
    // Whether the caption shows the page title; nullopt when the string leaves it as it is.
    std::optional<bool> captionFlag;

    // Maximised modes: the size from the string is not applied and the window fills the screen.
    bool Full() const { return mode == kModeMaximised || mode == kModeFullScreen; }
    // Whether the size from the string is applied to the window.
    bool AppliesSize() const { return sizeFlag && !Full(); }
};

// 10 when the full-screen byte is set, otherwise the window-mode byte.
int PresentationModeOf(const OVKHeader& header);

// The presentation string decoded for `mode`. Its fields each end with a comma: four flags of
// one character, then width, height, left and top, then an optional caption flag. A field
// without its comma counts as missing; a flag whose character is not a digit reads as 0.
Presentation DecodePresentation(int mode, std::string_view rdwindow);

// Mode and start page from the document's header, flags and sizes from its "rdwindow".
Presentation PresentationOf(TOVKset& document);

} // namespace morvell
