#pragma once
// Byte offsets of the fields of an object's stored record, one namespace per kind, named once
// so that loading, names, copies and the page code read the same field by the same name.
// A `...Capacity` constant is the capacity of the string field before it (a length byte and that
// many characters). A `kCurrentLength` is the stored size from which a record carries every
// field the current layout has: a shorter record comes from an older authoring tool and has
// its missing fields filled in when it is loaded.

namespace morvell::rec {

// Two fields almost every kind shares.
constexpr int kDataPosition = 0; // int32: data block, relative to the data area
constexpr int kStatus = 4;       // uint8: status or sub-kind; which value marks a free slot varies

// A clickable zone of a picture: 16 bytes, its link reference first.
namespace zone {
constexpr int kSize = 16;
constexpr int kCount = 30;
constexpr int kTableSize = kSize * kCount; // 480
constexpr int kLink = 0;                   // ref, -1 = no zone
} // namespace zone

namespace page { // testoHtml
constexpr int kTextPosition = 0;
constexpr int kTitle = 5;
constexpr int kTitleCapacity = 71;
constexpr int kBrowseGroup = 77;       // int16
constexpr int kBrowsePosition = 79;    // int16, negative = not in a sequence
constexpr int kFrameMap = 81;          // index of a mappaFrame
constexpr int kBackgroundPicture = 85; // index of an immagine
constexpr int kTextColour = 89;
constexpr int kLinkColour = 93;
constexpr int kLink2Colour = 97;
constexpr int kBackgroundColour = 101;
constexpr int kTextLength = 185;
constexpr int kOutOfBrowseSequence = 189; // uint8, non-zero = not in the browse sequence
constexpr int kLanguage = 191;            // int16
constexpr int kByte194 = 194;
constexpr int kMarkupVersion = 195; // uint8: 1 old markup, 2 current
constexpr int kRevision = 196;
constexpr int kByte200 = 200;
constexpr int kSlideDelay = 221; // int16, seconds
constexpr int kInt223 = 223;
constexpr int kNextSlide = 227; // ref
constexpr int kHeaderPage = 231;
constexpr int kFooterPage = 235;
constexpr int kExtraPosition = 239;
constexpr int kExtraLength = 243;
constexpr int kBackgroundMode = 288; // uint8, 0 to 3
constexpr int kCurrentLength = 243;
} // namespace page

namespace address { // internetLink
constexpr int kAddress = 5;
constexpr int kAddressCapacity = 127;
} // namespace address

namespace file { // genLink and zipLink
constexpr int kBytesPosition = 0;
constexpr int kStoredName = 5;
constexpr int kStoredNameCapacity = 78;
constexpr int kBytesLength = 85;
constexpr int kRevision = 89;
constexpr int kCurrentLength = 93;
} // namespace file

namespace keyword {
constexpr int kWord = 0; // the one-character word "-" marks a free slot
constexpr int kWordCapacity = 79;
} // namespace keyword

namespace image { // immagine, and mappaClic for its stored name and bytes
constexpr int kBytesPosition = 0;
constexpr int kName = 5;
constexpr int kNameCapacity = 71;
constexpr int kRevision = 77;
constexpr int kWidth = 85;     // uint16
constexpr int kHeight = 87;    // uint16
constexpr int kPlacement = 89; // uint8
constexpr int kStoredName = 94;
constexpr int kStoredNameCapacity = 75;
constexpr int kBytesLength = 174;
constexpr int kOldZones = 182;   // zone table of an old clickable map
constexpr int kOldMapMark = 662; // int32, -1 = no old map
constexpr int kOldMapFlag = 666; // uint8, non-zero also marks an old map
constexpr int kCurrentLength = 667;
} // namespace image

namespace program { // programma
constexpr int kName = 5;
constexpr int kNameCapacity = 75;
constexpr int kStoredName = 81;
constexpr int kStoredNameCapacity = 255;
} // namespace program

namespace table { // tabellaHtml
constexpr int kColourTablePosition = 0;
constexpr int kColumnModes = 5; // 50 x uint8
constexpr int kMaxColumns = 50;
constexpr int kWidthIsPercent = 55; // uint8
constexpr int kFixedWidth = 56;     // int16
constexpr int kExtraPosition = 58;
constexpr int kHasColourTable = 81;    // int32, 0 = none
constexpr int kColourTableLength = 85; // int16
constexpr int kLayout =
    88; // 9 bytes from here: 100, width %, padding, spacing, border, rows, columns, alignment
constexpr int kLayoutSize = 9;
constexpr int kRows = 93;
constexpr int kColumns = 94;
constexpr int kAlignment = 95;
constexpr int kColumnWidths = 97; // 50 x int16
constexpr int kInt197 = 197;
constexpr int kInt201 = 201;
constexpr int kInt205 = 205; // int16
constexpr int kBackground = 207;
constexpr int kLightBorder = 211;
constexpr int kDarkBorder = 215;
constexpr int kRecordVersion = 219; // uint8: 2 current, 1 converted from a short record
constexpr int kCurrentLength = 220;
} // namespace table

namespace framemap { // mappaFrame
constexpr int kName = 5;
constexpr int kNameCapacity = 79;
constexpr int kDataLength = 85;
} // namespace framemap

namespace speclink {
constexpr int kDataLength = 5;
constexpr int kTarget = 13;     // ref
constexpr int kTargetMode = 18; // uint8
constexpr int kWindowName = 19;
constexpr int kWindowNameCapacity = 255;
constexpr int kExtraPosition = 39;
} // namespace speclink

namespace marker {            // shortObj
constexpr int kReference = 5; // ref or number, by sub-kind
constexpr int kDataLength = 13;
constexpr int kCommentVisible = 17; // uint8
constexpr int kExtraPosition = 20;
} // namespace marker

namespace custom {
constexpr int kDataLength = 13;
constexpr int kName = 17;
constexpr int kNameCapacity = 40;
constexpr int kExtraPosition = 72;
} // namespace custom

namespace data { // dbloc
constexpr int kDataLength = 13;
constexpr int kName = 17;
constexpr int kNameCapacity = 15;
constexpr int kExtraPosition = 38;
constexpr int kIcon = 46;        // uint8
constexpr int kShownObject = 47; // ref
constexpr int kOwnedLinks = 51;  // 4 x ref
constexpr int kOwnedLinkCount = 4;
} // namespace data

namespace picture {            // immagineNew
constexpr int kImage = 0;      // index of an immagine
constexpr int kExtraImage = 5; // index of an immagine
constexpr int kRollover = 9;   // index of an immagine
constexpr int kPlacement = 13; // uint8, 254 and 255 = floating
constexpr int kByte14 = 14;
constexpr int kPlacedWidth = 15; // int16
constexpr int kPlacedHeight = 17;
constexpr int kWidth = 19;
constexpr int kHeight = 21;
constexpr int kByte23 = 23;
constexpr int kColour24 = 24;
constexpr int kName = 28;
constexpr int kNameCapacity = 32;
constexpr int kExtraPosition = 61;
constexpr int kFloatingLink = 69; // ref
constexpr int kZones = 73;
constexpr int kFloatingPosition = 556; // 20 bytes
constexpr int kFloatingPositionSize = 20;
} // namespace picture

namespace style { // stileParagrafo
constexpr int kName = 5;
constexpr int kFontName = 39;
constexpr int kNameCapacity = 32; // of both names
constexpr int kFontSize = 72;     // int16, points
constexpr int kColour = 74;
constexpr int kFontStyle = 78; // uint8 bits: 1 bold, 2 italic, 4 underline, 8 strike-out
constexpr int kLinkSize = 79;  // int16, -1 = the paragraph's size
constexpr int kLinkColour = 81;
constexpr int kLinkStyle = 85;  // uint8 bits as kFontStyle
constexpr int kLeftMargin = 86; // int16 pixels, as the four after it
constexpr int kRightMargin = 88;
constexpr int kSpaceAbove = 90;
constexpr int kSpaceBelow = 92;
constexpr int kLineHeight = 94; // int16, kAutomaticLineHeight = automatic
constexpr int kFirstIndent = 96;
constexpr int kUnit = 98;      // uint8
constexpr int kAlignment = 99; // uint8
constexpr int kNumbering = 100;
constexpr int kOptionP = 101;
constexpr int kVerticalPosition = 102;

constexpr int kAutomaticLineHeight = -32000;
} // namespace style

namespace font { // fontFace
constexpr int kName = 5;
constexpr int kNameCapacity = 32;
} // namespace font

namespace input { // inputStat, inputDin and bottoneCGI share their name
constexpr int kDataLength = 13;
constexpr int kName = 17;
constexpr int kNameCapacity = 79;
constexpr int kValue = 97;              // string[79]: text, value or caption
constexpr int kValueCapacity = 79;
constexpr int kFramePage = 108;         // inputStat floating frame: index of a page
constexpr int kFrameShowNested = 116;   // uint8, floating frame
constexpr int kMemoColumns = 177;       // uint8; floating frame: 1 = links jump automatically
constexpr int kMemoRows = 178;          // uint8; floating frame: sizes are percentages
constexpr int kWidthChars = 179;        // uint8: edit and combo width, list box visible lines
constexpr int kInitialValue = 180;      // uint8: edit (1) and memo (non-zero) start with a value
constexpr int kFrameHeight = 180;       // int16, floating frame
constexpr int kChecked = 181;           // uint8: radio button and check box initially checked
constexpr int kFrameWidth = 182;        // int16, floating frame
constexpr int kMultiSelect = 182;       // uint8: list box allows several selected items
constexpr int kStatExtraPosition = 184; // inputStat
constexpr int kDinExtraPosition = 452;  // inputDin
} // namespace input

namespace button {                // bottoneCGI
constexpr int kAction = 4;        // uint8: 1 and 2 submit, 3 reset, 4 clear
constexpr int kPicture = 177;     // ref
constexpr int kLink = 181;        // ref
constexpr int kPlacedWidth = 186; // int16
constexpr int kExtraPosition = 195;
constexpr int kCurrentLength = 195;
} // namespace button

namespace form { // inizioForm
constexpr int kMethod = 4; // uint8: 1 GET, 2 POST, 3 none, 4 e-mail, 5 save to a text file
constexpr int kName = 17;  // the action: an address, an e-mail address or a dialog title
constexpr int kNameCapacity = 255;
constexpr int kExtraPosition = 356;
} // namespace form

namespace media { // multiMedia
constexpr int kDataLength = 13;
constexpr int kPlayer = 17; // ref of a genLink, or an old index upgraded on loading
constexpr int kExtraPosition = 38;
} // namespace media

} // namespace morvell::rec
