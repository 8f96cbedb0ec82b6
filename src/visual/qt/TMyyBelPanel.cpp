/*
 * Draws the small marker controls of objects of kind shortObj, inputStat, inputDin and inizioForm:
 * an icon tile picked from kind and subkind, optionally followed by text taken from the tooltip.
 * ApplyObject picks the icon, registers anchor and automatic-link markers with the page once, and
 * sets the full size by subkind. ApplySize then shrinks the marker to a 1 by 12 stub in read-only
 * pages unless it is an anchor shown by the process-wide anchor preview. The destructor undoes the
 * page registrations, guarded by m_listed.
 */
#include "visual/qt/TMyyBelPanel.h"

#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "pageview/PageViewModel.h"
#include "pageview/qt/TOVKpage.h"

#include <QPainter>

#include <map>

namespace morvell {

namespace {

// The stub size a marker shrinks to in read-only pages.
constexpr int kReadOnlyWidth = 1;
constexpr int kReadOnlyHeight = 12;
constexpr int kCommentSubKind = 10;
constexpr int kAlwaysShownSubKind = 15;
// A comment marker (subkind 10) is shown only while this byte of its record is nonzero.
constexpr int kCommentShowFlag = 17;
// A marker wider than this writes its description beside its icon.
constexpr int kTextThreshold = 36;

// Process-wide and only stored by SetAnchorPreview; markers read it when they size, hide or paint,
// and nothing resizes them when it changes.
bool g_anchorPreview = false;

// The marker icons are drawn here once: a small labelled tile per icon name.
QImage MakeIcon(const std::string& name) {
    static const std::map<std::string, std::pair<const char*, QRgb>> tiles = {
        {"notepad", {"N", 0xFFFFF59D}},    {"ann", {"A", 0xFFFFF59D}},      {"html", {"H", 0xFFB3E5FC}},
        {"binary", {"B", 0xFFD7CCC8}},     {"lancia", {"L", 0xFFC8E6C9}},   {"ancora", {"#", 0xFFFFCCBC}},
        {"imagelk", {"I", 0xFFE1BEE7}},    {"fogliolk", {"F", 0xFFE1BEE7}}, {"foglio", {"P", 0xFFE1BEE7}},
        {"fond", {"S", 0xFFCFD8DC}},       {"xcoord", {"X", 0xFFCFD8DC}},   {"ycoord", {"Y", 0xFFCFD8DC}},
        {"par", {"\xC2\xB6", 0xFFCFD8DC}}, {"hidden", {"h", 0xFFEEEEEE}},   {"dinlist", {"D", 0xFFB2DFDB}},
        {"dinhtml", {"D", 0xFFB3E5FC}},    {"iniziof", {"F", 0xFFFFE082}},
    };
    const auto it = tiles.find(name);
    // Unknown or empty names give a null image, which paintEvent replaces by a framed square in
    // the window colour.
    if (it == tiles.end()) return {};
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.fillRect(QRect(0, 0, 16, 16), QColor::fromRgba(it->second.second));
    p.setPen(QColor(80, 80, 80));
    // A 15 by 15 rectangle drawn with a one-pixel pen covers pixels 0 to 15, so the frame sits on
    // the tile's edge.
    p.drawRect(QRect(0, 0, 15, 15));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(it->second.first));
    return icon;
}

} // namespace

void TMyyBelPanel::SetAnchorPreview(bool on) { g_anchorPreview = on; }
bool TMyyBelPanel::AnchorPreview() { return g_anchorPreview; }

TMyyBelPanel::TMyyBelPanel(TOVKoggetto& object, TOVKpage* page) : TMyyFormControl(object, page) {
    // Starts square; ApplyObject then sets the real size.
    resize(kMarkerSize, kMarkerSize);
    ApplyObject();
}

TMyyBelPanel::~TMyyBelPanel() {
    // Only a marker that registered itself in ApplyObject removes itself from the page's lists.
    if (!m_listed || !m_page || !m_object) return;
    m_page->RemoveAnchor(m_object);
    m_page->RemoveAutomaticLink(m_object);
}

bool TMyyBelPanel::ShortMarker() const { return m_object && m_object->Kind() == TOggettiHel::shortObj; }

bool TMyyBelPanel::Anchor() const { return ShortMarker() && SubKind() == pageview::kAnchorSubKind; }

// The empty string means no icon. For shortObj the subkind picks the tile, and comments switch
// tiles by read-only state, which is why SetReadOnly rebuilds the icon.
std::string TMyyBelPanel::IconName() const {
    if (!m_object) return {};
    const int sub = SubKind();
    switch (m_object->Kind()) {
    case TOggettiHel::inizioForm:
        return "iniziof";
    case TOggettiHel::inputStat:
        return sub == inputkind::kHidden ? "hidden" : "";
    case TOggettiHel::inputDin:
        return sub == 11 ? "dinlist" : sub == 12 ? "dinhtml" : "";
    case TOggettiHel::shortObj:
        break;
    default:
        return {};
    }
    switch (sub) {
    case kCommentSubKind:
        return ReadOnly() ? "ann" : "notepad";
    case 11:
        return "html";
    case 12:
        return "binary";
    case 13:
        return "lancia";
    case 14:
        return "ancora";
    case 21:
        return "imagelk";
    case 22:
        return "fogliolk";
    case 23:
        return "foglio";
    case 24:
    case 28:
        return "fond";
    case 25:
        return "xcoord";
    case 26:
        return "ycoord";
    case 27:
        return "par";
    default:
        return {};
    }
}

void TMyyBelPanel::Restore() { ApplyHint(this); }

void TMyyBelPanel::ApplyObject() {
    Restore();
    if (!m_object) return;
    m_icon = MakeIcon(IconName());
    const int sub = SubKind();
    // m_listed keeps registration to once even if ApplyObject runs again; it is set only for the
    // automatic-link and anchor subkinds.
    if (ShortMarker() && m_page && !m_listed) {
        if (sub == pageview::kAutomaticLinkSubKind) m_page->AddAutomaticLink(m_object);
        if (sub == pageview::kAnchorSubKind) m_page->AddAnchor(m_object);
        m_listed = sub == pageview::kAutomaticLinkSubKind || sub == pageview::kAnchorSubKind;
    }
    // For example, a shortObj of subkind 25 gets twice kMarkerSize in width and one of 27 or 28
    // five times, while an anchor takes its icon's width, 16 pixels when it has one.
    m_fullWidth = m_fullHeight = kMarkerSize;
    if (Anchor()) {
        m_fullWidth = m_icon.isNull() ? kMarkerSize : m_icon.width();
    } else if (ShortMarker() && sub >= 21 && sub <= 26) {
        m_fullWidth = 2 * kMarkerSize;
    } else if (ShortMarker() && (sub == 27 || sub == 28)) {
        m_fullWidth = 5 * kMarkerSize;
    } else if (m_object->Kind() == TOggettiHel::inputStat && !m_icon.isNull()) {
        m_fullWidth = m_icon.width();
    }
    ApplySize();
}

void TMyyBelPanel::SetReadOnly(bool readOnly) {
    TMyyFormControl::SetReadOnly(readOnly);
    if (!m_object) return;
    m_icon = MakeIcon(IconName());
    ApplySize();
}

void TMyyBelPanel::ApplySize() {
    // An anchor keeps its full size in read-only pages only while anchor preview is on.
    if (ReadOnly() && !(Anchor() && g_anchorPreview))
        resize(kReadOnlyWidth, kReadOnlyHeight);
    else
        resize(m_fullWidth, m_fullHeight);
}

// After the preview check, a comment's visibility follows its record's show byte in either mode
// and subkind 15 is never hidden; every other marker hides only in read-only mode.
bool TMyyBelPanel::IsHiddenIn(bool readOnly) const {
    if (!ShortMarker()) return readOnly;
    if (Anchor() && g_anchorPreview) return false;
    const int sub = SubKind();
    if (sub == kCommentSubKind) return m_object->Record().U8(kCommentShowFlag) == 0;
    if (sub == kAlwaysShownSubKind) return false;
    return readOnly;
}

bool TMyyBelPanel::Drawn() const {
    if (!ReadOnly()) return true;
    if (Anchor() && g_anchorPreview) return true;
    // Read-only markers without an icon are still drawn, as framed squares; iconned ones only as
    // preview anchors or shown comments.
    if (IconName().empty()) return true;
    return ShortMarker() && SubKind() == kCommentSubKind && m_object->Record().U8(kCommentShowFlag) != 0;
}

void TMyyBelPanel::Activate() {
    // An anchor marker clicked in a reader's page leads to the anchor itself.
    if (Anchor() && (ReadOnly() || Locked())) QueueLink(m_object);
}

void TMyyBelPanel::paintEvent(QPaintEvent*) {
    if (!Drawn()) return;
    QPainter p(this);
    // Markers wider than 36 pixels show the tooltip text after its first ": " in a white strip
    // with a blue top line; a tooltip without ": " leaves the strip empty.
    if (width() > kTextThreshold) {
        const QString hint = toolTip();
        const int colon = hint.indexOf(QStringLiteral(": "));
        const QString text = colon >= 0 ? hint.mid(colon + 2) : QString();
        p.fillRect(QRect(kMarkerSize, 0, width() - kMarkerSize, height()), Qt::white);
        p.setPen(Qt::blue);
        p.drawLine(0, 0, width() - 1, 0);
        QFont font = p.font();
        font.setPointSize(8);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(kMarkerSize, 1, width() - kMarkerSize, height() - 1),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (!m_icon.isNull()) {
        p.drawImage(0, 0, m_icon);
    } else {
        // The square never exceeds kMarkerSize in width, so the text beside it stays clear.
        p.fillRect(QRect(0, 0, std::min(width(), kMarkerSize), height()), palette().color(QPalette::Window));
        p.setPen(Qt::black);
        p.drawRect(QRect(0, 0, std::min(width(), kMarkerSize) - 1, height() - 1));
    }
}

} // namespace morvell
