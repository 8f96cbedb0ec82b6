#include "services/qt/TFseparato.h"

#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "frames/qt/TOVKFrame.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "services/CartTexts.h"
#include "services/PopupPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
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

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The window comes forward about 500 and 1000 ms after each request.
constexpr int kFrontStepMs = 500;

} // namespace

TFseparato::TFseparato(TOVKset& document, QWidget* mainWindow)
    : QMainWindow(nullptr), m_document(document), m_mainWindow(mainWindow) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    char identity[24];
    std::snprintf(identity, sizeof identity, "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
    m_name = std::string(wt::kNamePrefix) + identity;
    setObjectName("TFseparato");

    m_frames = new TInsiemeCornici(this);
    m_frames->setObjectName("Preview");
    m_frames->SetLinkedOVKset(&m_document);
    m_frames->SetReadOnly(true);
    m_frames->SetShowNested(true);
    m_frames->SetActivePreview(true);
    m_frames->SetAutoJump(false);
    m_frames->SetSaveOnExit(false);
    m_frames->OnDoLink = [this](TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link) {
        FollowLink(sender, source, link);
    };
    m_frames->OnPageChanged = [this](TOVKCustomFrameSet&) { PageChanged(); };
    setCentralWidget(m_frames);

    const QStyle* s = style();
    m_toolbar = addToolBar(Text(wt::kToolbarMain));
    m_toolbar->setObjectName("ToolbarFile");
    m_back = m_toolbar->addAction(s->standardIcon(QStyle::SP_ArrowBack), Text(wt::kBack), this, [this] { Back(); });
    m_back->setObjectName("BPrecedente");
    m_forward =
        m_toolbar->addAction(s->standardIcon(QStyle::SP_ArrowForward), Text(wt::kForward), this, [this] { Forward(); });
    m_forward->setObjectName("Bseguente");
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    m_toolbar->addAction(s->standardIcon(QStyle::SP_DirHomeIcon), Text(wt::kCover), this,
                         [this] { m_frames->GoToCoverPage(); })
        ->setObjectName("CoverButton");
    m_toolbar->addAction(s->standardIcon(QStyle::SP_FileDialogContentsView), Text(wt::kSummary), this,
                         [this] { m_frames->GoToSummaryPage(); })
        ->setObjectName("SummaryButton");
    m_historyBar = addToolBar(Text(wt::kToolbarHistory));
    m_historyBar->setObjectName("ToolbarHistory");
    m_historyCombo = new QComboBox(m_historyBar);
    m_historyCombo->setObjectName("HistoryCombo");
    m_historyCombo->setToolTip(Text(wt::kUrl));
    m_historyCombo->setMinimumContentsLength(30);
    m_historyBar->addWidget(m_historyCombo);
    connect(m_historyCombo, &QComboBox::activated, this, [this](int index) { GoToEntry(index); });
    m_historyBar->hide(); // shown when a window's settings ask for it

    QMenu* file = menuBar()->addMenu(Text(wt::kMenuFile));
    file->addAction(Text(wt::kExit), this, &QWidget::close);
    QMenu* text = menuBar()->addMenu(Text(wt::kMenuText));
    text->addAction(Text(wt::kMenuCover), this, [this] { m_frames->GoToCoverPage(); });
    text->addAction(Text(wt::kMenuSummary), this, [this] { m_frames->GoToSummaryPage(); });
    text->addAction(Text(wt::kMenuBack), this, [this] { Back(); });
    text->addAction(Text(wt::kMenuForward), this, [this] { Forward(); });
    statusBar()->setObjectName("StatusBar");
}

TFseparato::~TFseparato() {
    m_closing = true;
    m_frames->OnDoLink = nullptr;
    m_frames->OnPageChanged = nullptr;
}

void TFseparato::SetBarsVisible(bool bars, bool history, bool menu, bool status, bool toolbar) {
    m_toolbar->setVisible(bars && toolbar);
    m_historyBar->setVisible(bars && history);
    menuBar()->setVisible(menu);
    statusBar()->setVisible(status);
}

void TFseparato::ApplyWindowSettings(std::optional<WindowSettings> settings, const std::string& name) {
    if (m_closing) return;
    m_name = name;
    m_frames->setObjectName(QString::fromStdString(name));
    m_resizable = true;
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
        SetBarsVisible(settings->history || settings->toolbar, settings->history, settings->menu, settings->status,
                       settings->toolbar);
        m_resizable = settings->resizable;
    } else {
        SetBarsVisible(true, true, true, true, true);
    }
    // The size the window takes; a window that is not resizable keeps exactly that size.
    size = size.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)).expandedTo(QSize(1, 1));
    if (m_resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
    setWindowFlag(Qt::WindowMaximizeButtonHint, m_resizable);
}

void TFseparato::ShowInWindow(TOVKoggetto* object, std::int32_t anchor, int kind, int option) {
    if (m_closing) return;
    if (kind != 3) m_mode = static_cast<Mode>(std::clamp(kind, 0, 2));
    if (kind == 0 && !(windowState() & Qt::WindowMaximized) && m_mainWindow) resize(m_mainWindow->size());
    if (kind == 1 || kind == 2) m_toolbar->hide(), m_historyBar->hide();
    if (kind == 2) setWindowFlag(Qt::FramelessWindowHint, true);
    if (option == 0) m_frames->SetShowNested(false);
    else if (option == 1) m_frames->SetShowNested(true);
    // A page link resolved through a page's local links can be the page copy's own object: the
    // page it names is the document's page of the same index.
    if (object && object->Kind() == TOggettiHel::testoHtml &&
        m_document.Object(TOggettiHel::testoHtml, object->Index())) {
        const QPoint place = pos();
        m_frames->SetMainPageNumber(object->Index());
        if (!(windowState() & Qt::WindowMaximized)) move(place);
        show();
        raise();
        if (anchor >= 0) m_frames->ScrollToAnchor(anchor);
    }
    for (int step = 1; step <= 2; ++step)
        QTimer::singleShot(kFrontStepMs * step, this, [this, anchor] {
            if (m_closing) return;
            if (isHidden()) show();
            raise();
            m_frames->setFocus();
            if (anchor >= 0) m_frames->ScrollToAnchor(anchor);
        });
}

void TFseparato::PlaceAt(int clickX, int clickY) {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    const PopupPlace place = PlaceAtClick(screen.width(), screen.height(), clickX, clickY, width(), height());
    if (place.height != height()) resize(width(), place.height);
    move(place.left, place.top);
}

QObject* TFseparato::FindByName(const std::string& name) const {
    if (m_closing) return nullptr;
    if (m_mode != Mode::New && LowerAscii(m_name) == LowerAscii(name)) return const_cast<TFseparato*>(this);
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
    if (link->Kind() == TOggettiHel::testoHtml && m_document.Object(TOggettiHel::testoHtml, link->Index())) {
        m_frames->SetMainPageNumber(link->Index());
        return;
    }
    if (HandToMain) HandToMain(sender, source, link);
}

void TFseparato::PageChanged() {
    if (m_closing) return;
    const std::int32_t page = m_frames->MainPageNumber();
    if (TOVKoggetto* shown = m_document.Object(TOggettiHel::testoHtml, page))
        setWindowTitle(QString::fromStdString(CodePage::ToUtf8(shown->DisplayName(), m_document.CharSet())));
    if (m_walking || page < 0) return;
    if (m_historyIndex >= 0 && m_history[static_cast<std::size_t>(m_historyIndex)] == page) return;
    m_history.insert(m_history.begin() + (m_historyIndex + 1), page);
    m_historyCombo->insertItem(m_historyIndex + 1,
                               QStringLiteral("vosk://%1|%2").arg(QString::fromStdString(m_document.OVKFileName())).arg(page));
    ++m_historyIndex;
    m_historyCombo->setCurrentIndex(m_historyIndex);
    m_back->setEnabled(m_historyIndex > 0);
    m_forward->setEnabled(m_historyIndex + 1 < static_cast<int>(m_history.size()));
}

void TFseparato::GoToEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_history.size())) return;
    m_walking = true;
    m_historyIndex = index;
    m_frames->SetMainPageNumber(m_history[static_cast<std::size_t>(index)]);
    m_historyCombo->setCurrentIndex(index);
    m_back->setEnabled(index > 0);
    m_forward->setEnabled(index + 1 < static_cast<int>(m_history.size()));
    m_walking = false;
}

void TFseparato::Back() { GoToEntry(m_historyIndex - 1); }

void TFseparato::Forward() { GoToEntry(m_historyIndex + 1); }

void TFseparato::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    m_frames->OnDoLink = nullptr;
    event->accept();
    hide();
    // The owner destroys the window on a later turn, never inside its own handlers.
    emit closing(this);
}

void TFseparato::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A pop-up goes away when the user turns to another window.
    if (event->type() == QEvent::ActivationChange && m_mode == Mode::Popup && !isActiveWindow() && isVisible() &&
        !m_closing)
        QTimer::singleShot(0, this, &QWidget::close);
}

} // namespace morvell
