/*
 * Builds the reader's main window: a stack that shows a title label until an ebook opens, then a
 * splitter with the chapter tree and a read-only page view. Startup work is put off: the first
 * showEvent queues FirstShow. FirstShow picks the ebook from the startup request, opens it with
 * OpenEbook and emits firstShown. OpenEbook loads into the single TOVKset the window owns, and
 * ShowDocument connects a fresh undo list, the page view and the tree to it. Window geometry and
 * the last opened file are read from options at construction and written back in closeEvent.
 */
#include "shell/qt/TFirstWindow.h"

#include "document/TOVKset.h"
#include "document/qt/TOVKorderedTree.h"
#include "lang/qt/TQzLanguager.h"
#include "pageview/TOVKUndoList.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Messages.h"

#include "platform/Options.h"
#include "shell/StartupChoice.h"
#include "shell/StartupTexts.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <charconv>

namespace morvell {

namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kMinimumSide = 100;
constexpr int kTreeWidth = 220;

// Only a whole decimal number passes: "12" gives 12, while "", "12px" or a value out of int range
// fail, and one failure makes PlaceFromOptions use the defaults.
bool ReadInt(const char* name, int& value) {
    const std::string text = options::ReadOption(name);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

} // namespace

TFirstWindow::TFirstWindow(StartupRequest request, QWidget* parent)
    : QMainWindow(parent), m_request(std::move(request)), m_brochure(m_request.brochure) {
    setObjectName(QStringLiteral("TMainForm"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Until pages are drawn, the page panel names the ebook that is open.
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("Cover"));
    m_cover->setAlignment(Qt::AlignCenter);
    m_cover->setWordWrap(true);
    m_cover->setTextFormat(Qt::PlainText);
    QFont big = m_cover->font();
    big.setPointSize(20);
    m_cover->setFont(big);
    // The chapter tree beside one page view; until an ebook is open the label names the
    // (untitled) document instead.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new TOVKorderedTree(m_splitter);
    m_tree->setObjectName(QStringLiteral("ChapterTree"));
    m_page = new TOVKpage(m_splitter);
    m_page->setObjectName(QStringLiteral("PageView"));
    m_page->SetReadOnly(true);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_page);
    m_splitter->setStretchFactor(1, 1);
    // The tree starts at 220 pixels and the page at 580; the stretch factor gives any extra width
    // to the page.
    m_splitter->setSizes({kTreeWidth, kDefaultWidth - kTreeWidth});
    auto* stack = new QStackedWidget(this);
    // The cover is added first, so it is the current page until ShowDocument switches to the
    // splitter.
    stack->addWidget(m_cover);
    stack->addWidget(m_splitter);
    setCentralWidget(stack);
    // Following a link rebuilds the page view the click came from: never inside its handler.
    connect(
        m_page, &TOVKpage::pageLinkClicked, this, [this](int index) { ShowPage(index); },
        Qt::QueuedConnection);
    // Also queued; only text pages are opened, and a null object or any other kind is ignored.
    connect(
        m_tree, &TOVKorderedTree::LeafActivated, this,
        [this](TOVKoggetto* object) {
            if (object && object->Kind() == TOggettiHel::testoHtml) ShowPage(object->Index());
        },
        Qt::QueuedConnection);
    // The skin switch always starts off.
    options::WriteOption(startup_texts::kOptSkin, "0");
    TQzLanguager::ApplyReaderTable(this);
    // No document exists yet, so UpdateCaption shows the untitled text.
    PlaceFromOptions();
    UpdateCaption();
}

TFirstWindow::~TFirstWindow() {
    // The views refer to the document and its undo list, which go before the child widgets.
    m_page->Clear();
    m_page->SetUndoList(nullptr);
    m_page->SetDocument(nullptr);
    m_tree->SetLinkedOVKset(nullptr);
}

void TFirstWindow::PlaceFromOptions() {
    // Without a primary screen, a 1024×768 area at the origin is assumed.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    int left = 0, top = 0, width = 0, height = 0;
    if (!ReadInt(startup_texts::kOptMainLeft, left) || !ReadInt(startup_texts::kOptMainTop, top) ||
        !ReadInt(startup_texts::kOptMainWidth, width) || !ReadInt(startup_texts::kOptMainHeight, height)) {
        // On a 1280×720 screen the window becomes 800×600, placed 240 pixels from the left and 60
        // from the top of the available area.
        width = std::min(kDefaultWidth, screen.width());
        height = std::min(kDefaultHeight, screen.height());
        resize(width, height);
        move(screen.x() + std::max(0, (screen.width() - width) / 2),
             screen.y() + std::max(0, (screen.height() - height) / 2));
        return;
    }
    // Values from another screen or a hand-edited store must still leave the window reachable.
    width = std::clamp(width, kMinimumSide, std::max(kMinimumSide, screen.width()));
    height = std::clamp(height, kMinimumSide, std::max(kMinimumSide, screen.height()));
    left = std::clamp(left, screen.x(), std::max(screen.x(), screen.right() + 1 - width));
    top = std::clamp(top, screen.y(), std::max(screen.y(), screen.bottom() + 1 - height));
    resize(width, height);
    move(left, top);
}

void TFirstWindow::UpdateCaption() {
    const QString title = QString::fromStdString(Title());
    setWindowTitle(title);
    m_cover->setText(title);
}

void TFirstWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The two flags make FirstShow queue only once and run only once; the zero-delay timer runs it
    // after this event returns, so the window is on screen before the ebook loads.
    if (m_firstShowPending && !m_firstShowQueued) {
        m_firstShowQueued = true;
        QTimer::singleShot(0, this, &TFirstWindow::FirstShow);
    }
}

void TFirstWindow::FirstShow() {
    if (!m_firstShowPending) return;
    m_firstShowPending = false;
    StartupChoice choice = ChooseStartupEbook(m_request.args, m_request.programFolder,
                                              m_request.currentFolder, m_request.brochure);
    m_brochure = choice.brochure;
    if (!choice.path.empty()) {
        OpenEbook(choice.path);
        // Following links is the navigation's job; until it exists the requests are shown.
        for (const auto& link : choice.pageRequests) m_pageRequests << QString::fromStdString(link);
        // All requests appear on one status line, separated by two spaces.
        if (!m_pageRequests.isEmpty()) statusBar()->showMessage(m_pageRequests.join(QStringLiteral("  ")));
    } else {
        // With no ebook chosen, an existing document is reset to a new one and the fallback ebook
        // is tried; if none is found, the cover stays visible.
        if (m_document) m_document->New();
        const std::string last = FallbackEbook();
        if (!last.empty()) OpenEbook(last);
    }
    UpdateCaption();
    emit firstShown();
}

bool TFirstWindow::OpenEbook(const std::string& path) {
    // The window's own check comes first; the document then reports everything else (its
    // header boxes and the read error) and falls back to a new empty document.
    if (!FileExists(path)) {
        Msg().Warning(startup_texts::kFileNotFound + path);
        UpdateCaption();
        return false;
    }
    // The views are detached before the document is reloaded, so they never point at a document in
    // the middle of changing.
    m_page->Clear();
    m_tree->SetLinkedOVKset(nullptr);
    if (!m_document) m_document = std::make_unique<TOVKset>();
    // The name check catches the case where the document fell back to a new empty one; only then
    // do the current file and the recent list change.
    const bool ok = m_document->SetOVKFileName(path) && m_document->OVKFileName() == path;
    if (ok) {
        m_currentFile = path;
        AddRecentDocument(path);
    }
    // A failed open shows the cover, which UpdateCaption then fills with the title.
    ShowDocument(ok);
    UpdateCaption();
    return ok;
}

void TFirstWindow::ShowDocument(bool opened) {
    auto* stack = static_cast<QStackedWidget*>(centralWidget());
    if (!opened) {
        stack->setCurrentWidget(m_cover);
        return;
    }
    m_undo = std::make_unique<TOVKundoList>(m_document.get());
    m_page->SetDocument(m_document.get());
    m_page->SetUndoList(m_undo.get());
    m_tree->SetLinkedOVKset(m_document.get());
    m_tree->Reload();
    m_tree->expandAll();
    stack->setCurrentWidget(m_splitter);
    // When the cover index is out of range or is not a usable text page, ShowPage returns false
    // and the page view stays empty from the earlier Clear.
    ShowPage(m_document->CoverPage());
}

std::string TFirstWindow::Title() const {
    if (!m_document || m_document->OVKFileName().empty()) return startup_texts::kUntitled;
    // The header title is converted from the document's character set to UTF-8; an empty result
    // falls back to the untitled text.
    const std::string title = CodePage::ToUtf8(m_document->Header().Title(), m_document->CharSet());
    return title.empty() ? std::string(startup_texts::kUntitled) : title;
}

bool TFirstWindow::ShowPage(std::int32_t index) {
    if (!m_document) return false;
    // The index is checked before Object is called; dynamic_cast rejects anything that is not a
    // TOVKtesto, and free pages are refused.
    TOVKoggetto* object = index >= 0 && index < m_document->PageCount()
                              ? m_document->Object(TOggettiHel::testoHtml, index)
                              : nullptr;
    auto* page = dynamic_cast<TOVKtesto*>(object);
    if (!page || page->IsFree()) return false;
    m_page->Clear();
    m_page->SetPage(page);
    return true;
}

void TFirstWindow::closeEvent(QCloseEvent* event) {
    // Geometry is saved only in the normal state, so the next run does not start with a minimized
    // or maximized window's coordinates.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        options::WriteOption(startup_texts::kOptMainLeft, std::to_string(x()));
        options::WriteOption(startup_texts::kOptMainTop, std::to_string(y()));
        options::WriteOption(startup_texts::kOptMainWidth, std::to_string(width()));
        options::WriteOption(startup_texts::kOptMainHeight, std::to_string(height()));
    }
    // Only an ebook that opened replaces the one remembered from earlier runs.
    if (!m_currentFile.empty()) options::WriteOption(startup_texts::kOptLastFile, m_currentFile);
    QMainWindow::closeEvent(event);
    // closed is emitted after QMainWindow has handled the event.
    emit closed();
}

} // namespace morvell
