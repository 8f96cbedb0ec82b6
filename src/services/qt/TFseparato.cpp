/*
 * Runs a separate top-level window around a read-only TInsiemeCornici that shows either the main
 * window's ebook or another one it reads into its own TOVKset. Clicks reach FollowLink through the
 * frame set's callbacks. It follows page and address links itself, sorts special links by their
 * record's codes, and passes anything that involves the main window to HandToMain, OpenWindow,
 * OpenAddress or MainCommand. Each page change goes through PageChanged, which grows the history
 * that Back, Forward and the combo walk through GoToEntry. Once closeEvent or the destructor sets
 * m_closing, most entry points return early, and the owner destroys the window after the closing
 * signal.
 */
#include "services/qt/TFseparato.h"

#include "controls/TQzTimer.h"
#include "controls/qt/TBackdropMenuBar.h"
#include "controls/qt/TBackdropToolBar.h"
#include "controls/qt/ToolbarIcons.h"
#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "frames/qt/TOVKFrame.h"
#include "objects/PageCopy.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "services/CartTexts.h"
#include "services/PopupPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

namespace morvell {

namespace wt = windowtext;

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Both sides go through LowerAscii first, so ebook paths that differ only in letter case count as
// the same ebook.
bool SameNoCase(const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }

// rfind starting at position 0 can only match at the very start, so this is true exactly when text
// begins with prefix; an empty prefix always matches.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The page view a clicked control lives in (a text box, a picture or a zone lie inside one).
TOVKpage* PageViewOf(QObject* source) {
    // The walk starts at source itself and climbs the QObject parents; it returns null when no
    // ancestor is a TOVKpage, as for a click reported by the frame set itself.
    for (QObject* o = source; o; o = o->parent())
        if (auto* view = qobject_cast<TOVKpage*>(o)) return view;
    return nullptr;
}

// The window comes forward about 500 and 1000 ms after each request.
constexpr int kFrontStepMs = 500;
// FrontTick stops the timer on the tick that brings Tag to this count but still does that tick's
// work, so with Tag reset to 0 both ticks raise the window.
constexpr int kFrontSteps = 2;
// Pages of another ebook are shown with a small picture cache and no undo.
constexpr int kOwnImageCache = 20;

} // namespace

// The window has no Qt parent, so it is top-level; mainWindow is only read for its size.
TFseparato::TFseparato(TOVKset& mainDocument, QWidget* mainWindow)
    : QMainWindow(nullptr), m_main(mainDocument), m_mainWindow(mainWindow) {
    // Closing only hides the window; destroying it is left to whoever receives the closing signal.
    setAttribute(Qt::WA_DeleteOnClose, false);
    char identity[24];
    // The default name is the prefix followed by this object's address as hex; ApplyWindowSettings
    // replaces it.
    std::snprintf(identity, sizeof identity, "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
    m_name = std::string(wt::kNamePrefix) + identity;
    setObjectName("TFseparato");

    m_frames = new TInsiemeCornici(this);
    m_frames->setObjectName("Preview");
    m_frames->SetLinkedOVKset(&m_main);
    m_frames->SetReadOnly(true);
    m_frames->SetShowNested(true);
    m_frames->SetActivePreview(true);
    m_frames->SetAutoJump(false);
    m_frames->SetSaveOnExit(false);
    // These lambdas capture this. The destructor clears all three; closeEvent clears only
    // OnDoLink, and the other two check m_closing themselves.
    m_frames->OnDoLink = [this](TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link) {
        FollowLink(sender, source, link);
    };
    m_frames->OnPageChanged = [this](TOVKCustomFrameSet&) { PageChanged(); };
    // A pop-up has shown what it was opened for once the reader clicks where there is no link.
    m_frames->OnClick = [this](TOVKCustomFrameSet&) {
        // Closing is posted so that closeEvent, which resets the frame set, runs after the frame
        // set's click handling has returned.
        if (m_mode == Mode::Popup && !m_closing) QTimer::singleShot(0, this, &QWidget::close);
    };
    setCentralWidget(m_frames);

    // MainCommand is read when the action fires, not when the action is made, so the owner may
    // assign it after construction. Until then, and while closing, the action does nothing.
    const auto command = [this](const char* action) {
        return [this, action] {
            if (!m_closing && MainCommand) MainCommand(action);
        };
    };
    m_toolbar = new TBackdropToolBar(Text(wt::kToolbarMain), this);
    addToolBar(m_toolbar);
    m_toolbar->setObjectName("ToolbarFile");
    m_back = m_toolbar->addAction(MakeToolbarIcon(ToolbarIcon::Back), Text(wt::kBack), this, [this] { Back(); });
    m_back->setObjectName("BPrecedente");
    m_forward =
        m_toolbar->addAction(MakeToolbarIcon(ToolbarIcon::Forward), Text(wt::kForward), this, [this] { Forward(); });
    m_forward->setObjectName("Bseguente");
    // Back and Forward stay disabled until PageChanged or GoToEntry finds a previous or next
    // history entry.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // Printing a whole separate window and searching from it are the main window's business.
    QAction* separator = m_toolbar->addSeparator();
    QAction* print = m_toolbar->addAction(MakeToolbarIcon(ToolbarIcon::Print), Text(wt::kPrint), this,
                                          command("ActionPrint"));
    print->setObjectName("PrintButton");
    print->setVisible(false);
    separator->setVisible(false);
    m_toolbar->addAction(MakeToolbarIcon(ToolbarIcon::Cover), Text(wt::kCover), this,
                         [this] { m_frames->GoToCoverPage(); })
        ->setObjectName("CoverButton");
    m_toolbar->addAction(MakeToolbarIcon(ToolbarIcon::Summary), Text(wt::kSummary), this,
                         [this] { m_frames->GoToSummaryPage(); })
        ->setObjectName("SummaryButton");
    QAction* keyword = m_toolbar->addAction(MakeToolbarIcon(ToolbarIcon::Search), Text(wt::kKeywordSearch),
                                            this, command("ActionSearchKeyword"));
    keyword->setObjectName("CercaKeyButton");
    keyword->setVisible(false);
    // The history bar is made the first time a window's settings ask for it: most windows never
    // show it, and a second toolbar with its combo is a good part of a new window's making.

    setMenuBar(new TBackdropMenuBar(this));
    QMenu* file = menuBar()->addMenu(Text(wt::kMenuFile));
    file->addAction(Text(wt::kPrinterSetup), this, command("ActionPrinterSetup"));
    file->addAction(Text(wt::kMargins), this, command("ActionPageMargins"));
    file->addAction(Text(wt::kPrintMenu), this, command("ActionPrint"))->setVisible(false);
    // Exit goes through close, so it takes the same closeEvent path as the window's close button.
    file->addAction(Text(wt::kExit), this, &QWidget::close);
    QMenu* text = menuBar()->addMenu(Text(wt::kMenuText));
    text->addAction(Text(wt::kMenuCover), this, [this] { m_frames->GoToCoverPage(); });
    text->addAction(Text(wt::kMenuSummary), this, [this] { m_frames->GoToSummaryPage(); });
    text->addAction(Text(wt::kMenuBack), this, [this] { Back(); });
    text->addAction(Text(wt::kMenuForward), this, [this] { Forward(); });
    text->addAction(Text(wt::kMenuKeywordSearch), this, command("ActionSearchKeyword"))->setVisible(false);
    QMenu* help = menuBar()->addMenu(Text(wt::kMenuHelp));
    help->addAction(Text(wt::kMenuAbout), this, command("ActionAbout"));
    statusBar()->setObjectName("StatusBar");
}

TFseparato::~TFseparato() {
    // Set first so that any callback or timer tick that still arrives during teardown returns
    // early.
    m_closing = true;
    m_frames->OnDoLink = nullptr;
    m_frames->OnPageChanged = nullptr;
    m_frames->OnClick = nullptr;
    // The frame set leaves the window's own document before that document goes.
    m_frames->SetLinkedOVKset(nullptr);
    m_own.reset();
}

// Null while the frame set is unlinked, for example after closeEvent.
TOVKset* TFseparato::ShownDocument() const { return m_frames->LinkedOVKset(); }

namespace {

QString EntryText(const TFseparato::HistoryEntry& entry) {
    return QStringLiteral("vosk://%1|%2").arg(QString::fromStdString(entry.path)).arg(entry.page);
}

} // namespace

// On first use the combo is filled from the whole history and selects m_historyIndex, so it
// matches entries recorded before it existed; an index of -1 leaves nothing selected. The
// connection uses activated, which fires only on the user's choice, so the setCurrentIndex calls
// in PageChanged and GoToEntry do not re-enter GoToEntry.
QToolBar* TFseparato::HistoryBar() {
    if (m_historyBar) return m_historyBar;
    m_historyBar = addToolBar(Text(wt::kToolbarHistory));
    m_historyBar->setObjectName("ToolbarHistory");
    m_historyCombo = new QComboBox(m_historyBar);
    m_historyCombo->setObjectName("HistoryCombo");
    m_historyCombo->setToolTip(Text(wt::kUrl));
    m_historyCombo->setMinimumContentsLength(30);
    for (const HistoryEntry& entry : m_history) m_historyCombo->addItem(EntryText(entry));
    m_historyCombo->setCurrentIndex(m_historyIndex);
    m_historyBar->addWidget(m_historyCombo);
    connect(m_historyCombo, &QComboBox::activated, this, [this](int index) { GoToEntry(index); });
    return m_historyBar;
}

void TFseparato::SetBarsVisible(bool bars, bool history, bool menu, bool status, bool toolbar) {
    // The main toolbar needs both flags. The history bar is only created when it is to be shown,
    // and it is hidden only if it already exists.
    m_toolbar->setVisible(bars && toolbar);
    if (bars && history) HistoryBar()->show();
    else if (m_historyBar) m_historyBar->hide();
    menuBar()->setVisible(menu);
    statusBar()->setVisible(status);
}

void TFseparato::ApplyWindowSettings(std::optional<WindowSettings> settings, const std::string& name) {
    if (m_closing) return;
    m_name = name;
    m_frames->setObjectName(QString::fromStdString(name));
    m_resizable = true;
    // The starting size is the main window's, or 800x600 without one; the settings may replace it
    // below.
    QSize size = m_mainWindow ? m_mainWindow->size() : QSize(800, 600);
    if (settings) {
        if (settings->maximised) {
            const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                                  : QRect(0, 0, 1024, 768);
            move(0, 0);
            size = screen.size();
            setWindowState(Qt::WindowMaximized);
        } else {
            if (!settings->KeepsPosition()) move(settings->left, settings->top);
            if (!settings->TakesMainSize())
                size = QSize(std::max(settings->width, 1), std::max(settings->height, 1));
            if (windowState() & Qt::WindowMaximized) setWindowState(Qt::WindowNoState);
        }
        // The bars flag is history OR toolbar. With history false and toolbar true, the toolbar
        // shows and the history bar is hidden; with both false, both are hidden.
        SetBarsVisible(settings->history || settings->toolbar, settings->history, settings->menu, settings->status,
                       settings->toolbar);
        m_resizable = settings->resizable;
    } else {
        SetBarsVisible(true, true, true, true, true);
    }
    // The size the window takes; a window that is not resizable keeps exactly that size.
    size = size.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)).expandedTo(QSize(1, 1));
    if (m_resizable) {
        // Clearing the limits undoes a setFixedSize left by an earlier non-resizable layout of
        // this window; otherwise resize would stay pinned to the old size.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
    // Qt hides a visible window when its flags change; ShowInWindow calls show again when it shows
    // a page.
    setWindowFlag(Qt::WindowMaximizeButtonHint, m_resizable);
}

bool TFseparato::LinkTo(const std::string& path) {
    // After closeEvent or a failed ShowOwnEbook the frame set may be unlinked; it falls back to
    // the main ebook before comparing.
    if (!m_frames->LinkedOVKset()) m_frames->SetLinkedOVKset(&m_main);
    // When the same ebook is already shown, it returns true without Reset, so the current page
    // stays.
    if (SameNoCase(path, m_frames->LinkedOVKset()->OVKFileName())) return true;
    m_frames->Reset();
    if (SameNoCase(path, m_main.OVKFileName())) {
        m_frames->SetLinkedOVKset(&m_main);
        m_own.reset();
        return true;
    }
    return ShowOwnEbook(path);
}

bool TFseparato::ShowOwnEbook(const std::string& path) {
    // Another ebook than the main window's: the window reads it into a document of its own.
    m_frames->SetLinkedOVKset(nullptr);
    m_own.reset();
    auto own = std::make_unique<TOVKset>();
    own->SetMaxCacheImg(kOwnImageCache);
    // When reading fails, m_own stays empty, the main ebook is shown again and false is returned;
    // the callers then show kCloseOthers.
    if (!own->SetOVKFileName(path)) {
        m_frames->SetLinkedOVKset(&m_main);
        return false;
    }
    m_own = std::move(own);
    m_frames->SetLinkedOVKset(m_own.get());
    return true;
}

bool TFseparato::ShowPage(TOVKoggetto* object) {
    TOVKset* shown = ShownDocument();
    // A page link resolved through a page's local links can be the page copy's own object: the
    // page it names is the document's page of the same index.
    if (!shown || !object || object->Kind() != TOggettiHel::testoHtml ||
        !shown->Object(TOggettiHel::testoHtml, object->Index()))
        return false;
    // The page is chosen by index in the shown document, which was just checked to contain a page
    // of that index.
    m_frames->SetMainPageNumber(object->Index());
    return true;
}

void TFseparato::ShowInWindow(TOVKoggetto* object, std::int32_t anchor, int kind, int option) {
    if (m_closing) return;
    // Made on the first request and reused; the callback captures this, and the timer lives no
    // longer than the window.
    if (!m_frontTimer) {
        m_frontTimer = std::make_unique<TQzSingleTimer>(SharedQz100Timer(), kFrontStepMs,
                                                        [this](TQzSingleTimer&) { FrontTick(); });
    }
    // Cleared first so that a tick left from an earlier request cannot scroll to that request's
    // anchor when this one shows no page.
    m_pendingAnchor = -1;
    // Kind 3 keeps the mode; other values are clamped, so kind 5 makes a pop-up and kind -1 a new
    // window.
    if (kind != 3) m_mode = static_cast<Mode>(std::clamp(kind, 0, 2));
    if (kind == 0 && !(windowState() & Qt::WindowMaximized) && m_mainWindow) resize(m_mainWindow->size());
    if (kind == 1 || kind == 2) {
        m_toolbar->hide();
        if (m_historyBar) m_historyBar->hide();
    }
    if (kind == 2) setWindowFlag(Qt::FramelessWindowHint, true);
    // Options other than 0 and 1 leave the nested-frame setting as it was.
    if (option == 0) m_frames->SetShowNested(false);
    else if (option == 1) m_frames->SetShowNested(true);
    if (object && object->Kind() == TOggettiHel::testoHtml) {
        TOVKset* owner = object->Document() ? object->Document() : &m_main;
        if (!LinkTo(owner->OVKFileName())) Msg().Information(wt::kCloseOthers);
        // The position is taken before layout and page display, and put back afterwards unless the
        // window is maximised.
        const QPoint place = pos();
        // A window not shown yet has not placed its bars: its frame set gets the room it will
        // have, so the page is laid out once, at the width it is shown at.
        if (!isVisible() && layout()) layout()->activate();
        ShowPage(object);
        if (!(windowState() & Qt::WindowMaximized)) move(place);
        show();
        raise();
        // Kept so that each FrontTick scrolls to the anchor again, not only this immediate scroll.
        m_pendingAnchor = anchor;
        if (anchor >= 0) m_frames->ScrollToAnchor(anchor);
    } else if (object && object->Kind() == TOggettiHel::internetLink) {
        TOVKset* owner = object->Document() ? object->Document() : &m_main;
        const std::string address = CodePage::ToUtf8(object->DisplayName(), owner->CharSet());
        if (object->Record().U8(4) == 6 || StartsWith(address, "vosk://")) {
            FollowText(address);
            show();
            raise();
        } else {
            if (OpenAddress) OpenAddress(address);
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
    }
    // Tag is reset so that every request gets both ticks, even when the timer is still running
    // from an earlier one.
    m_frontTimer->Tag = 0;
    m_frontTimer->Start();
}

void TFseparato::FrontTick() {
    // Tag is counted before the closing check, so the timer also stops for a window that is
    // closing.
    if (++m_frontTimer->Tag >= kFrontSteps) m_frontTimer->Stop();
    if (m_closing) return;
    if (isHidden()) show();
    raise();
    m_frames->setFocus();
    if (m_pendingAnchor >= 0) m_frames->ScrollToAnchor(m_pendingAnchor);
}

void TFseparato::FollowText(const std::string& text) {
    TOVKset* shown = ShownDocument();
    if (m_closing || !ResolveEbook) return;
    // Without a shown document, the resolver gets an empty ebook name.
    const std::optional<EbookPlace> place = ResolveEbook(text, shown ? shown->OVKFileName() : std::string());
    if (!place) return;
    if (!shown || !SameNoCase(place->path, shown->OVKFileName())) {
        // An empty path leaves the frame set reset, showing nothing; when the ebook is the same,
        // only the page changes below.
        if (place->path.empty()) {
            m_frames->Reset();
        } else if (!LinkTo(place->path)) {
            Msg().Information(wt::kCloseOthers);
            return;
        }
    }
    // When no page is named, the cover is shown.
    if (place->page) m_frames->SetMainPageNumber(*place->page);
    else m_frames->GoToCoverPage();
}

void TFseparato::PlaceAt(int clickX, int clickY) {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    const PopupPlace place = PlaceAtClick(screen.width(), screen.height(), clickX, clickY, width(), height());
    // PlaceAtClick may shorten the window to fit the screen; the width is never changed here.
    if (place.height != height()) resize(width(), place.height);
    move(place.left, place.top);
}

QObject* TFseparato::FindByName(const std::string& name) const {
    if (m_closing) return nullptr;
    // A window in New mode never matches by its own name, only through its frames. The const_cast
    // is needed because the method is const but returns a mutable QObject.
    if (m_mode != Mode::New && SameNoCase(m_name, name)) return const_cast<TFseparato*>(this);
    return m_frames->FindFrame(name);
}

void TFseparato::FollowLink(TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link) {
    if (m_closing || !link) return;
    if (m_mode == Mode::Popup) {
        // A pop-up's links are the main window's; then the pop-up has done its work.
        if (HandToMain) HandToMain(sender, source, link);
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    TOVKpage* view = PageViewOf(source);
    // Clicks that come neither from inside a page view nor from a frame set are ignored.
    if (!view && !qobject_cast<TOVKCustomFrameSet*>(source)) return;
    // Clicks that arrive while a link is followed are not acted on; afterwards the window is
    // the one in front.
    m_frames->setEnabled(false);
    // The guard's destructor runs on every return below. The QPointer turns null if the window is
    // deleted while a handler runs, and the guard then does nothing.
    const QPointer<TFseparato> self(this);
    struct Enable {
        QPointer<TFseparato> window;
        ~Enable() {
            if (!window) return;
            window->m_frames->setEnabled(true);
            if (!window->m_closing) window->raise();
        }
    } enable{self};
    switch (link->Kind()) {
    case TOggettiHel::testoHtml:
    case TOggettiHel::internetLink:
    case TOggettiHel::zipLink:
    case TOggettiHel::genLink:
        FollowPlain(source, link, -1);
        return;
    case TOggettiHel::speclink:
        FollowSpecial(source, view, link);
        return;
    case TOggettiHel::shortObj: {
        // A marker that names a special link, as the page it is on sees it.
        if (!view || !view->DisplayCopy() || source != view) return;
        // The marker's record holds a reference at offset 5, resolved through the page copy's
        // local links.
        TOVKoggetto* target = view->DisplayCopy()->ResolveLocal(link->Record().I32(5));
        if (target && target->Kind() == TOggettiHel::speclink) FollowSpecial(source, view, target);
        return;
    }
    default:
        return;
    }
}

void TFseparato::FollowPlain(QObject* source, TOVKoggetto* link, std::int32_t anchor) {
    switch (link->Kind()) {
    case TOggettiHel::testoHtml: {
        // The frame set that reported the click gets the page; any other source falls back to the
        // window's own frame set. An anchor of -1 means no scrolling.
        auto* frameSet = qobject_cast<TOVKCustomFrameSet*>(source);
        if (!frameSet) frameSet = m_frames;
        TOVKset* shown = frameSet->LinkedOVKset();
        if (!shown || !shown->Object(TOggettiHel::testoHtml, link->Index())) return;
        frameSet->SetMainPageNumber(link->Index());
        if (anchor >= 0) frameSet->ScrollToAnchor(anchor);
        return;
    }
    case TOggettiHel::internetLink: {
        TOVKset* owner = link->Document() ? link->Document() : &m_main;
        const std::string address = CodePage::ToUtf8(link->Record().Str(5, 127), owner->CharSet());
        if (StartsWith(address, "vosk:")) {
            FollowText(address);
        } else if (StartsWith(address, "run:") || StartsWith(address, "runm:") || StartsWith(address, "save:") ||
                   StartsWith(address, "dump:") || StartsWith(address, "prog:")) {
            if (HandToMain) HandToMain(*m_frames, source, link);
        } else if (OpenAddress) {
            OpenAddress(address);
        }
        return;
    }
    case TOggettiHel::genLink:
        // A file link is followed as the main window follows one.
        if (HandToMain) HandToMain(*m_frames, source, link);
        return;
    default:
        return;
    }
}

void TFseparato::FollowSpecial(QObject* source, TOVKpage* view, TOVKoggetto* link) {
    const OVKRecord& r = link->Record();
    const int subKind = r.U8(4);
    const std::int32_t anchor = r.I32(9);
    switch (subKind) {
    case 1:
        break; // below
    case 2:
        // Code 2 with anchor -2 closes this window; code 2 with any other anchor goes to
        // HandToMain below.
        if (anchor == -2) {
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
        break; // the main window closes windows by name
    case 4:
    case 5: {
        TOVKset* shown = ShownDocument();
        TOVKoggetto* stored = view && shown ? shown->Object(TOggettiHel::testoHtml, view->PageIndex()) : nullptr;
        if (!stored) return;
        // The neighbour is looked up from the stored page the view shows; a negative result leaves
        // the page as it is.
        const std::int32_t next = subKind == 4 ? PreviousInSequence(*stored) : NextInSequence(*stored);
        if (next >= 0) m_frames->SetMainPageNumber(next);
        return;
    }
    case 6:
        return;
    default:
        break;
    }
    if (subKind != 1) {
        // Search, cart, printing, plug-ins and closing by name work as in the main window.
        if (HandToMain) HandToMain(*m_frames, source, link);
        return;
    }
    TOVKset* shown = ShownDocument();
    const std::int32_t targetRef = r.I32(13);
    TOVKoggetto* target = nullptr;
    // The target reference is tried first in the page copy's local links, then in the document's
    // references; when neither finds it, nothing happens.
    if (view && view->DisplayCopy()) target = view->DisplayCopy()->ResolveLocal(targetRef);
    if (!target && shown) target = shown->ObjectByRef(targetRef);
    if (!target) return;
    const int option = r.U8(17);
    const std::string name = r.Str(19, 19);
    switch (const int mode = r.U8(18)) {
    case 0:
        if (view) m_frames->ShowInFrameOf(view, target, anchor, option);
        return;
    case 1:
    case 2:
    case 3:
    case 4:
    case 7: // shown as a pop-up here, though the main window ignores it
        // Mode 7 reaches OpenWindow as mode 4; modes 1 to 4 pass through unchanged.
        if (OpenWindow) OpenWindow(link, target, mode == 7 ? 4 : mode, name, anchor, source);
        return;
    case 5:
        // Mode 5 follows the target in this window with the link's anchor, so a page target
        // scrolls once it is shown.
        FollowPlain(source, target, anchor);
        return;
    case 6:
        m_frames->ScrollToAnchor(anchor);
        return;
    default:
        return;
    }
}

void TFseparato::RememberEbook() {
    if (m_closing) return;
    // The main ebook's name and this window's page are recorded whatever this window shows;
    // KeepEbook acts only if the window still shows m_main and that name has changed.
    m_rememberedPath = m_main.OVKFileName();
    m_rememberedPage = m_frames->MainPageNumber();
}

void TFseparato::KeepEbook() {
    if (m_closing || ShownDocument() != &m_main || m_main.OVKFileName() == m_rememberedPath) return;
    m_frames->Reset();
    if (m_rememberedPath.empty()) return;
    const std::string path = std::move(m_rememberedPath);
    // A moved-from string has an unspecified value; clearing it guarantees it is empty.
    m_rememberedPath.clear();
    if (ShowOwnEbook(path)) m_frames->SetMainPageNumber(m_rememberedPage);
}

void TFseparato::PageChanged() {
    if (m_closing) return;
    TOVKset* shown = ShownDocument();
    const std::int32_t page = m_frames->MainPageNumber();
    if (!shown) return;
    if (TOVKoggetto* object = shown->Object(TOggettiHel::testoHtml, page))
        setWindowTitle(QString::fromStdString(CodePage::ToUtf8(object->DisplayName(), shown->CharSet())));
    // The title follows every page change, but the history skips pages reached by walking it,
    // negative pages and pages in a temporary frame set.
    if (m_walking || page < 0 || m_frames->TemporaryFrameSet()) return;
    const HistoryEntry entry{shown->OVKFileName(), page};
    if (m_historyIndex >= 0) {
        const HistoryEntry& selected = m_history[static_cast<std::size_t>(m_historyIndex)];
        if (selected.page == page && selected.path == entry.path) return;
    }
    // The entry goes right after the selected one, and later entries are kept: from [A1,A2,A3] at
    // index 0, page A5 gives [A1,A5,A2,A3] at index 1.
    m_history.insert(m_history.begin() + (m_historyIndex + 1), entry);
    ++m_historyIndex;
    if (m_historyCombo) {
        m_historyCombo->insertItem(m_historyIndex, EntryText(entry));
        m_historyCombo->setCurrentIndex(m_historyIndex);
    }
    m_back->setEnabled(m_historyIndex > 0);
    m_forward->setEnabled(m_historyIndex + 1 < static_cast<int>(m_history.size()));
}

void TFseparato::GoToEntry(int index) {
    if (m_closing || index < 0 || index >= static_cast<int>(m_history.size())) return;
    // While this is set, the PageChanged caused by SetMainPageNumber adds no entry. The index
    // still moves when LinkTo fails, even though the page does not change.
    m_walking = true;
    m_historyIndex = index;
    const HistoryEntry entry = m_history[static_cast<std::size_t>(index)];
    if (LinkTo(entry.path)) m_frames->SetMainPageNumber(entry.page);
    if (m_historyCombo) m_historyCombo->setCurrentIndex(index);
    m_back->setEnabled(index > 0);
    m_forward->setEnabled(index + 1 < static_cast<int>(m_history.size()));
    m_walking = false;
}

// At the first entry this asks for index -1, which GoToEntry rejects; Forward at the last entry is
// rejected the same way.
void TFseparato::Back() { GoToEntry(m_historyIndex - 1); }

void TFseparato::Forward() { GoToEntry(m_historyIndex + 1); }

void TFseparato::closeEvent(QCloseEvent* event) {
    // A second close request is accepted without repeating the teardown.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    m_frames->OnDoLink = nullptr;
    event->accept();
    hide();
    if (m_frontTimer) m_frontTimer->Stop();
    // The window lets go of its ebook at once; the owner destroys the window on a later turn,
    // never inside its own handlers.
    m_frames->Reset();
    // The frame set is unlinked before m_own is reset, so it never holds a freed document.
    m_frames->SetLinkedOVKset(nullptr);
    m_frames->setEnabled(false);
    m_own.reset();
    emit closing(this);
}

void TFseparato::changeEvent(QEvent* event) {
    // The base class handles the event first; the pop-up check only adds a posted close.
    QMainWindow::changeEvent(event);
    // A pop-up goes away when the user turns to another window.
    if (event->type() == QEvent::ActivationChange && m_mode == Mode::Popup && !isActiveWindow() && isVisible() &&
        !m_closing)
        QTimer::singleShot(0, this, &QWidget::close);
}

} // namespace morvell
