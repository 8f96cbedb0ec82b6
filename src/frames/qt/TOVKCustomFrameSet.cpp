/*
 * The reader's frame set widget. It holds the frame tree built for the main page, the frame
 * widgets made over it and the page views in its leaves. Every page change runs through
 * SetMainPageNumber and Build. Clicks and automatic links from page views are queued by QueueLink
 * and handled later in HandleLink, checked against m_generation. SetLinkedOVKset and ResetView
 * bump m_generation, so work posted for a closed document is dropped. A link can also put a page
 * or a frame map into a named frame, marking the set temporary. Focus, scroll keys and Copy pick
 * their text box from m_current, m_clicked and ActiveTextBox.
 */
#include "frames/qt/TOVKCustomFrameSet.h"

#include <QMenu>

#include "document/TOVKset.h"
#include "frames/FrameMap.h"
#include "frames/FrameTexts.h"
#include "frames/PageFrames.h"
#include "frames/qt/FrameSetTexts.h"
#include "frames/qt/TOVKFrame.h"
#include "pageview/PageViewModel.h"
#include "pageview/TOVKUndoList.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/AsciiText.h"
#include "platform/Messages.h"
#include "text/ParagraphStream.h"
#include "text/qt/TOVKbox.h"
#include "visual/qt/TMyyMultimedia.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>
#include <exception>

namespace morvell {

namespace {

// Attempts at focusing the current control: the first two only wait for the window system
// to settle, and a control that still refuses the focus is not pressed beyond the ninth.
constexpr int kWaitAttempts = 2;
// Attempts count from 0: focus is first requested on attempt 2 and retried up to attempt 9.
constexpr int kLastAttempt = 9;
// A view shorter than 30 pixels pages by 10; taller views page by their height less kPageOverlap.
constexpr int kSmallView = 30;
constexpr int kSmallViewStep = 10;
// Each tab in an object's display name becomes eight spaces in the generated line.
constexpr int kTabSpaces = 8;

TOVKpage* PageViewOf(const QWidget* w) {
    // The search starts at the widget's parent, so it finds the view containing the widget and
    // never the widget itself.
    for (QObject* o = w ? w->parent() : nullptr; o; o = o->parent())
        if (auto* page = qobject_cast<TOVKpage*>(o)) return page;
    return nullptr;
}

TOVKbox* BoxOf(QWidget* w) {
    // The nearest box wins, so a table cell's own box comes before the page's box around it. The
    // walk stops at a page view, so a box is only found within the same page.
    for (QObject* o = w; o; o = o->parent()) {
        if (auto* box = qobject_cast<TOVKbox*>(o)) return box;
        if (qobject_cast<TOVKpage*>(o)) return nullptr;
    }
    return nullptr;
}

std::string Lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

TOVKCustomFrameSet::TOVKCustomFrameSet(QWidget* parent) : TOVKFramePanel(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Single-shot: Build starts it once for each slide page it shows, and PreviewTick stops it.
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(100);
    connect(&m_previewTimer, &QTimer::timeout, this, &TOVKCustomFrameSet::PreviewTick);
    // The undo list starts without a document and is remade for each document SetLinkedOVKset
    // links.
    m_undo = std::make_unique<TOVKundoList>(nullptr);
}

TOVKCustomFrameSet::~TOVKCustomFrameSet() {
    m_previewTimer.stop();
    FreeLayout();
    if (m_document) m_document->RemoveFrameSet(this);
}

void TOVKCustomFrameSet::SetLinkedOVKset(TOVKset* document) {
    // Linking the same document again keeps the shown page and any pending links.
    if (m_document == document) return;
    // A new generation makes HandleLink and FocusAttempt drop anything queued for the old
    // document.
    ++m_generation;
    m_previewTimer.stop();
    FreeLayout();
    // The set leaves the old document's list before joining the new one, so it is registered with
    // at most one.
    if (m_document) m_document->RemoveFrameSet(this);
    m_document = document;
    m_undo = std::make_unique<TOVKundoList>(document);
    if (m_document) m_document->AddFrameSet(this);
    // -1 means no page is shown, so the next SetMainPageNumber always builds.
    m_mainPage = -1;
}

void TOVKCustomFrameSet::SetShowNested(bool on) {
    if (on == m_showNested) return;
    m_showNested = on;
    // With no page shown, or after a failed change, the setting is only stored.
    if (m_mainPage < 0 || m_changeFailed) return;
    const std::int32_t n = m_mainPage;
    // -2 never equals a page number, so SetMainPageNumber skips its same-page shortcut and
    // rebuilds with the new setting.
    m_mainPage = -2;
    SetMainPageNumber(n);
}

void TOVKCustomFrameSet::SetAutoJump(bool on) {
    m_autoJump = on;
    // History is cleared whenever the jump mode is set, since pages are recorded only while
    // jumping or temporary.
    m_history.clear();
}

void TOVKCustomFrameSet::SetReadOnly(bool readOnly) {
    // Stored in the layout options too, which ArrangeFrames and DragSplitter read.
    m_layout.readOnly = readOnly;
    TOVKFramePanel::SetReadOnly(readOnly);
}

std::vector<TOVKFrame*> TOVKCustomFrameSet::SettingTargets() const {
    if (m_rootFrame) return {m_rootFrame};
    return {};
}

// --- the main page ---------------------------------------------------------------------------------

void TOVKCustomFrameSet::SetMainPageNumber(std::int32_t n) {
    // After a failed change the set refuses every further page.
    if (m_changeFailed) return;
    if (OnPageChanging) OnPageChanging(*this);
    // The same page with no temporary content only refocuses. After ShowLinkIn replaced a frame's
    // content, the same number rebuilds the page.
    if (n == m_mainPage && !m_temporary) {
        FocusCurrentControl();
        return;
    }
    // The current and clicked boxes belong to views about to be released.
    m_current = nullptr;
    m_clicked = nullptr;
    // m_busy makes queued focus attempts stop while the layout is half built.
    m_busy = true;
    try {
        Build(n);
    } catch (const std::exception&) {
        // Whatever broke may have left half a layout: no further page is shown on top of it.
        m_changeFailed = true;
        if (!TOVKset::ProgramClosing()) Msg().Error(framesettexts::kChangeFailed);
    }
    m_busy = false;
    if (OnPageChanged) OnPageChanged(*this);
    RefreshVideoDisplays();
}

void TOVKCustomFrameSet::RefreshVideoDisplays() {
    // A video output can lose its window while the layout is rebuilt around it; a nudge once
    // the page has settled makes it draw again.
    QTimer::singleShot(kVideoRefreshDelayMs, this, [this] {
        if (TOVKset::ProgramClosing()) return;
        for (TOVKpage* view : PageViews())
            for (TMyyMultimedia* media : view->findChildren<TMyyMultimedia*>()) media->RefreshVideoDisplay();
    });
}

TOVKtesto* TOVKCustomFrameSet::PageObject(std::int32_t n) const {
    // Out-of-range indices, objects of another class and free pages all give null, which Build
    // shows as an empty page.
    if (!m_document || n < 0 || n >= m_document->PageCount()) return nullptr;
    auto* page = dynamic_cast<TOVKtesto*>(m_document->Object(TOggettiHel::testoHtml, n));
    return page && !page->IsFree() ? page : nullptr;
}

void TOVKCustomFrameSet::Build(std::int32_t n) {
    m_previewTimer.stop();
    m_temporary = false;
    if (!m_document) {
        FreeLayout();
        m_mainPage = -1;
        return;
    }
    // Set before building, so a build that throws still leaves the requested number as the main
    // page.
    m_mainPage = n;
    // -1 means no page: the set is emptied and paints blank.
    if (n == -1) {
        FreeLayout();
        return;
    }
    TOVKtesto* page = PageObject(n);
    PageFrames frames;
    if (page) frames = BuildPageFrames(*m_document, n, m_showNested);
    else frames.root = SingleFrame(n, m_showNested); // shows a new empty page
    InstallRoot(std::move(frames.root), frames.fromMap);

    // Slides advance only in a read-only set that previews, and only on a page the document has;
    // each build restarts the timer with that page's interval.
    if (m_readOnly && m_activePreview && page) {
        if (const auto advance = SlideAdvanceOf(page->Record())) {
            m_previewTarget = advance->target;
            m_previewTimer.setInterval(advance->intervalMs);
            m_previewTimer.start();
        }
    }
}

FrameRect TOVKCustomFrameSet::ClientArea() const { return FrameRect{0, 0, width(), height()}; }

void TOVKCustomFrameSet::InstallRoot(std::unique_ptr<TOVKFrameNode> root, bool fromMap) {
    // The pages left go first, so nothing of theirs is alive while the new ones are made.
    if (m_rootFrame) m_rootFrame->ReleasePageViews();
    // The old tree and its widgets are kept until the end: the old widgets are deleted before the
    // nodes they were built over.
    std::unique_ptr<TOVKFrameNode> oldRoot = std::move(m_root);
    TOVKFrame* oldFrame = m_rootFrame;
    m_layout.readOnly = m_readOnly;
    m_layout.panelBarWidth = m_barWidth;
    m_root = std::move(root);
    m_fromMap = fromMap;
    m_rootFrame = new TOVKFrame(*this, *m_root, *this);
    // The whole widget area is arranged first, so Place can then move the widgets to the node
    // rectangles.
    ArrangeFrames(*m_root, ClientArea(), m_layout);
    m_rootFrame->Place();
    m_rootFrame->LoadLeaves(1);
    m_rootFrame->LoadLeaves(2);
    m_rootFrame->show();
    // The old frames go once the new ones are in place.
    delete oldFrame;
    oldRoot.reset();
}

void TOVKCustomFrameSet::FreeLayout() {
    m_previewTimer.stop();
    if (m_rootFrame) {
        // Page views are released before the frame widgets are deleted, in the same order as
        // InstallRoot.
        m_rootFrame->ReleasePageViews();
        delete m_rootFrame;
        m_rootFrame = nullptr;
    }
    m_root.reset();
    m_fromMap = false;
    // Repaints, so paintEvent draws the blank background.
    update();
}

void TOVKCustomFrameSet::Refresh() {
    // Nothing to arrange before the first page or after FreeLayout.
    if (!m_root || !m_rootFrame) return;
    ArrangeFrames(*m_root, ClientArea(), m_layout);
    m_rootFrame->Place();
}

void TOVKCustomFrameSet::resizeEvent(QResizeEvent* event) {
    TOVKFramePanel::resizeEvent(event);
    Refresh();
}

void TOVKCustomFrameSet::paintEvent(QPaintEvent* event) {
    // Without a page the reader is blank.
    if (!m_rootFrame) {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        return;
    }
    TOVKFramePanel::paintEvent(event);
}

void TOVKCustomFrameSet::DragFrameSplitter(TOVKFrameNode& parent, std::size_t index, int offset) {
    // A refused drag still calls Place, moving the widgets back to the unchanged layout.
    if (!m_rootFrame || !DragSplitter(parent, index, offset, m_layout)) {
        if (m_rootFrame) m_rootFrame->Place();
        return;
    }
    m_rootFrame->Place();
    // Listeners hear only of drags that changed the layout.
    if (OnFrameSetChanged) OnFrameSetChanged(*this);
}

// --- frames ------------------------------------------------------------------------------------------

TOVKFrame* TOVKCustomFrameSet::FindFrame(const std::string& name, bool* self) const {
    if (self) *self = false;
    if (m_rootFrame)
        if (TOVKFrame* f = m_rootFrame->FindFrame(name)) return f;
    // The set's own object name counts as a frame name only when no frame matched and the caller
    // passed self.
    if (self && !objectName().isEmpty() && SameFrameName(objectName().toStdString(), name)) *self = true;
    return nullptr;
}

bool TOVKCustomFrameSet::HasFrameNamed(const std::string& name) const {
    bool self = false;
    // A name is known when a frame has it or when it is the set's own name.
    return FindFrame(name, &self) || self;
}

std::vector<TOVKpage*> TOVKCustomFrameSet::PageViews() const {
    std::vector<TOVKpage*> views;
    if (m_rootFrame) m_rootFrame->CollectPageViews(views);
    return views;
}

TOVKpage* TOVKCustomFrameSet::MainPageView() const {
    for (TOVKpage* v : PageViews())
        if (v->PageIndex() == m_mainPage) return v;
    return nullptr;
}

// --- links --------------------------------------------------------------------------------------------

QMenu* TOVKCustomFrameSet::ImageMenu() const { return m_imageMenu.data(); }
// The menus are only stored here and read back by the page views' controls.
QMenu* TOVKCustomFrameSet::ZoneMenu() const { return m_zoneMenu.data(); }
void TOVKCustomFrameSet::SetObjectMenus(QMenu* image, QMenu* zone) {
    m_imageMenu = image;
    m_zoneMenu = zone;
}

void TOVKCustomFrameSet::QueueLink(QObject* source, TOVKoggetto* link) {
    // The source is guarded and the generation captured now. The link runs from the event loop
    // after the emitting handler returns, so both are checked again then.
    QPointer<QObject> guarded(source);
    const std::uint64_t generation = m_generation;
    // For links the set queues itself, HandleLink records no history and makes no automatic jump;
    // PreviewTick has already recorded the page.
    const bool fromSelf = source == this;
    QMetaObject::invokeMethod(
        this, [this, guarded, link, generation, fromSelf]() { HandleLink(guarded, link, generation, fromSelf); },
        Qt::QueuedConnection);
}

void TOVKCustomFrameSet::HandleLink(QPointer<QObject> source, TOVKoggetto* link, std::uint64_t generation,
                                    bool fromSelf) {
    // The page the link was clicked in has gone (and the link object with it), or the
    // document was closed since: there is nothing left to follow.
    if (generation != m_generation || !source) return;
    m_lastLinkSource = source;
    m_current = nullptr;
    m_clicked = nullptr;
    // Links into another document, or no link at all, stop here, after the current and clicked
    // boxes were forgotten.
    if (!link || link->Document() != m_document) return;
    if (link->Kind() == TOggettiHel::testoHtml && !fromSelf) {
        // m_walkingHistory, set by Back, keeps the page being left from being recorded again.
        if ((m_autoJump || m_temporary) && !m_walkingHistory && m_mainPage >= 0) m_history.push_back(m_mainPage);
        if (m_autoJump) SetMainPageNumber(link->Index());
    }
    const std::string onclick = link->GetAttribute("onclick");
    // Either print call anywhere in the onclick attribute prints the page; the link is still
    // followed afterwards.
    if (onclick.find("print(1)") != std::string::npos || onclick.find("window.print()") != std::string::npos)
        if (OnPrintCurrentPage) OnPrintCurrentPage(*this, source);
    if (!OnDoLink) return;
    try {
        OnDoLink(*this, source, link);
    } catch (const std::exception&) {
        // A link that cannot be followed must not take the event loop down; its handler has
        // already told the user what it could.
    }
}

bool TOVKCustomFrameSet::ShowInNamedFrame(const std::string& name, TOVKoggetto* link, std::int32_t anchor,
                                          int mode) {
    // "_root" in any case, such as "_ROOT", names the whole set: a page link replaces the main
    // page and scrolls to the anchor, and anything else is accepted and ignored.
    if (Lower(name) == texts::kRootFrameName) {
        if (link && link->Kind() == TOggettiHel::testoHtml) {
            SetMainPageNumber(link->Index());
            ScrollToAnchor(anchor);
        }
        return true;
    }
    TOVKFrame* frame = FindFrame(name);
    // false tells the caller that no frame has that name.
    if (!frame) return false;
    return ShowLinkIn(*frame, link, anchor, mode);
}

bool TOVKCustomFrameSet::ShowInFrameOf(TOVKpage* view, TOVKoggetto* link, std::int32_t anchor, int mode) {
    TOVKFrame* frame = m_rootFrame && view ? m_rootFrame->FrameOf(view) : nullptr;
    return frame && ShowLinkIn(*frame, link, anchor, mode);
}

bool TOVKCustomFrameSet::ShowLinkIn(TOVKFrame& frame, TOVKoggetto* link, std::int32_t anchor, int mode) {
    // Any content put in a frame marks the set temporary, so the next SetMainPageNumber rebuilds
    // even for the same page.
    m_temporary = true;
    if (!link || link->Kind() != TOggettiHel::testoHtml) {
        // Not a page: one clickable line that leads to the object.
        std::string text = framesettexts::kObjectPageStart;
        // The object's reference as 8 hex digits; without a link, -1 becomes FFFFFFFF.
        AppendHex(text, static_cast<std::uint32_t>(link ? link->Reference() : -1), 8);
        text += '>';
        // Tabs are expanded to spaces and every other character is escaped for the paragraph
        // stream, so a name cannot inject markup.
        for (char c : link ? link->DisplayName() : std::string()) {
            if (c == '\t') text.append(kTabSpaces, ' ');
            else paragraphstream::AppendEscaped(text, c);
        }
        text += framesettexts::kObjectPageEnd;
        // The generated page is a fresh text object tied to the document, initialised as new and
        // then handed over to the frame.
        auto page = std::make_unique<TOVKtesto>();
        page->SetDocument(m_document);
        page->Reset();
        page->InitNew();
        page->SetData(std::move(text));
        frame.ShowGeneratedPage(std::move(page));
        return true;
    }
    // Mode 1 asks to show the linked page's own frame map in the frame. Any other mode, or a map
    // that is missing, free, empty or unreadable, shows the page itself.
    if (mode == 1 && m_document) {
        const std::int32_t mapIndex = link->Record().I32(pagerec::kFrameMap);
        TOVKoggetto* map = mapIndex >= 0 && mapIndex < m_document->Count(TOggettiHel::mappaFrame)
                               ? m_document->Object(TOggettiHel::mappaFrame, mapIndex)
                               : nullptr;
        if (map && !map->IsFree() && map->HasData()) {
            // The frame's views are released before the map replaces its subtree, and they stay
            // released when the read fails and ShowPage follows.
            frame.ReleasePageViews();
            if (ReadFrameMapInto(frame.Node(), map->DataBytes(), map->Record().I32(maprec::kRecordSize))) {
                frame.BuildChildren();
                frame.SetReadOnly(true);
                // Only the frame's own rectangle is arranged, so its siblings keep their places.
                ArrangeFrames(frame.Node(), frame.Node().rect, m_layout);
                frame.Place();
                frame.LoadLeaves(1);
                frame.LoadLeaves(2);
                return true;
            }
        }
    }
    frame.ShowPage(link->Index());
    if (TOVKpage* view = frame.PageView()) view->ScrollToAnchor(anchor);
    return true;
}

void TOVKCustomFrameSet::ScrollToAnchor(std::int32_t a) {
    // -1 means there is no anchor to scroll to.
    if (a == -1) return;
    TOVKpage* view = MainPageView();
    // When no view shows the main page, the view holding the active text box is scrolled.
    if (!view) view = PageViewOf(ActiveTextBox());
    if (view) view->ScrollToAnchor(a);
}

// --- current control ------------------------------------------------------------------------------------

TOVKbox* TOVKCustomFrameSet::ActiveTextBox() const {
    // The box of the current control comes first, then the root frame's own view, then the last
    // view in the set that has a box.
    if (TOVKbox* box = BoxOf(m_current)) return box;
    if (m_rootFrame && m_rootFrame->PageView() && m_rootFrame->PageView()->TextBox())
        return m_rootFrame->PageView()->TextBox();
    const std::vector<TOVKpage*> views = PageViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->TextBox()) return (*it)->TextBox();
    return nullptr;
}

TOVKbox* TOVKCustomFrameSet::MainTextBox() const {
    if (m_rootFrame && m_rootFrame->PageView() && m_rootFrame->PageView()->TextBox())
        return m_rootFrame->PageView()->TextBox();
    TOVKpage* view = MainPageView();
    return view ? view->TextBox() : nullptr;
}

void TOVKCustomFrameSet::FocusCurrentControl() {
    const std::uint64_t generation = m_generation;
    // Queued so focus is set after the current event; a document change before then drops it.
    QMetaObject::invokeMethod(this, [this, generation]() { FocusAttempt(0, generation); }, Qt::QueuedConnection);
}

void TOVKCustomFrameSet::FocusAttempt(int attempt, std::uint64_t generation) {
    // During a build, or after a document change, the attempt and its whole chain end.
    if (m_busy || generation != m_generation) return;
    if (!m_current) m_current = ActiveTextBox();
    QWidget* control = m_current;
    if (!control) return;
    // A hidden control is shown only while its window is visible.
    if (!control->isVisible() && window()->isVisible()) control->show();
    if (control->focusPolicy() == Qt::NoFocus || !control->isEnabled()) return;
    // A box that can take the focus becomes the clicked box that scroll keys and Copy fall back
    // to.
    if (auto* box = qobject_cast<TOVKbox*>(control)) m_clicked = box;
    if (control->hasFocus()) return;
    // Attempts 0 and 1 only queue the next one. From attempt 2 the focus is requested, with a
    // retry after each refusal up to attempt 9.
    if (attempt >= kWaitAttempts) control->setFocus(Qt::OtherFocusReason);
    if (!control->hasFocus() && attempt < kLastAttempt)
        QMetaObject::invokeMethod(
            this, [this, attempt, generation]() { FocusAttempt(attempt + 1, generation); }, Qt::QueuedConnection);
}

void TOVKCustomFrameSet::WatchPageView(TOVKpage& view) {
    connect(&view, &TOVKpage::linkClicked, this,
            [this, v = &view](TOVKoggetto* link, quint32) { QueueLink(v, link); });
    connect(&view, &TOVKpage::controlLinkClicked, this,
            [this](QObject* source, TOVKoggetto* link) { QueueLink(source, link); });
    connect(&view, &TOVKpage::automaticLink, this, [this, v = &view](TOVKoggetto* marker) { QueueLink(v, marker); });
    connect(&view, &TOVKpage::clicked, this, [this, v = &view]() { PageViewClicked(*v); });
    // Filtering both the view and its viewport catches the keys and the ChildAdded of the text
    // box.
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
}

void TOVKCustomFrameSet::PageViewClicked(TOVKpage& view) {
    TOVKbox* box = view.TextBox();
    if (!box) return;
    // In read-only mode a click on another box clears the previous box's selection, so only one
    // selection shows.
    if (m_readOnly && m_clicked && m_clicked != box) m_clicked->ClearSelection();
    m_clicked = box;
    if (m_current != box) {
        m_current = box;
        // Listeners hear only when the current box actually changes.
        if (OnSelectionChange) OnSelectionChange(*this, box);
    }
}

bool TOVKCustomFrameSet::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // The view's text box arrives as the viewport's child: its keys and clicks come here too.
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (auto* box = qobject_cast<TOVKbox*>(child)) {
            box->installEventFilter(this);
            connect(box, &TOVKbox::filesDropped, this, [this](const QStringList& files, TOVKbox* b) {
                // Dropped files are passed on only while m_wrapper is null.
                if (OnDropFile && !m_wrapper) OnDropFile(*this, files, b);
            });
            box->OnBoxClick = [this](TOVKbox&, const QPoint&, Qt::MouseButton button) {
                if (button == Qt::LeftButton && OnClick) OnClick(*this);
            };
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (auto* box = qobject_cast<TOVKbox*>(watched))
            if (TOVKpage* view = PageViewOf(box)) PageViewClicked(*view);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only read-only sets turn keys into scrolling; a key ScrollKey handled is consumed.
        if (m_readOnly && ScrollKey(key->key(), key->modifiers(), BoxOf(qobject_cast<QWidget*>(watched))))
            return true;
        break;
    }
    default:
        break;
    }
    return TOVKFramePanel::eventFilter(watched, event);
}

bool TOVKCustomFrameSet::ScrollKey(int key, Qt::KeyboardModifiers modifiers, TOVKbox* box) {
    // Without a box from the event, the clicked box is used, else the active one.
    if (!box) box = m_clicked ? m_clicked.data() : ActiveTextBox();
    TOVKpage* view = PageViewOf(box);
    if (!view) {
        const auto views = PageViews();
        // When no box leads to a view, keys scroll only when the set shows exactly one view.
        if (views.size() != 1) return false;
        view = views.front();
    }
    QScrollBar* v = view->verticalScrollBar();
    QScrollBar* h = view->horizontalScrollBar();
    const int height = view->ClientHeight();
    // A 500-pixel view pages by 500 minus kPageOverlap; a 20-pixel view pages by 10.
    const int page = height < kSmallView ? kSmallViewStep : height - kPageOverlap;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_PageUp:
        v->setValue(v->value() - page);
        break;
    case Qt::Key_PageDown:
        v->setValue(v->value() + page);
        break;
    case Qt::Key_Space:
        v->setValue(v->value() + (shift ? -page : page));
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - kArrowStep);
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + kArrowStep);
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - kArrowStep);
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + kArrowStep);
        break;
    case Qt::Key_Home:
        v->setValue(v->minimum());
        // Ctrl+Home also returns to the left edge; End moves only vertically.
        if (modifiers & Qt::ControlModifier) h->setValue(h->minimum());
        break;
    case Qt::Key_End:
        v->setValue(v->maximum());
        break;
    default:
        // Other keys are left to the caller's default handling.
        return false;
    }
    return true;
}

void TOVKCustomFrameSet::WheelStep(int delta) {
    TOVKpage* view = PageViewOf(ActiveTextBox());
    if (!view) return;
    QScrollBar* v = view->verticalScrollBar();
    v->setValue(pageview::WheelPosition(v->value(), delta));
}

void TOVKCustomFrameSet::wheelEvent(QWheelEvent* event) {
    // A wheel turn with no vertical part scrolls nothing.
    if (event->angleDelta().y() == 0) return;
    WheelStep(event->angleDelta().y());
    event->accept();
}

void TOVKCustomFrameSet::keyPressEvent(QKeyEvent* event) {
    // Reached when the set itself has the focus; ScrollKey then uses the clicked or active box's
    // view.
    if (ScrollKey(event->key(), event->modifiers())) return;
    TOVKFramePanel::keyPressEvent(event);
}

// --- slides ---------------------------------------------------------------------------------------------------

void TOVKCustomFrameSet::PreviewTick() {
    m_previewTimer.stop();
    if (TOVKset::ProgramClosing()) return;
    // History is recorded by the same rule as HandleLink, which skips its own recording for links
    // the set queues.
    if ((m_autoJump || m_temporary) && !m_walkingHistory && m_mainPage >= 0) m_history.push_back(m_mainPage);
    // The target is followed as a queued link from the set itself; a null link from ObjectByRef
    // stops at HandleLink's null check.
    if (m_activePreview && m_document) QueueLink(this, m_document->ObjectByRef(m_previewTarget));
}

// --- commands -------------------------------------------------------------------------------------------------

bool TOVKCustomFrameSet::Copy() {
    TOVKbox* box = BoxOf(m_current);
    // The current control's box is tried first, then the clicked box, then the active one.
    if (!box) box = m_clicked ? m_clicked.data() : ActiveTextBox();
    // A selection made in a table cell lives in the cell's own box, which took the keyboard focus
    // when it was pressed; the page's box around the table then holds no selection at all.
    if (TOVKbox* focused = BoxOf(QApplication::focusWidget());
        focused && focused != box && focused->HasSelection() && isAncestorOf(focused))
        box = focused;
    if (!box) return false;
    box->Copy();
    return true;
}

void TOVKCustomFrameSet::GoToSummaryPage() {
    if (!m_document) return;
    // Focus follows the jump, which SetMainPageNumber alone requests only for the same page.
    SetMainPageNumber(m_document->SummaryPage());
    FocusCurrentControl();
}

void TOVKCustomFrameSet::GoToCoverPage() {
    if (!m_document) return;
    SetMainPageNumber(m_document->CoverPage());
    FocusCurrentControl();
}

std::int32_t TOVKCustomFrameSet::Back() {
    // -1 means there is no earlier page. Otherwise the last recorded page is shown and returned,
    // and it stays in the history.
    if (m_history.empty()) return -1;
    const std::int32_t page = m_history.back();
    // The flag covers the call, so the page being left is not recorded.
    m_walkingHistory = true;
    SetMainPageNumber(page);
    m_walkingHistory = false;
    return page;
}

void TOVKCustomFrameSet::Reset() {
    m_current = nullptr;
    m_clicked = nullptr;
    m_temporary = false;
    FreeLayout();
    m_mainPage = -1;
    m_history.clear();
}

void TOVKCustomFrameSet::ResetView() {
    // The document is closing: links posted for its pages are dropped with them.
    ++m_generation;
    // Reset forgets the boxes, frees the layout and clears the main page and the history.
    Reset();
}

} // namespace morvell
