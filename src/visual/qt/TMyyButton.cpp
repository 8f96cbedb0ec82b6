/*
 * Shows a form button either as a QPushButton sized to its caption or as a picture drawn at the
 * record's displayed size, and carries out its click. Restore sets the caption, size, cursor and
 * hint from the object's record. For picture buttons it hands sizing to SetAvailableWidth, which
 * refreshes the stored sizes from the picture and caches a QImage for paintEvent to stretch over
 * the widget. Click is reached through the queued clicked signal or Activate. It may queue the
 * button's link, then either resets or clears the form's controls, or builds a request from the
 * page's objects and sends it.
 */
#include "visual/qt/TMyyButton.h"

#include "controls/qt/OVKCursors.h"
#include "document/TOVKset.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKpicture.h"
#include "objects/TOVKtesto.h"
#include "objects/picture/PictureServices.h"
#include "objects/qt/PictureQt.h"
#include "text/qt/TOVKbox.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace morvell {

namespace {

constexpr int kMinimumWidth = 70;
constexpr int kPlacedHeight = 188;
constexpr int kDisplayedWidth = 190;
constexpr int kDisplayedHeight = 192;

} // namespace

TMyyButton::TMyyButton(TOVKoggetto& object, TOVKpage* page)
    : TMyyFormControl(object, page), m_button(new QPushButton(this)) {
    // The inner push button takes keyboard focus both by tab and by click.
    m_button->setFocusPolicy(Qt::StrongFocus);
    // Queued: a submit can change or leave the page the button is on.
    connect(m_button, &QPushButton::clicked, this, &TMyyButton::Click, Qt::QueuedConnection);
    // ApplyObject runs Restore, so the control has its caption, size and hint as soon as it is
    // built.
    ApplyObject();
}

// A picture reference of -1 in the record marks a caption button, and a null object also counts as
// one.
bool TMyyButton::PictureButton() const {
    return m_object && m_object->Record().I32(rec::button::kPicture) != -1;
}

// The link reference is -1 when there is none. For a copy held by a text (OwnerText non-null), the
// reference is resolved within that text; otherwise it is resolved through the object itself.
TOVKoggetto* TMyyButton::Link() const {
    if (!m_object) return nullptr;
    const std::int32_t ref = m_object->Record().I32(rec::button::kLink);
    if (ref == -1) return nullptr;
    TOVKtesto* copy = m_object->OwnerText();
    return copy ? copy->ResolveLocal(ref) : m_object->Resolve(ref);
}

void TMyyButton::Restore() {
    if (!m_object) return;
    const FormMetrics& m = FormControlMetrics();
    const QString caption = ToQt(m_object->Record().Str(rec::input::kValue, rec::input::kValueCapacity));
    const bool hasLink = m_object->Record().I32(rec::button::kLink) != -1;
    if (!PictureButton()) {
        // The width is one character unit per caption character plus two, but never less than
        // kMinimumWidth. With a unit of 8, a 3-character caption gives max(70, 40) = 70 and a
        // 10-character caption gives 96.
        const int width = std::max(kMinimumWidth, m.characterUnit * (static_cast<int>(caption.size()) + 2));
        resize(width, m.editHeight);
        m_button->setGeometry(0, 0, width, m.editHeight);
        m_button->setText(caption);
        m_button->show();
    } else {
        m_button->hide();
        // A picture button gets its size from SetAvailableWidth, which does not use the width
        // argument for sizing.
        SetAvailableWidth(0);
    }
    // The hand cursor shows wherever a click does something visible: on a picture or on a button
    // with a link.
    if (PictureButton() || hasLink)
        setCursor(OVKCursor(kCursorHandPoint));
    else
        unsetCursor();
    // In a read-only page, a button without a link loses its tooltip. Otherwise the hint goes on
    // the widget that takes the mouse: the outer widget for a picture, the inner push button for a
    // caption.
    if (ReadOnly() && !hasLink) {
        setToolTip({});
        m_button->setToolTip({});
    } else {
        ApplyHint(PictureButton() ? static_cast<QWidget*>(this) : m_button);
    }
}

VisualSize TMyyButton::SetAvailableWidth(int width) {
    TMyyVisual::SetAvailableWidth(width);
    // Caption buttons keep the size Restore gave them; only picture buttons are sized from the
    // record below.
    if (!m_object || !PictureButton()) return {this->width(), height()};
    OVKRecord& r = m_object->Record();
    TOVKset* document = m_object->Document();
    TOVKoggetto* shown = m_object->ShownObject();
    if (shown && document && shown->Kind() == TOggettiHel::immagine) {
        const TOVKpicture* picture = GetPicture(*document, *shown);
        if (picture && !picture->IsEmpty()) {
            const int w = shown->Record().U16(rec::image::kWidth),
                      h = shown->Record().U16(rec::image::kHeight);
            // A picture whose size changed since the button was placed takes its new size.
            if (w != r.I16(rec::button::kPlacedWidth) || h != r.I16(kPlacedHeight)) {
                // All four stored sizes are overwritten together, so the displayed size also goes
                // back to the picture's own size.
                r.SetI16(rec::button::kPlacedWidth, static_cast<std::int16_t>(w));
                r.SetI16(kPlacedHeight, static_cast<std::int16_t>(h));
                r.SetI16(kDisplayedWidth, static_cast<std::int16_t>(w));
                r.SetI16(kDisplayedHeight, static_cast<std::int16_t>(h));
            }
            // Only the first frame is kept; paintEvent stretches it over the whole widget.
            m_picture = FrameToQImage(*picture);
        }
    }
    // Each side is clamped to at least 1 pixel, so a zero or negative stored size still leaves a
    // widget that exists.
    resize(std::max<int>(1, r.I16(kDisplayedWidth)), std::max<int>(1, r.I16(kDisplayedHeight)));
    return {this->width(), height()};
}

bool TMyyButton::IsOpaque() const {
    // A caption button paints a full push button. A picture button is opaque only once its image
    // is loaded and has no alpha channel.
    if (!PictureButton()) return true;
    return !m_picture.isNull() && !m_picture.hasAlphaChannel();
}

void TMyyButton::paintEvent(QPaintEvent*) {
    // Nothing is drawn until SetAvailableWidth has loaded the picture.
    if (!PictureButton() || m_picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
}

std::vector<TOVKoggetto*> TMyyButton::PageObjects() const {
    TOVKbox* box = HoldingBox();
    // A button that is in no box has no page objects, so a submit from it has no fields.
    return box ? ObjectsInTextOrder(box->Paragraphs()) : std::vector<TOVKoggetto*>{};
}

FormRequest TMyyButton::Request() const {
    if (!m_object) return {};
    TOVKset* document = m_object->Document();
    const std::string path = document ? document->OVKFileName() : std::string();
    // Each element's value comes from its current visual, and is empty for an element without a
    // TMyyVisual. The document's file name goes along as the path, and is empty without a
    // document.
    auto valueOf = [](const TOVKoggetto& element) {
        auto* control = dynamic_cast<TMyyVisual*>(element.CurrentVisual());
        return control ? control->GetValue() : std::string();
    };
    return SubmitRequest(PageObjects(), *m_object, valueOf, path);
}

void TMyyButton::Click() {
    if (!m_object) return;
    // A locked page counts as read-only here, both for following the link and for submitting.
    const bool readOnly = ReadOnly() || Locked();
    if (readOnly)
        if (TOVKoggetto* link = Link()) QueueLink(link);
    const int action = m_object->Record().U8(rec::button::kAction);
    // Reset and clear act on every control in FormRange, whatever the page's mode, and then stop
    // without submitting.
    if (action == buttonaction::kReset || action == buttonaction::kClear) {
        for (TOVKoggetto* element : FormRange(PageObjects(), m_object)) {
            auto* control = dynamic_cast<TMyyVisual*>(element->CurrentVisual());
            if (!control) continue;
            if (action == buttonaction::kReset)
                control->Restore();
            else
                control->ClearValue();
        }
        return;
    }
    // Forms are sent only from the reader's pages, never while a page is being edited.
    if (!readOnly) return;
    const FormRequest request = Request();
    // A request whose method is None (for example, no object) is not sent.
    if (request.method != FormRequest::Method::None) SendFormRequest(request, this);
}

} // namespace morvell
