/*
 * Makes one zone of a picture: it takes its number, bounds and link from a zone entry, keeps the
 * link's description as its tooltip, and follows the link through the picture's link queue. A left
 * press and release inside the zone follows the link only when the zone is read-only or locked. A
 * double click always follows it and sets a flag that swallows the release that comes with it.
 */
#include "visual/qt/TMyyZona.h"

#include "pageview/qt/TOVKpage.h"
#include "visual/qt/TMyyImage.h"

#include <QMenu>

#include "controls/qt/OVKCursors.h"
#include "document/TOVKset.h"
#include "objects/PageCopy.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "platform/CodePage.h"
#include "text/qt/TOVKbox.h"
#include "visual/qt/TMyyImage.h"
#include "visual/qt/VisualTexts.h"

#include <QMouseEvent>

namespace morvell {

TMyyZona::TMyyZona(TMyyImage& image)
    : TDragCustomControl(&image), m_image(image), m_hint(visualtext::kNoZoneLink) {
    resize(kInitialSize, kInitialSize);
    setCursor(OVKCursor(kCursorHandPoint));
    // A zone on a locked picture acts as read-only too.
    SetReadOnly(image.ReadOnly() || image.Locked());
    setToolTip(QString::fromLatin1(visualtext::kNoZoneLink));
}

void TMyyZona::SetEntry(const ZoneEntry& entry) {
    m_number = entry.number;
    TOVKoggetto* link = nullptr;
    if (TOVKoggetto* object = m_image.Object()) {
        TOVKtesto* copy = object->OwnerText();
        // When the object belongs to a page copy, the link is resolved within that owner text;
        // otherwise the image's object resolves it.
        link = copy ? copy->ResolveLocal(entry.link) : object->Resolve(entry.link);
    }
    SetLink(link);
    setGeometry(entry.bounds.x, entry.bounds.y, entry.bounds.width, entry.bounds.height);
}

void TMyyZona::SetLink(TOVKoggetto* link) {
    m_link = link;
    m_hint = link ? link->Describe() : std::string(visualtext::kNoZoneLink);
    // Without a link, or when the link has no document, the hint is converted as windows-1252.
    const std::string charSet =
        link && link->Document() ? link->Document()->CharSet() : std::string("windows-1252");
    // Only the part before the first '|' is shown; with no '|', find gives npos and the whole hint
    // is used.
    setToolTip(QString::fromStdString(CodePage::ToUtf8(m_hint.substr(0, m_hint.find('|')), charSet)));
}

void TMyyZona::FollowLink() {
    if (m_link) m_image.QueueLink(m_link);
}

void TMyyZona::mousePressEvent(QMouseEvent* event) {
    if (m_doubleClicked) return;
    m_pressed = event->button() == Qt::LeftButton;
    if (m_pressed)
        if (auto* box = qobject_cast<TOVKbox*>(m_image.parentWidget()))
            box->NoteClickOnScreen(event->globalPosition().toPoint());
}

void TMyyZona::mouseReleaseEvent(QMouseEvent* event) {
    if (m_doubleClicked) {
        m_doubleClicked = false;
        m_pressed = false;
        return;
    }
    if (event->button() == Qt::RightButton) {
        TOVKpage* page = m_image.PageView();
        // The zone menu comes from the page view; the popup component records this zone so the
        // menu's commands act on it.
        if (QMenu* menu = page ? page->ZoneMenu() : nullptr) {
            TMyyVisual::SetPopupComponent(this);
            menu->popup(event->globalPosition().toPoint());
        }
        m_pressed = false;
        return;
    }
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && (ReadOnly() || Locked())) FollowLink();
}

void TMyyZona::mouseDoubleClickEvent(QMouseEvent*) {
    // The double click follows the link in any page and swallows the press and release
    // that come with it.
    FollowLink();
    m_doubleClicked = true;
    if (OnDblClick) OnDblClick(*this);
}

void TMyyZona::enterEvent(QEnterEvent* event) {
    // The link's hint text may have changed since the zone was made (a link object edited).
    if (m_link) SetLink(m_link);
    TDragCustomControl::enterEvent(event);
}

} // namespace morvell
