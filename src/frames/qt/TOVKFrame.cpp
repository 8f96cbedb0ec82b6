/*
 * Mirrors one node of the frame set's layout tree as a widget. An inner node gets a child frame
 * for each of its children, plus a splitter bar after each child that asks for one; a leaf gets a
 * page view. ShowPage rebuilds the children and then loads the leaves in two passes over the whole
 * subtree: the first creates every page view, and the second hands each its page object. Place
 * then sets every widget's geometry from the node's rectangles, made relative to the parent.
 * Read-only, animation and frames-only settings are copied from the parent panel at construction
 * and passed on to the page view. A splitter follows the mouse and reports its whole offset to the
 * frame set when released.
 */
#include "frames/qt/TOVKFrame.h"

#include "document/TOVKset.h"
#include "frames/qt/TOVKCustomFrameSet.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/CodePage.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace morvell {

namespace {

// Gap in pixels, on each side, between a bordered frame's client area and its page view.
constexpr int kPageViewBorder = 3;

// Stored colours are 0x00BBGGRR; a system colour (0x80000000 + n) is the button face here.
QColor StoredColour(std::uint32_t colour, const QPalette& palette) {
    // Any set bit in the top byte selects the palette's button colour, whatever the rest holds.
    if (colour & 0xFF000000u) return palette.color(QPalette::Button);
    // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Negative sizes are clamped to zero. For example, (110,50) 200x-5 against origin (100,40) gives
// (10,10) 200x0.
QRect Relative(const FrameRect& r, const FrameRect& origin) {
    return QRect(r.x - origin.x, r.y - origin.y, std::max(0, r.width), std::max(0, r.height));
}

} // namespace

TOVKFrame::TOVKFrame(TOVKCustomFrameSet& frameSet, TOVKFrameNode& node, TOVKFramePanel& parent)
    : TOVKFramePanel(&parent), m_frameSet(&frameSet), m_node(&node) {
    // The node's name is converted from ISO-8859-1 to UTF-8; the name label shows this object
    // name.
    setObjectName(QString::fromStdString(CodePage::ToUtf8(node.Name(), "iso-8859-1")));
    // A temporary node's frame stays read-only even under an editable parent, and SetReadOnly
    // keeps this rule.
    m_readOnly = parent.ReadOnly() || node.temporary;
    m_animated = parent.Animated();
    m_showFramesOnly = parent.ShowFramesOnly();
    m_marginFlag = parent.MarginFlag();
    m_lineStep = parent.LineStep();
    m_barWidth = parent.BarWidth();
    m_bevel = parent.TigerBevel();
    BuildChildren();
}

TOVKFrame::~TOVKFrame() { DropPageView(); }

void TOVKFrame::BuildChildren() {
    // Deleting a child frame also drops its page view through the destructor.
    for (TOVKFrame* c : m_children) delete c;
    m_children.clear();
    const QObjectList kids = children();
    // Splitters are Qt children of this frame but are not listed in m_children, so they are found
    // by scanning.
    for (QObject* o : kids)
        if (auto* s = qobject_cast<TFrameSplitter*>(o)) delete s;
    // An inner node has no page of its own.
    if (!m_node->IsLeaf()) DropPageView();
    const auto& nodes = m_node->Children();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto* child = new TOVKFrame(*m_frameSet, *nodes[i], *this);
        m_children.push_back(child);
        // The bar is stored on the child at index i, and Place puts it at the child's splitter
        // rectangle.
        if (nodes[i]->hasSplitter) child->m_splitterAfter = new TFrameSplitter(*m_frameSet, *m_node, i, this);
        child->show();
    }
    // Runs last because it colours the splitters just created.
    ApplySettings();
}

void TOVKFrame::ApplySettings() {
    // The root and top frames show an empty name label.
    const bool top = m_node->isTop || m_node->Parent() == nullptr;
    if (m_nameLabel) m_nameLabel->setText(top ? QString() : objectName());
    for (TOVKFrame* c : m_children) {
        if (TFrameSplitter* s = c->m_splitterAfter) {
            QPalette pal = s->palette();
            pal.setColor(QPalette::Window, StoredColour(c->m_node->record.SplitterColour(), palette()));
            s->setPalette(pal);
            // Left-aligned children sit side by side, so their bar drags horizontally.
            s->setCursor(s->Sizeable() ? (c->m_node->align == FrameAlign::Left ? Qt::SplitHCursor : Qt::SplitVCursor)
                                       : Qt::ArrowCursor);
        }
    }
    if (m_page) {
        // Frames only shows every frame outlined; otherwise the record asks for a line or not.
        const bool line = m_showFramesOnly || m_node->record.BorderStyle() == 1;
        m_page->setFrameShape(line ? QFrame::Box : QFrame::NoFrame);
        m_page->setLineWidth(1);
        m_page->setContentsMargins(0, 0, 0, 0);
    }
}

void TOVKFrame::SetReadOnly(bool readOnly) {
    TOVKFramePanel::SetReadOnly(readOnly || m_node->temporary);
    if (m_page) m_page->SetReadOnly(m_readOnly);
}

void TOVKFrame::SetAnimated(bool animated) {
    TOVKFramePanel::SetAnimated(animated);
    if (m_page) m_page->SetAnimated(animated);
}

void TOVKFrame::SetShowFramesOnly(bool on) {
    TOVKFramePanel::SetShowFramesOnly(on);
    if (m_page) m_page->SetShowFramesOnly(on);
    if (m_nameLabel) m_nameLabel->setVisible(on);
    ApplySettings();
}

void TOVKFrame::Place() {
    const TOVKFrameNode* parentNode = m_node->Parent();
    // The root has no parent, so its own top-left is the origin and it lands at (0,0).
    const FrameRect origin = parentNode ? parentNode->rect : FrameRect{m_node->rect.x, m_node->rect.y, 0, 0};
    setGeometry(Relative(m_node->rect, origin));
    const QRect client = Relative(m_node->clientRect, m_node->rect);
    // A frame whose record asks for a border keeps its page 3 pixels inside.
    const int border = m_node->record.BorderFlag() ? kPageViewBorder : 0;
    if (m_page) m_page->setGeometry(client.adjusted(border, border, -border, -border));
    if (m_nameLabel) m_nameLabel->setGeometry(client);
    for (TOVKFrame* c : m_children) {
        c->Place();
        if (c->m_splitterAfter) {
            c->m_splitterAfter->setGeometry(Relative(c->m_node->splitterRect, m_node->rect));
            // Raising keeps the bar above the neighbouring frames it may overlap.
            c->m_splitterAfter->raise();
        }
    }
}

void TOVKFrame::MakePageView() {
    // Frees any earlier view and generated page first.
    DropPageView();
    m_page = new TOVKpage(this);
    m_page->setObjectName(QStringLiteral("PageView"));
    m_page->SetDocument(m_frameSet->LinkedOVKset());
    m_page->SetUndoList(m_frameSet->UndoList());
    m_page->SetZoom(m_frameSet->Zoom());
    m_page->SetReadOnly(m_readOnly);
    m_page->SetAnimated(m_animated);
    m_page->SetActivePreview(m_frameSet->ActivePreview());
    if (m_frameSet->PopupMenu()) m_page->SetPopupMenu(m_frameSet->PopupMenu());
    m_page->SetObjectMenus(m_frameSet->ImageMenu(), m_frameSet->ZoneMenu());
    if (m_showFramesOnly) {
        m_page->SetShowFramesOnly(true);
        if (!m_nameLabel) {
            m_nameLabel = new QLabel(this);
            m_nameLabel->setAlignment(Qt::AlignCenter);
        }
        m_nameLabel->setText(objectName());
        m_nameLabel->show();
    }
    // Registered before any page is set, so the view's links, clicks and keys reach the frame set.
    m_frameSet->WatchPageView(*m_page);
    ApplySettings();
    const int border = m_node->record.BorderFlag() ? kPageViewBorder : 0;
    m_page->setGeometry(Relative(m_node->clientRect, m_node->rect).adjusted(border, border, -border, -border));
    // In frames-only mode the view exists but stays hidden, and the name label shows instead.
    m_page->setVisible(!m_showFramesOnly);
}

void TOVKFrame::DropPageView() {
    if (m_page) {
        TOVKpage* page = m_page;
        // m_page is cleared before Clear and delete, so nothing reached during teardown finds the
        // dying view.
        m_page = nullptr;
        page->Clear();
        delete page;
    }
    // The generated page is freed only after the view that showed it is gone.
    m_generated.reset();
}

void TOVKFrame::ReleasePageViews() {
    DropPageView();
    for (TOVKFrame* c : m_children) c->ReleasePageViews();
}

void TOVKFrame::LoadLeaves(int phase) {
    if (!m_node->IsLeaf()) {
        for (TOVKFrame* c : m_children) c->LoadLeaves(phase);
        return;
    }
    // Phase 1 creates every leaf's view before phase 2 loads any page; m_pendingPage carries the
    // node's page number between the two passes.
    if (phase == 1) {
        m_pendingPage = m_node->shownPage;
        MakePageView();
        return;
    }
    if (!m_page || m_showFramesOnly) return;
    TOVKset* doc = m_frameSet->LinkedOVKset();
    // A negative or out-of-range number gives null.
    TOVKoggetto* object = doc && m_pendingPage >= 0 && m_pendingPage < doc->PageCount()
                              ? doc->Object(TOggettiHel::testoHtml, m_pendingPage)
                              : nullptr;
    auto* page = dynamic_cast<TOVKtesto*>(object);
    if (page && page->IsFree()) page = nullptr;
    // A frame naming no page (or one the ebook lacks) shows an empty page.
    m_page->SetPage(page);
}

void TOVKFrame::ShowPage(std::int32_t page) {
    // Skips only when a leaf already shows that document page, not a generated one. For example, a
    // second ShowPage(3) on a leaf showing page 3 does nothing; a negative page is never skipped.
    if (m_node->IsLeaf() && m_page && !m_generated && m_page->PageIndex() == page && page >= 0) return;
    if (!m_node->IsLeaf()) {
        // The inner node takes the page first, so BuildChildren builds from its new children.
        m_node->ShowPage(page);
        BuildChildren();
    }
    m_node->ShowPage(page);
    LoadLeaves(1);
    LoadLeaves(2);
    // Geometry is set once every page view exists.
    Place();
}

void TOVKFrame::ShowGeneratedPage(std::unique_ptr<TOVKtesto> page) {
    // The node names no document page; the children are rebuilt for that state before the view is
    // made.
    m_node->ShowPage(TOVKFrameRecord::kNoPage);
    BuildChildren();
    MakePageView();
    // The view only gets a pointer; the frame keeps ownership, and ShowPage's skip test checks
    // m_generated.
    m_generated = std::move(page);
    m_page->SetPage(m_generated.get());
    Place();
}

TOVKFrame* TOVKFrame::FindFrame(const std::string& name) {
    // Depth first with this frame first, so the first of several matching names wins.
    if (SameFrameName(Name(), name)) return this;
    for (TOVKFrame* c : m_children)
        if (TOVKFrame* f = c->FindFrame(name)) return f;
    return nullptr;
}

void TOVKFrame::CollectPageViews(std::vector<TOVKpage*>& out) const {
    if (m_page) out.push_back(m_page);
    for (TOVKFrame* c : m_children) c->CollectPageViews(out);
}

TOVKFrame* TOVKFrame::FrameOf(const TOVKpage* view) {
    // Requiring m_page means a null view never matches a frame without a page.
    if (m_page && m_page == view) return this;
    for (TOVKFrame* c : m_children)
        if (TOVKFrame* f = c->FrameOf(view)) return f;
    return nullptr;
}

// --- splitter ----------------------------------------------------------------------------------

TFrameSplitter::TFrameSplitter(TOVKCustomFrameSet& frameSet, TOVKFrameNode& parentNode, std::size_t index,
                               QWidget* parent)
    : QWidget(parent), m_frameSet(&frameSet), m_parentNode(&parentNode), m_index(index) {
    setAutoFillBackground(true);
    show();
}

bool TFrameSplitter::Sizeable() const {
    // A stale index makes the bar not sizeable instead of reading past the children.
    return m_index < m_parentNode->Children().size() && m_parentNode->Children()[m_index]->SplitterSizeable();
}

bool TFrameSplitter::Horizontal() const {
    return m_index < m_parentNode->Children().size() && m_parentNode->Children()[m_index]->align == FrameAlign::Left;
}

void TFrameSplitter::Drag(int offset) { m_frameSet->DragFrameSplitter(*m_parentNode, m_index, offset); }

void TFrameSplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
}

void TFrameSplitter::mousePressEvent(QMouseEvent* event) {
    // Only a left press on a sizeable bar starts a drag.
    if (event->button() != Qt::LeftButton || !Sizeable()) return;
    m_dragging = true;
    m_pressedAt = event->globalPosition().toPoint();
}

void TFrameSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    // The bar follows the mouse; the frames are resized once, when it is let go.
    const QPoint d = event->globalPosition().toPoint() - m_pressedAt;
    raise();
    move(Horizontal() ? QPoint(x() + d.x(), y()) : QPoint(x(), y() + d.y()));
    m_pressedAt = event->globalPosition().toPoint();
    m_dragged += Horizontal() ? d.x() : d.y();
}

void TFrameSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    m_dragging = false;
    // Zeroed before Drag, so the next drag starts from nothing.
    const int offset = m_dragged;
    m_dragged = 0;
    Drag(offset);
}

} // namespace morvell
