/*
 * Puts the page view's control factories in place and defines the controls they make. The visual
 * factory gives anchor and automatic-link short objects a marker, tables a placeholder, and every
 * other object no control. The text-box factory hands each call on to the page view or the box.
 * Every control here derives from TPageControl: on construction it becomes a hidden child of the
 * page's text box and takes a number from the view's control list, and on destruction it drops out
 * of its object and the view. A marker also enters itself in the view's anchor or automatic-link
 * list and leaves it when destroyed.
 */
#include "objects/qt/PageControls.h"

#include "objects/PageTextBox.h"
#include "objects/PageViewModel.h"
#include "objects/RecordLayout.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "objects/qt/TOVKpage.h"

#include <utility>

namespace morvell {

namespace {

// Side, in pixels, of the square marker in an editable page.
constexpr int kMarkerSize = 18;
// A marker in a read-only page: 1 pixel wide, 12 high.
constexpr int kReadOnlyMarkerWidth = 1;
constexpr int kReadOnlyMarkerHeight = 12;

class PageVisualFactory : public VisualFactory {
public:
    Visual* MakeVisual(TOVKoggetto& object, TOVKpage* pageView) override {
        // Only a short object whose status byte names an anchor or an automatic link gets a
        // marker; any other panel, and any kind not handled here, gets null and so no control.
        switch (VisualClassOf(object)) {
        case VisualClass::BelPanel: {
            const int subKind = object.Record().U8(rec::kStatus);
            if (object.Kind() == TOggettiHel::shortObj &&
                (subKind == pageview::kAnchorSubKind || subKind == pageview::kAutomaticLinkSubKind))
                return new TPageMarker(object, pageView);
            return nullptr;
        }
        case VisualClass::Table:
            return new TTablePlaceholder(object, pageView);
        default:
            return nullptr;
        }
    }
    // Every control this factory makes is a QWidget, so it is deleted through that base; a Visual
    // that is not a QWidget casts to null and nothing is deleted.
    void DestroyVisual(Visual* visual) override { delete dynamic_cast<QWidget*>(visual); }
    // Objects made through this factory have no printed form.
    Printual* MakePrintual(TOVKoggetto&, TPrintOwner*) override { return nullptr; }
};

class PageTextBoxFactory : public TextBoxFactory {
public:
    Visual* MakeTextBox(TOVKtesto& copy, TOVKpage* pageView, const TextBoxBackground& background) override {
        // Without a page view there is nothing to hold a box, so none is made.
        return pageView ? pageView->MakeTextBox(copy, background) : nullptr;
    }
    void DestroyTextBox(Visual* box) override {
        auto* textBox = dynamic_cast<TOVKbox*>(box);
        if (!textBox) return;
        // A box that is the view's current text box goes through the view, which clears its own
        // pointer and list entry; any other box is deleted directly, and a Visual that is not a
        // TOVKbox is left alone.
        if (auto* view = dynamic_cast<TOVKpage*>(textBox->Page()); view && view->TextBox() == textBox)
            view->DestroyTextBox();
        else
            delete textBox;
    }
    void AddHeaderFooterFloating(TOVKpage* pageView, TOVKoggetto& picture) override {
        if (pageView) pageView->AddHeaderFooterFloatingObject(&picture);
    }
    void ReadTexts(Visual* box, TOVKtesto& copy, std::vector<std::unique_ptr<TOVKoggetto>> objects) override {
        // If the box is not a TOVKbox, the objects are never handed over and are destroyed along
        // with the vector.
        if (auto* textBox = dynamic_cast<TOVKbox*>(box)) textBox->ReadPage(copy, std::move(objects));
    }
};

} // namespace

void InstallPageControls() {
    // The factories are static, so the pointers handed out stay valid for the whole program.
    static PageVisualFactory visuals;
    static PageTextBoxFactory boxes;
    // A factory that is already installed is kept, so calling this again changes nothing.
    if (!CurrentVisualFactory()) SetVisualFactory(&visuals);
    if (!CurrentTextBoxFactory()) SetTextBoxFactory(&boxes);
}

TPageControl::TPageControl(TOVKoggetto& object, TOVKpage* page)
    : QWidget(page ? static_cast<QWidget*>(page->TextBox()) : nullptr), m_object(object), m_page(page) {
    // Laid out and shown by the text when it is drawn.
    hide();
    // Clicks pass through the control to the text beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a page the control keeps number -1.
    if (page) m_number = page->AddControl(this);
}

TPageControl::~TPageControl() {
    m_object.ForgetVisual(this);
    if (m_page) m_page->ForgetControl(this);
}

TOVKpage* TPageControl::PageView() const { return m_page.data(); }

// Ignores the width it is offered and reports the size the constructor set.
VisualSize TPageControl::SetAvailableWidth(int width) {
    (void)width;
    return {this->width(), height()};
}

bool TPageControl::HiddenInMode(bool readOnly) const { return readOnly; }

void TPageControl::Show() {
    // Without a page the control counts as editable and is shown.
    if (!HiddenInMode(m_page && m_page->ReadOnly())) show();
}

TPageMarker::TPageMarker(TOVKoggetto& object, TOVKpage* page) : TPageControl(object, page) {
    const bool readOnly = !page || page->ReadOnly();
    // Example: an editable page gives 18 x 18, while a read-only page or no page gives 1 x 12.
    resize(readOnly ? kReadOnlyMarkerWidth : kMarkerSize, readOnly ? kReadOnlyMarkerHeight : kMarkerSize);
    if (!page) return;
    // Made in the order of the copy's instances: the page's own, then the header's, then the
    // footer's; the lists keep that order.
    const int subKind = object.Record().U8(rec::kStatus);
    if (subKind == pageview::kAnchorSubKind) page->AddAnchor(&object);
    if (subKind == pageview::kAutomaticLinkSubKind) page->AddAutomaticLink(&object);
}

TPageMarker::~TPageMarker() {
    // Both lists are asked whatever the subkind, because the object was entered in at most one of
    // them.
    if (!m_page) return;
    m_page->RemoveAnchor(&m_object);
    m_page->RemoveAutomaticLink(&m_object);
}

TTablePlaceholder::TTablePlaceholder(TOVKoggetto& object, TOVKpage* page) : TPageControl(object, page) {
    // Zero size, so the table takes no room in the text.
    resize(0, 0);
}

VisualSize TTablePlaceholder::SetAvailableWidth(int width) {
    (void)width;
    return {0, 0};
}

} // namespace morvell
