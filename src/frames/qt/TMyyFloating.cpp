/*
 * A form control that embeds a read-only frame set of its own, showing a page named in its object
 * record. The constructor makes that inner frame set only while fewer than kMaxDepth floating
 * windows enclose this one. ApplyObject links the inner set to the object's document and sends its
 * links to the nearest outer frame set. Restore sizes the window, copies the settings and defers
 * showing the page. SetAvailableWidth recomputes percentage sizes from the page around it.
 */
#include "frames/qt/TMyyFloating.h"

#include "frames/qt/TInsiemeCornici.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "pageview/qt/TOVKpage.h"

#include <QTimer>

#include <algorithm>

namespace morvell {

namespace {
namespace in = rec::input;
} // namespace

void InstallFloatingWindows() {
    InstallFormControls();
    SetFloatingWindowMaker(
        [](TOVKoggetto& object, TOVKpage* page) { return new TMyyFloating(object, page); });
}

TMyyFloating::TMyyFloating(TOVKoggetto& object, TOVKpage* page) : TMyyFormControl(object, page) {
    // Depth counts the TMyyFloating ancestors. At three the window gets no frame set and stays
    // empty, which ends a page that includes itself.
    if (Depth() < kMaxDepth) {
        m_frameSet = new TInsiemeCornici(this);
        m_frameSet->SetReadOnly(true);
        m_frameSet->SetSaveOnExit(false);
        m_frameSet->setFocusPolicy(Qt::TabFocus);
        m_frameSet->setProperty("embedded", true);
    }
    ApplyObject();
}

TMyyFloating::~TMyyFloating() {
    // The inner frame set lets go of the document before the control's children go.
    if (m_frameSet) m_frameSet->SetLinkedOVKset(nullptr);
}

int TMyyFloating::Depth() const {
    int depth = 0;
    // Every QObject ancestor is checked, so windows nested through pages and frames still count.
    for (const QObject* o = parent(); o; o = o->parent())
        if (qobject_cast<const TMyyFloating*>(o)) ++depth;
    return depth;
}

TOVKCustomFrameSet* TMyyFloating::OuterFrameSet() const {
    // The nearest ancestor frame set is returned; for a nested window that is the inner frame set
    // of the window around it.
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* frameSet = qobject_cast<TOVKCustomFrameSet*>(o)) return frameSet;
    return nullptr;
}

// A nonzero memo-rows byte switches the stored width and height from pixels to percentages.
bool TMyyFloating::SizesInPercent() const { return m_object && m_object->Record().U8(in::kMemoRows) != 0; }

void TMyyFloating::ApplySettings() {
    if (!m_frameSet || !m_object) return;
    const OVKRecord& r = m_object->Record();
    m_frameSet->SetAutoJump(r.U8(in::kMemoColumns) == 1);
    m_frameSet->SetShowNested(r.U8(in::kFrameShowNested) != 0);
    TOVKCustomFrameSet* outer = OuterFrameSet();
    // Slides advance inside the window only when the outer frame set previews and this control is
    // read-only.
    m_frameSet->SetActivePreview(outer && outer->ActivePreview() && ReadOnly());
}

void TMyyFloating::ApplyObject() {
    if (m_frameSet) {
        m_frameSet->SetLinkedOVKset(m_object ? m_object->Document() : nullptr);
        // Links clicked in the inner set are queued on the outer one, so they are followed in the
        // page around the window; with no outer set they go nowhere.
        m_frameSet->OnDoLink = [this](TOVKCustomFrameSet&, QObject* source, TOVKoggetto* link) {
            if (TOVKCustomFrameSet* outer = OuterFrameSet()) outer->QueueLink(source, link);
        };
    }
    Restore();
}

void TMyyFloating::Restore() {
    if (!m_object) return;
    const OVKRecord& r = m_object->Record();
    // Stored sizes below 1 are raised to 1 pixel, so a pixel-sized window never collapses.
    const int w = std::max<int>(1, r.I16(in::kFrameWidth)), h = std::max<int>(1, r.I16(in::kFrameHeight));
    // In percent mode the size is set by SetAvailableWidth instead.
    if (!SizesInPercent()) resize(w, h);
    ApplySettings();
    if (m_frameSet) {
        m_frameSet->setGeometry(rect());
        // Shown once the page around it is built: a page change must not run inside another.
        QTimer::singleShot(0, this, &TMyyFloating::ShowPage);
    }
}

void TMyyFloating::ShowPage() {
    // The deferred call can run after the object, page or frame set is gone; it then shows
    // nothing.
    if (!m_frameSet || !m_object || !m_page) return;
    m_frameSet->SetMainPageNumber(m_object->Record().I32(in::kFramePage));
}

VisualSize TMyyFloating::SetAvailableWidth(int width) {
    TMyyVisual::SetAvailableWidth(width);
    if (m_object && SizesInPercent()) {
        const OVKRecord& r = m_object->Record();
        // Height percentages are of the page view's client height, or of the window's own height
        // without a page; width percentages are of the available width.
        const int reference = m_page ? m_page->ClientHeight() : height();
        // With 600 available and 50 stored, w is 300. A negative stored value counts as 0, and the
        // result is at least 1.
        const int w = std::max(1, AvailableWidth() * std::max<int>(0, r.I16(in::kFrameWidth)) / 100);
        const int h = std::max(1, reference * std::max<int>(0, r.I16(in::kFrameHeight)) / 100);
        resize(w, h);
    }
    if (m_frameSet) m_frameSet->setGeometry(rect());
    return {this->width(), height()};
}

} // namespace morvell
