#include "shell/qt/TMainForm.h"
#include "shell/qt/PrintCommands.h"
#include "shell/qt/CartCommands.h"
#include "shell/qt/FileLinkCommands.h"
#include "shell/qt/SeparateWindows.h"

#include "document/TOVKset.h"
#include "document/qt/TOVKorderedTree.h"
#include "frames/qt/TInsiemeCornici.h"
#include "objects/PageCopy.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "objects/qt/PictureQt.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/qt/StartupWarmUp.h"
#include "shell/AutorunList.h"
#include "shell/DdeMacro.h"
#include "platform/Options.h"
#include "shell/StartupSwitches.h"
#include "shell/StartupTexts.h"
#include "search/qt/TFcerca.h"
#include "services/qt/TFemail.h"
#include "services/qt/TransferService.h"
#include "shell/LinkText.h"
#include "shell/qt/MainFormTexts.h"
#include "shell/qt/MainFormRemarks.h"
#include "shell/qt/MainFormRouting.h"
#include "shell/qt/MainFormUpdate.h"
#include "shell/qt/RunLinks.h"
#include "visual/FormEncoder.h"
#include "visual/qt/TMyyImage.h"
#include "visual/qt/TMyyZona.h"
#include "document/TOVKsetTexts.h"
#include "shell/qt/TFabout.h"
#include "controls/TQzTimer.h"
#include "controls/qt/ToolbarIcons.h"
#include "lang/qt/TQzLanguager.h"
#include "library/qt/LibraryIndexer.h"
#include "library/qt/LibraryWindow.h"
#include "text/TOVKparag.h"
#include "text/TOVKTextAttributes.h"
#include "text/qt/TOVKbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTimer>

#include <algorithm>
#include <tuple>
#include <cctype>
#include <charconv>
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace morvell {

namespace mt = mainform_texts;

namespace {

constexpr int kPlaced = -20000;
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kSplitterWidth = 3;
constexpr int kMaxRecent = 5;
constexpr int kMinZoom = 5, kMaxZoom = 20;
constexpr int kTreeTag = 1, kAutorunTag = 2;
// A transfer that did not go out stays on the status bar this long.
constexpr int kTransferStatusMs = 20000;
constexpr const char* kToolbarKey = "\\Software\\BQ\\Vosk3.0rd\\toolbar";

QString Q(const char* text) { return QString::fromUtf8(text); }

bool ReadInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A window with its title, system menu and every border button.
Qt::WindowFlags NormalWindowFlags() {
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
           Qt::WindowMinMaxButtonsHint;
}

QRect ScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// X11 coordinates are 16-bit: a size or position from an ebook is kept inside them, so a hostile
// "rdwindow" cannot ask the window system for a window it refuses.
int WindowCoordinate(std::int32_t value, int lowest) { return std::clamp<std::int32_t>(value, lowest, 32767); }

// The window's own icon: an open book.
QIcon ReaderIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 110), 3));
    p.setBrush(QColor(235, 240, 250));
    p.drawRoundedRect(6, 10, 26, 44, 3, 3);
    p.drawRoundedRect(32, 10, 26, 44, 3, 3);
    p.setPen(QPen(QColor(120, 130, 160), 2));
    for (int y = 20; y <= 44; y += 8) {
        p.drawLine(11, y, 27, y);
        p.drawLine(37, y, 53, y);
    }
    return QIcon(pixmap);
}

} // namespace

// --- creation --------------------------------------------------------------------------------------------

TMainForm::TMainForm(StartupRequest request, QWidget* parent)
    : QMainWindow(parent), m_request(std::move(request)), m_brochure(m_request.brochure) {
    m_creating = true;
    setObjectName(QStringLiteral("TMainForm"));
    setWindowIcon(ReaderIcon());
    // Centred on the screen when made; the window waits below the screen until the ebook's
    // presentation places it, so nothing shows half laid out.
    const QRect screen = ScreenArea();
    resize(std::min(kDefaultWidth, screen.width()), std::min(kDefaultHeight, screen.height()));
    move(screen.x() + std::max(0, (screen.width() - width()) / 2),
         screen.y() + std::max(0, (screen.height() - height()) / 2));
    m_creationTop = y();
    m_savedTop = m_creationTop;
    move(x(), screen.bottom() + 1);

    // The flags the presentation gives a normal window: set now, so that presenting an ebook in
    // the usual mode does not make the window system build the window a second time.
    setWindowFlags(NormalWindowFlags());
    // Shown to Qt but not yet to the window system: the first presentation sets size, state and
    // bars on a window that was never mapped, so the window manager maps it as the ebook wants
    // it at once (a maximise asked for right after a map can be lost while the manager is still
    // taking the window over).
    setAttribute(Qt::WA_DontShowOnScreen);
    // Nor painted before then: Qt would paint a window it does not show (menus, bars, an empty
    // frame set) while the ebook opens, all to be painted again once the window is revealed.
    setUpdatesEnabled(false);

    m_document = std::make_unique<TOVKset>();
    CreateActions();
    CreateMenus();
    CreateToolbars();
    // The search window, made on first use and then kept.
    m_seams.search = [this](int which) {
        // The keyword command falls back to the word page when the ebook has no keywords.
        SearchWindow().ShowOn(which == 1 ? TFcerca::Tab::Keywords : TFcerca::Tab::Words, which == 1);
    };
    m_seams.searchAgainInPage = [this]() {
        if (m_search) m_search->FindInPage();
        else m_seams.search(0);
    };
    m_seams.searchAgainInEbook = [this]() {
        if (m_search) m_search->ContinueInEbook();
        else m_seams.search(0);
    };

    new PrintCommands(*this); // fills the print seams; a child of the window
    // Background posts and mails of forms and orders; a failed one is told on the status bar.
    auto* transfers = new TransferService(this);
    transfers->ShowStatus = [this](const QString& text) { statusBar()->showMessage(text, kTransferStatusMs); };
    m_seams.emailOptions = [this] { TFemail::Ask(this); };
    // Forms post and mail through the same jobs. A form's texts are in its ebook's code page;
    // a mail carries UTF-8.
    SetFormSender([this, transfers](const FormRequest& request) {
        const std::string charSet = m_document->CharSet();
        switch (request.method) {
        case FormRequest::Method::Post:
            transfers->SendFormPost(request.url, request.body);
            return true;
        case FormRequest::Method::Mail:
            transfers->SendFormMail(request.to, CodePage::ToUtf8(request.subject, charSet),
                                    CodePage::ToUtf8(request.body, charSet));
            return true;
        default:
            return false;
        }
    });
    new CartCommands(*this);  // the cart seams
    new SeparateWindows(*this); // windows opened by links, found, closed and printed by name
    new FileLinkCommands(*this); // files carried in the ebook and plug-in addresses
    // The menus and toolbars speak the language chosen in the options; Italian is built in.
    TQzLanguager::ApplyReaderTable(this);

    Action("ActionCopy")->setEnabled(false);
    options::WriteOption(startup_texts::kOptSkin, "0");

    TQz100Timer& shared = SharedQz100Timer();
    m_treeClickTimer = shared.NewTimer(300, [this](TQzSingleTimer& t) {
        t.Stop();
        if (m_closing) return;
        try {
            if (t.Tag == kTreeTag) {
                if (TOVKoggetto* object = m_tree ? m_tree->SelectedObject() : nullptr)
                    if (object->Kind() == TOggettiHel::testoHtml) m_editor->SetMainPageNumber(object->Index());
                if (m_tree) m_tree->setEnabled(true);
            } else if (t.Tag == kAutorunTag) {
                RunAutorun();
            }
        } catch (const std::exception&) {
            // A failing tree click or autorun entry leaves the reader as it was.
        }
    });
    m_treeClickTimer->Stop();
    m_presentationTimer = shared.NewTimer(50, [this](TQzSingleTimer&) { PresentationStep(); });
    m_presentationTimer->Tag = -1;
    m_presentationTimer->Stop();
    m_splashTimer = shared.NewTimer(1800, [this](TQzSingleTimer& t) {
        t.Stop();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<TFabout*>(w); splash && splash->WindowMode() == TFabout::Mode::Splash)
                splash->close();
        if (!m_closing) m_editor->Refresh();
    });
    m_splashTimer->Start();
    shared.SetEnabled(true);

    m_editor = new TInsiemeCornici;
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->SetSaveOnExit(false);
    m_editor->SetAutoJump(false);
    m_editor->SetActivePreview(true);
    m_editor->SetReadOnly(true);
    m_editor->SetHintMoveToCreate(framesettexts::kHintMoveToCreate);
    m_editor->SetPopupMenu(m_popupMenu);
    m_editor->SetObjectMenus(m_imageMenu, m_zoneMenu);
    m_editor->SetLinkedOVKset(m_document.get());
    m_editor->OnDoLink = [this](TOVKCustomFrameSet& s, QObject* source, TOVKoggetto* link) {
        EditorDoLink(s, source, link);
    };
    m_editor->OnPageChanged = [this](TOVKCustomFrameSet&) { EditorPageChanged(); };
    m_editor->OnPageChanging = [this](TOVKCustomFrameSet&) { EditorPageChanging(); };
    m_editor->OnDropFile = [this](TOVKCustomFrameSet&, const QStringList& files, TOVKbox*) {
        OpenDroppedFiles(files);
    };
    m_editor->OnPrintCurrentPage = [this](TOVKCustomFrameSet&, QObject*) {
        if (m_seams.printCurrent) m_seams.printCurrent();
    };

    int maxCache = 0;
    if (ReadInt(options::ReadOption(mt::kOptMaxCacheImg), maxCache)) m_document->SetMaxCacheImg(maxCache);

    for (int n = 0; n < kMaxRecent; ++n) {
        const std::string path = options::ReadSection(mt::kRecentSection, std::to_string(n));
        if (!path.empty()) m_recent.push_back(path);
    }
    RebuildRecentMenu();

    CreateSidePanels();
    // The status bar measures the window's first text, so it comes last: on a start, the
    // start-up worker is still reading the font configuration, and the work above needs none.
    AwaitFontConfiguration();
    new TMainFormRemarks(*this);
    new TMainFormUpdate(*this);
    new TMainFormRouting(*this);
    CreateStatusBar();
    setAcceptDrops(true);
    m_titleText = startup_texts::kUntitled;
    UpdateCaption();
    m_creating = false;
}

TMainForm::~TMainForm() {
    SetFormSender(nullptr);
    // Separate windows show pages of this window's document: they go while it is still there,
    // not with the other children after the document has been freed.
    delete findChild<SeparateWindows*>(QString(), Qt::FindDirectChildrenOnly);
    // A window only drawn into a file was no reading: the next start finds the ebook, the
    // bars and the recent files the user left.
    if (!m_neverOnScreen) {
        // Only an ebook that opened replaces the one remembered from earlier runs.
        if (!m_currentFile.empty()) options::WriteOption(startup_texts::kOptLastFile, m_currentFile);
        options::WriteKey(kToolbarKey, "state", saveState().toHex().toStdString());
        for (std::size_t i = 0; i < m_recent.size(); ++i)
            options::WriteSection(mt::kRecentSection, std::to_string(i), m_recent[i]);
    }
    if (m_tree) m_tree->SetLinkedOVKset(nullptr);
    m_editor->SetLinkedOVKset(nullptr);
    m_treeClickTimer.reset();
    m_presentationTimer.reset();
    m_splashTimer.reset();
}

QAction* TMainForm::Action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void TMainForm::CreateActions() {
    auto make = [this](const char* name, const char* caption, std::function<void()> run,
                       QList<QKeySequence> keys = {}, const char* hint = nullptr) {
        auto* a = new QAction(Q(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        if (hint) {
            a->setToolTip(Q(hint));
            a->setStatusTip(Q(hint));
        }
        connect(a, &QAction::triggered, this, [run = std::move(run)]() {
            if (run) run();
        });
        return a;
    };
    auto seam = [](const std::function<void()>& f) {
        return [&f]() {
            if (f) f();
        };
    };
    make("ActionOpen", mt::kOpen, [this]() {
        const QString folder = m_document->OVKFileName().empty()
                                   ? QString()
                                   : QString::fromStdString(fs::path(m_document->OVKFileName()).parent_path().string());
        const QString file = QFileDialog::getOpenFileName(this, QString(), folder, Q(mt::kOpenFilter));
        if (!file.isEmpty()) OpenEbook(file.toStdString());
    }, {QKeySequence(Qt::CTRL | Qt::Key_F12), QKeySequence::Open}, mt::kHintOpen);
    // The library opens a page of any ebook with the words found selected by find in page.
    make("ActionLibrary", mt::kLibrary, [this]() {
        ShowLibraryWindow(this, [this](const std::string& path, std::int32_t page, const QString& words) {
            const bool same = m_document->OVKFileName() == path;
            if (!same && !OpenEbook(path)) return;
            const auto select = [this, words]() {
                if (words.isEmpty()) return;
                SearchWindow().Edit2()->setCurrentText(words);
                SearchWindow().FindInPage();
            };
            if (same) {
                ShowMainPage(page >= 0 ? page : m_document->CoverPage());
                select();
            } else {
                if (page >= 0) StartPresentation(page);
                connect(this, &TMainForm::presented, this, select, Qt::SingleShotConnection);
            }
        });
    }, {QKeySequence(Qt::CTRL | Qt::Key_L)});
    make("ActionAutomaticUpdate", mt::kAutomaticUpdate, seam(m_seams.automaticUpdate))->setVisible(false);
    make("ActionSemiAutomaticUpdate", mt::kSemiAutomaticUpdate, seam(m_seams.semiAutomaticUpdate))->setVisible(false);
    make("ActionPrinterSetup", mt::kPrinterSetup, seam(m_seams.printerSetup));
    make("ActionPageMargins", mt::kPageMargins, seam(m_seams.pageMargins));
    make("ActionPrint", mt::kPrint, seam(m_seams.print), {QKeySequence::Print}, mt::kHintPrint);
    make("ActionPrintCurrent", mt::kPrintCurrent, seam(m_seams.printCurrent));
    make("ActionPrintAll", mt::kPrintAll, seam(m_seams.printAll));
    make("ActionPrintOptions", mt::kPrintOptions, seam(m_seams.printOptions));
    make("ActionExit", mt::kExit, [this]() { close(); },
         {QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_W)});
    make("ActionCopy", mt::kCopy, [this]() {
        m_editor->Copy();
        m_editor->FocusCurrentControl();
    }, {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence::Copy});
    make("ActionSelectAll", mt::kSelectAll, [this]() {
        if (TOVKbox* box = m_editor->ActiveTextBox()) box->SelectAll();
    }, {QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence::SelectAll});
    // The page menu's own: the text box under the menu (the one clicked), and its page's background.
    make("ActionSelectInBox", mt::kSelectInBox, [this]() {
        TOVKbox* box = m_editor->ClickedTextBox() ? m_editor->ClickedTextBox() : m_editor->ActiveTextBox();
        if (box) box->SelectAll();
    });
    make("ActionCopyBackground", mt::kCopyBackground, [this]() {
        TOVKbox* box = m_editor->ClickedTextBox() ? m_editor->ClickedTextBox() : m_editor->ActiveTextBox();
        TOVKpage* view = nullptr;
        for (QObject* o = box; o && !view; o = o->parent()) view = qobject_cast<TOVKpage*>(o);
        if (!view) view = m_editor->MainPageView();
        if (TOVKoggetto* picture = view ? view->BackgroundPicture() : nullptr) CopyPictureToClipboard(*picture);
    });
    make("ActionSearch", mt::kSearch, [this]() {
        if (m_seams.search) m_seams.search(0);
    }, {QKeySequence(Qt::CTRL | Qt::Key_F)}, mt::kHintSearch);
    make("ActionSearchAgainPage", mt::kSearchAgainPage, seam(m_seams.searchAgainInPage), {QKeySequence(Qt::Key_F3)});
    make("ActionSearchAgainEbook", mt::kSearchAgainEbook, seam(m_seams.searchAgainInEbook), {QKeySequence(Qt::Key_F4)});
    make("ActionSearchKeyword", mt::kSearchKeyword, [this]() {
        if (m_seams.search) m_seams.search(1);
    }, {QKeySequence(Qt::CTRL | Qt::Key_F3)});
    make("ActionSearchOperators", mt::kSearchOperators, [this]() {
        if (m_seams.search) m_seams.search(0);
    });
    make("ActionCover", mt::kCover, [this]() { m_editor->GoToCoverPage(); }, {}, mt::kHintCover);
    make("ActionSummary", mt::kSummary, [this]() { m_editor->GoToSummaryPage(); }, {}, mt::kHintSummary);
    QAction* toc = make("ActionToc", mt::kToc, [this]() { ToggleTree(); }, {QKeySequence(Qt::Key_F9)});
    toc->setCheckable(true);
    toc->setEnabled(false);
    QAction* remarks = make("ActionRemarks", mt::kRemarks, [this]() { ToggleRemarks(); });
    remarks->setCheckable(true);
    make("ActionZoomIn", mt::kZoomIn, [this]() { ZoomIn(); }, {QKeySequence::ZoomIn});
    make("ActionZoomOut", mt::kZoomOut, [this]() { ZoomOut(); }, {QKeySequence::ZoomOut});
    make("ActionBack", mt::kPreviousPage, [this]() { Back(); }, {QKeySequence(Qt::ALT | Qt::Key_Left)},
         mt::kHintPrevious)
        ->setEnabled(false);
    make("ActionForward", mt::kNextPage, [this]() { Forward(); }, {QKeySequence(Qt::ALT | Qt::Key_Right)},
         mt::kHintNext)
        ->setEnabled(false);
    QAction* nested = make("ActionNested", mt::kShowFrames, {}, {}, mt::kHintNested);
    nested->setCheckable(true);
    nested->setChecked(true);
    connect(nested, &QAction::toggled, this, [this](bool on) { m_editor->SetShowNested(on); });
    // The menu's own item for the frames toggle: the read-only reader hides it while the
    // toolbar button stays, and its check mark follows the button either way.
    QAction* nestedItem = make("ActionNestedItem", mt::kShowFrames, {});
    nestedItem->setCheckable(true);
    nestedItem->setChecked(true);
    connect(nested, &QAction::toggled, nestedItem, &QAction::setChecked);
    connect(nestedItem, &QAction::toggled, nested, &QAction::setChecked);
    // The resize item keeps its own check state: checked while the window is normal.
    QAction* resizeItem = make("ActionResize", mt::kResize, {});
    resizeItem->setCheckable(false);
    connect(resizeItem, &QAction::triggered, this, [this, resizeItem]() { ResizeToggle(resizeItem->property("normal").toBool()); });
    resizeItem->setProperty("normal", true);
    make("ActionAbout", mt::kAbout, [this]() {
        TFabout about(TFabout::Mode::About, this);
        about.exec();
    });
    make("ActionEmailOptions", mt::kEmailOptions, seam(m_seams.emailOptions));
    make("ActionMakerSite", mt::kMakerSite, []() { ShellOpenAsync("open", std::string("http://") + mt::kWebAddress, {}); });
    make("ActionFullScreen", "Full screen", [this]() {
        setWindowState(windowState() ^ Qt::WindowFullScreen);
    }, {QKeySequence::FullScreen, QKeySequence(Qt::Key_F11)});
}

void TMainForm::CreateMenus() {
    m_fileMenu = menuBar()->addMenu(Q(mt::kMenuFile));
    m_fileMenu->setObjectName(QStringLiteral("MenuFile"));
    for (const char* a : {"ActionOpen", "ActionLibrary", "ActionAutomaticUpdate", "ActionSemiAutomaticUpdate", "", "ActionPrinterSetup",
                          "ActionPageMargins", "ActionPrint", "ActionPrintCurrent", "ActionPrintAll",
                          "ActionPrintOptions", "", "ActionExit"}) {
        if (*a) m_fileMenu->addAction(Action(a));
        else m_fileMenu->addSeparator();
    }
    m_recentSeparator = m_fileMenu->addSeparator();
    m_recentSeparator->setObjectName(QStringLiteral("Nrecent"));
    QMenu* copy = menuBar()->addMenu(Q(mt::kMenuCopy));
    copy->setObjectName(QStringLiteral("MenuCopy"));
    copy->addAction(Action("ActionCopy"));
    copy->addAction(Action("ActionSelectAll"));
    QMenu* search = menuBar()->addMenu(Q(mt::kMenuSearch));
    search->setObjectName(QStringLiteral("MenuSearch"));
    for (const char* a : {"ActionSearch", "ActionSearchAgainPage", "ActionSearchAgainEbook", "ActionSearchKeyword",
                          "ActionSearchOperators"})
        search->addAction(Action(a));
    QMenu* ebook = menuBar()->addMenu(Q(mt::kMenuEbook));
    ebook->setObjectName(QStringLiteral("MenuEbook"));
    for (const char* a : {"ActionCover", "ActionSummary", "ActionToc", "ActionRemarks", "ActionZoomIn",
                          "ActionZoomOut", "ActionBack", "ActionForward", "ActionNestedItem", "ActionFullScreen"})
        ebook->addAction(Action(a));
    QMenu* help = menuBar()->addMenu(Q(mt::kMenuHelp));
    help->setObjectName(QStringLiteral("MenuHelp"));
    help->addAction(Action("ActionAbout"));
    help->addAction(Action("ActionEmailOptions"));
    QMenu* maker = menuBar()->addMenu(Q(mt::kMakerMenu));
    maker->setObjectName(QStringLiteral("MenuMaker"));
    maker->addAction(Action("ActionMakerSite"));
    // The page's own menu: the items that act in the reader.
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PagePopup"));
    for (const char* a : {"ActionCopy", "ActionSelectAll", "ActionSelectInBox", "ActionCopyBackground", "ActionResize",
                          "ActionPrintOptions", "ActionPrint", "ActionAbout", "ActionExit"})
        m_popupMenu->addAction(Action(a));

    // Pictures and zones of picture maps: follow the link of the one under the menu (for a
    // picture only when it has one), and save the picture.
    const auto menuWithFollow = [this](const char* menuName, const char* actionName, auto follow) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(menuName));
        QAction* action = menu->addAction(Q(mt::kFollowLink));
        action->setObjectName(QString::fromLatin1(actionName));
        connect(action, &QAction::triggered, this, [follow]() { follow(TMyyVisual::PopupComponent()); });
        return std::pair{menu, action};
    };
    QAction* followImage = nullptr;
    std::tie(m_imageMenu, followImage) = menuWithFollow("PopupImage", "ActionImageFollow", [](QWidget* c) {
        if (auto* image = qobject_cast<TMyyImage*>(c)) image->FollowLink();
    });
    QAction* savePicture = m_imageMenu->addAction(Q(mt::kSavePictureAs));
    savePicture->setObjectName(QStringLiteral("ActionImageSave"));
    connect(savePicture, &QAction::triggered, this, [this]() { SavePicture(); });
    m_imageMenu->addSeparator();
    for (const char* a : {"ActionCopy", "ActionAbout"}) m_imageMenu->addAction(Action(a));
    connect(m_imageMenu, &QMenu::aboutToShow, this, [followImage]() {
        auto* image = qobject_cast<TMyyImage*>(TMyyVisual::PopupComponent());
        followImage->setEnabled(image && image->FindLink());
    });
    m_zoneMenu = menuWithFollow("PopupMapZone", "ActionZoneFollow", [](QWidget* c) {
                     if (auto* zone = qobject_cast<TMyyZona*>(c)) zone->FollowLink();
                 }).first;
    m_zoneMenu->addAction(savePicture);
}

void TMainForm::CreateToolbars() {
    m_toolbarFile = addToolBar(Q(mt::kToolbarFile));
    m_toolbarFile->setObjectName(QStringLiteral("ToolbarFile"));
    auto button = [this](const char* action, const char* name, QIcon icon) {
        QAction* a = Action(action);
        if (!icon.isNull()) a->setIcon(icon);
        m_toolbarFile->addAction(a);
        if (QWidget* w = m_toolbarFile->widgetForAction(a)) w->setObjectName(QString::fromLatin1(name));
    };
    button("ActionBack", "BPrecedente", MakeToolbarIcon(ToolbarIcon::Back));
    button("ActionForward", "Bseguente", MakeToolbarIcon(ToolbarIcon::Forward));
    m_toolbarFile->addSeparator();
    button("ActionOpen", "BFileOpen", MakeToolbarIcon(ToolbarIcon::Open));
    button("ActionPrint", "PrintButton",
           MakeToolbarIcon(ToolbarIcon::Print));
    m_toolbarFile->addSeparator();
    button("ActionCover", "CoverButton", MakeToolbarIcon(ToolbarIcon::Cover));
    button("ActionSummary", "SummaryButton", MakeToolbarIcon(ToolbarIcon::Summary));
    button("ActionSearchKeyword", "CercaKeyButton", MakeToolbarIcon(ToolbarIcon::Search));
    m_toolbarFile->addSeparator();
    button("ActionNested", "NestedButton", MakeToolbarIcon(ToolbarIcon::Frames));
    // The toolbar's search button shows the hint of its own.
    m_toolbarFile->widgetForAction(Action("ActionSearchKeyword"))->setToolTip(Q(mt::kHintSearch));
    m_toolbarFile->widgetForAction(Action("ActionPrint"))->setToolTip(Q(mt::kHintPrint));

    m_toolbarHistory = addToolBar(Q(mt::kToolbarHistory));
    m_toolbarHistory->setObjectName(QStringLiteral("ToolbarHistory"));
    m_historyCombo = new QComboBox(m_toolbarHistory);
    m_historyCombo->setObjectName(QStringLiteral("HistoryCombo"));
    m_historyCombo->setToolTip(Q(mt::kHintHistory));
    m_historyCombo->setStatusTip(Q(mt::kHintHistory));
    m_historyCombo->setMinimumContentsLength(40);
    m_historyCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_toolbarHistory->addWidget(m_historyCombo);
    connect(m_historyCombo, &QComboBox::activated, this, [this](int index) {
        if (!m_suppressCombo) GoToHistoryEntry(index);
    });
}

void TMainForm::CreateStatusBar() {
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    const int widths[3] = {75, 250, 50};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(statusBar());
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setFixedWidth(widths[i]);
        statusBar()->addPermanentWidget(m_panels[i]);
    }
    m_panels[1]->setAlignment(Qt::AlignCenter);
    m_panels[2]->installEventFilter(this);
    // A hint shows alone on the bar; without one the panels come back.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& hint) {
        for (QLabel* panel : m_panels) panel->setVisible(hint.isEmpty());
    });
}

int TMainForm::SideWidth(const char* option) const {
    int width = 0;
    if (ReadInt(options::ReadOption(option), width) && width > 10 && width < ScreenArea().width() - 100) return width;
    return mt::kDefaultSideWidth;
}

QPlainTextEdit* TMainForm::RemarksBox() {
    if (m_remarks) return m_remarks;
    // A text editor costs about a millisecond to make: the remarks box waits until the reader
    // asks for it. It takes the first place in the splitter (left of the tree and the frame
    // set), hidden, with the width the last reading left it.
    m_remarks = new QPlainTextEdit;
    m_remarks->setObjectName(QStringLiteral("Remarks"));
    m_remarks->hide();
    m_panel->insertWidget(0, m_remarks);
    QList<int> sizes = m_panel->sizes();
    sizes[0] = SideWidth(mt::kOptWRemark);
    m_panel->setSizes(sizes);
    return m_remarks;
}

bool TMainForm::RemarksShown() const { return m_remarks && !m_remarks->isHidden(); }

TOVKorderedTree* TMainForm::ChapterTree() {
    if (m_tree) return m_tree;
    // Like the remarks box, the tree is made when first asked for; it takes its place left of
    // the frame set, hidden, showing the ebook open now.
    m_tree = new TOVKorderedTree;
    m_tree->setObjectName(QStringLiteral("ChapterTree"));
    m_tree->SetReadOnly(true);
    m_tree->SetEditable(false);
    m_tree->setDragEnabled(false);
    m_tree->hide();
    m_panel->insertWidget(m_panel->indexOf(m_editor), m_tree);
    m_tree->SetLinkedOVKset(m_document.get());
    connect(m_tree, &TOVKorderedTree::LeafActivated, this, [this](TOVKoggetto*) {
        QCoreApplication::processEvents();
        m_treeClickTimer->Tag = kTreeTag;
        m_treeClickTimer->Start();
    });
    return m_tree;
}

void TMainForm::CreateSidePanels() {
    // The remarks box and the chapter tree join the splitter when first shown (RemarksBox(),
    // ChapterTree()): most readings open neither, and each costs a part of a millisecond to
    // make on the way to the first page.
    m_panel = new QSplitter(Qt::Horizontal, this);
    m_panel->setObjectName(QStringLiteral("PanelSottoInsiemeCornici"));
    m_panel->setHandleWidth(kSplitterWidth);
    m_panel->setChildrenCollapsible(false);
    m_panel->addWidget(m_editor);
    m_panel->setStretchFactor(0, 1);
    setCentralWidget(m_panel);
}

// --- first show ----------------------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_ownShowCycle || !m_firstShowPending || m_firstShowQueued) return;
    m_firstShowQueued = true;
    // Queued, so that the boxes of the open come over a window that is there.
    QTimer::singleShot(0, this, &TMainForm::FirstShow);
}

void TMainForm::FirstShow() {
    if (!m_firstShowPending) return;
    m_firstShowPending = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<TFabout*>(w); splash && splash->WindowMode() == TFabout::Mode::Splash)
            splash->repaint();
    bool presenting = false;
    if (!m_pendingLink.empty()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<TFabout*>(w); splash && splash->WindowMode() == TFabout::Mode::Splash)
                splash->close();
        const std::string link = m_pendingLink;
        m_pendingLink.clear();
        FollowLinkText(link, true);
        presenting = m_presentationTimer->Enabled();
    } else {
        // A path on the command line that names no file is said before anything else opens.
        const std::string given = CommandLinePath(m_request.args);
        if (!given.empty()) {
            fs::path p(given);
            if (p.is_relative()) {
                const fs::path here = fs::path(m_request.currentFolder) / p;
                p = FileExists(here.string()) ? here : fs::path(m_request.programFolder) / p;
            }
            if (!FileExists(p.lexically_normal().string())) Msg().Warning(startup_texts::kFileNotFound + given);
        }
        const StartupChoice choice = ChooseStartupEbook(m_request.args, m_request.programFolder,
                                                        m_request.currentFolder, m_request.brochure);
        m_brochure = choice.brochure;
        if (!choice.path.empty()) {
            OpenEbook(choice.path);
            for (const std::string& link : choice.pageRequests) FollowLinkText(link, true);
            // An open that stopped before its presentation still has to show the window.
            presenting = m_presentationTimer->Enabled();
        } else {
            m_document->New();
            const std::string last = FallbackEbook();
            if (!last.empty() && OpenEbook(last)) presenting = true;
            else ShowBlankReader();
        }
    }
    m_treeClickTimer->Tag = kAutorunTag;
    m_treeClickTimer->Start();
    emit firstShown();
    if (!presenting) {
        Reveal();
        emit presented();
    }
}

void TMainForm::CloseEbook() {
    if (m_seams.saveRemark) m_seams.saveRemark(m_editor->MainPageNumber());
    ShowBlankReader();
}

void TMainForm::ShowBlankReader() {
    m_titleText = startup_texts::kUntitled;
    m_editor->Reset();
    m_document->New();
    if (m_savedTop != kPlaced) {
        move(x(), m_creationTop);
        m_savedTop = kPlaced;
    }
    ReadOnlyCommands();
    UpdateCaption();
}

// --- opening ------------------------------------------------------------------------------------------------------

bool TMainForm::OpenEbook(const std::string& path) {
    if (!FileExists(path)) {
        Msg().Warning(startup_texts::kFileNotFound + path);
        return false;
    }
    // The remark being written belongs to the ebook that is left.
    if (m_seams.saveRemark) m_seams.saveRemark(m_editor->MainPageNumber());
    m_editor->Reset();
    Action("ActionToc")->setChecked(false);
    if (m_tree) {
        m_tree->hide();
        m_tree->SetLinkedOVKset(nullptr);
    }
    m_document->SetOVKFileName(path);
    if (m_tree) m_tree->SetLinkedOVKset(m_document.get());

    const std::string upgrade = m_document->Property(mt::kUpgradeLink);
    const bool updates = !upgrade.empty() && upgrade != mt::kEmptyUpgradeLink;
    Action("ActionAutomaticUpdate")->setVisible(updates);
    Action("ActionSemiAutomaticUpdate")->setVisible(updates);
    for (const char* a : {"ActionCopy", "ActionSelectAll", "ActionPrint", "ActionPrintCurrent", "ActionPrintAll"})
        Action(a)->setEnabled(true);
    Action("ActionToc")->setEnabled(m_document->Header().Toc());
    Action("ActionToc")->setVisible(true);

    const bool ok = m_document->OVKFileName() == path;
    if (!ok) {
        RemoveRecent(path);
        if (m_document->OVKFileName().empty()) m_titleText = startup_texts::kUntitled;
    } else {
        m_titleText = path;
        AddRecent(path);
        m_currentFile = path;
        // A window only drawn into files is a picture taken for a script, not a reading: the
        // desktop's recent documents are left alone.
        if (!m_neverOnScreen) AddRecentDocument(path);
        // The library indexes the ebook once the reader has settled: on a start, the index
        // must not take the processor from the first page.
        QTimer::singleShot(kLibraryDelayMs, this, [path] { QueueForLibrary(path); });
    }
    m_editor->SetReadOnly(true);
    if (m_search) m_search->EbookOpened();
    StartPresentation(m_document->CoverPage());
    UpdateCaption();
    return ok;
}

void TMainForm::StartPresentation(std::int32_t startPage) {
    const OVKHeader& h = m_document->Header();
    m_presentationTimer->Tag = h.FullScreen() != 0 ? 10 : h.WindowMode();
    m_presentationTimer->Value = startPage;
    m_presentationTimer->Text = m_document->Property(mt::kRdWindow);
    m_presentationTimer->Start();
    // The shared timer would take the step on its next tick, up to 100 ms from now: time in
    // which an opened ebook shows nothing. The next turn of the event loop is as safe (the open
    // and its boxes are over by then) and the window is there at once. A later tick finds the
    // timer stopped; a step still running lets the tick retry.
    QTimer::singleShot(0, this, [this]() {
        if (m_presentationTimer && m_presentationTimer->Enabled()) PresentationStep();
    });
}

void TMainForm::SetHidden(bool hidden) {
    if (hidden == isHidden()) return;
    m_ownShowCycle = true;
    setVisible(!hidden);
    m_ownShowCycle = false;
}

void TMainForm::Reveal() {
    if (m_neverOnScreen || !testAttribute(Qt::WA_DontShowOnScreen)) return;
    const bool shown = !isHidden();
    SetHidden(true);
    setAttribute(Qt::WA_DontShowOnScreen, false);
    setUpdatesEnabled(true);
    if (shown) SetHidden(false);
}

void TMainForm::PresentationStep() {
    if (m_presentationBusy || m_closing) return;
    TQzSingleTimer& t = *m_presentationTimer;
    t.Stop();
    if (t.Tag == 11) {
        if (m_savedTop != kPlaced) {
            move(x(), m_creationTop);
            m_savedTop = kPlaced;
        }
        Reveal();
        SetHidden(false);
        t.Tag = -1;
        emit presented();
        return;
    }
    m_presentationBusy = true;
    m_editor->SetMainPageNumber(-1);
    Presentation p = DecodePresentation(t.Tag, t.Text);
    p.startPage = t.Value;
    const bool full = p.Full();

    Qt::WindowFlags flags = NormalWindowFlags();
    if (p.mode == 10) flags &= ~Qt::WindowMinMaxButtonsHint;
    if (p.noBorder) flags |= Qt::FramelessWindowHint;
    const Qt::WindowStates state = full ? Qt::WindowMaximized : Qt::WindowNoState;
    // Only new window flags need a hidden window (the window system builds the window again).
    // Maximising, the menu and the bars change on the shown window: hiding and showing it again
    // right after the first show races the window manager's own mapping of it, and the window
    // could stay unmapped.
    if (windowFlags() != flags) SetHidden(true);
    Action("ActionResize")->setProperty("normal", !full);
    if (windowFlags() != flags) setWindowFlags(flags);
    menuBar()->setVisible(!p.noMenu);
    statusBar()->setVisible(!p.noBars);
    m_toolbarFile->setVisible(!p.noBars);
    m_toolbarHistory->setVisible(!p.noBars);
    if (!full) setWindowState(state);
    if (p.AppliesSize()) resize(WindowCoordinate(p.width, 1), WindowCoordinate(p.height, 1));

    m_menuFollowsMaximising = false;
    m_resizeLock = false;
    const QRect screen = ScreenArea();
    auto creationTop = [this]() {
        if (m_savedTop == kPlaced) return;
        move(x(), m_creationTop);
        m_savedTop = kPlaced;
    };
    switch (p.mode) {
    case 1:
        m_menuFollowsMaximising = true;
        creationTop();
        break;
    case 2:
        move(screen.x() + std::max(0, (screen.width() - width()) / 2),
             screen.y() + std::max(0, (screen.height() - height()) / 2));
        m_savedTop = kPlaced;
        break;
    case 3:
        move(WindowCoordinate(p.left, -32768), WindowCoordinate(p.top, -32768));
        m_savedTop = kPlaced;
        break;
    case 10:
        m_resizeLock = true;
        creationTop();
        break;
    default:
        creationTop();
        break;
    }
    // Placed first: moving a maximised window would make it normal again.
    if (full) setWindowState(state);
    if (p.captionFlag) m_captionFlag = *p.captionFlag;
    m_lastPresentation = p;
    if (isHidden()) SetHidden(false);
    Reveal();
    t.Tag = -1;
    raise();
    activateWindow();
    try {
        m_editor->SetMainPageNumber(p.startPage);
        ReadOnlyCommands();
        m_editor->FocusCurrentControl();
        QTimer::singleShot(100, m_editor, [e = QPointer<TInsiemeCornici>(m_editor)]() {
            if (e) e->Refresh();
        });
    } catch (const std::exception&) {
        // The window stays usable with whatever could be shown.
    }
    m_presentationBusy = false;
    emit presented();
}

void TMainForm::ReadOnlyCommands() {
    Action("ActionNested")->setVisible(true);
    Action("ActionNestedItem")->setVisible(false);
    m_editor->SetReadOnly(true);
    m_panels[0]->clear();
    m_panels[1]->setFixedWidth(30);
    m_panels[2]->setText(m_brochure ? QString() : Q(mt::kWebAddress));
    m_panels[2]->setMinimumWidth(50);
    m_panels[2]->setMaximumWidth(QWIDGETSIZE_MAX);
}

// --- links -------------------------------------------------------------------------------------------------------

void TMainForm::FollowLinkText(const std::string& text, bool force) {
    const LinkText link = ParseLinkText(text);
    if (link.kind != LinkKind::Ebook) return; // an empty path leads nowhere
    const std::string open = m_document->OVKFileName();
    const std::string base =
        open.empty() ? m_request.currentFolder : fs::absolute(fs::path(open)).parent_path().string();
    const auto resolveWith = [this](bool mayAsk) {
        return [this, mayAsk](const std::string& path) -> std::optional<std::string> {
            const std::string resolved = m_document->ResolveCdFolder(path, mayAsk);
            const std::string stored = options::ReadKey(texts::kCdDriveKey, texts::kCdDriveValue);
            if (stored.empty() || stored == options::kNotFound) return std::nullopt;
            return resolved;
        };
    };
    EbookTarget target = ResolveEbookLink(link, open, base, resolveWith(true));
    if (HasCdDriveMarker(text)) {
        // A CD folder that has gone, or that does not hold the file, is forgotten.
        const std::string stored = options::ReadKey(texts::kCdDriveKey, texts::kCdDriveValue);
        if (!FolderExists(stored) || !target.path || !FileExists(*target.path))
            options::WriteKey(texts::kCdDriveKey, texts::kCdDriveValue, "");
    }
    if (!target.path || !FileExists(*target.path))
        target = ResolveEbookLink(link, open, base, resolveWith(link.barWithoutPage));
    std::string path = target.path.value_or(link.path);
    if (!FileExists(path)) {
        // The ebook may be on a disc that is not in: ask for the folder it is in until it is
        // found or the user gives up.
        std::string name = path;
        for (char& c : name)
            if (c == '\\') c = '/';
        name = fs::path(name).filename().string();
        while (!name.empty() && !FileExists(path)) {
            const std::optional<std::string> folder =
                TOVKset::ChooseFolder(mt::kInsertCd + fs::path(name).stem().string());
            if (!folder) break;
            path = (fs::path(*folder) / name).string();
        }
        if (!FileExists(path)) {
            Msg().Warning(startup_texts::kFileNotFound + path);
            return;
        }
        target.sameEbook = false;
    }
    bool opened = false;
    if (!target.sameEbook) {
        if (!OpenEbook(path)) return;
        opened = true;
    }
    const std::int32_t page = target.page.value_or(m_document->CoverPage());
    if (force || opened) StartPresentation(page);
    else ShowMainPage(page);
}

namespace {

// The body of a text box (its header and footer left out) as if it were all selected, without
// touching the selection the user sees.
class WholeBody : public SelectionSource {
public:
    explicit WholeBody(const TOVKbox& box) : m_box(box) {
        const int count = static_cast<int>(box.Paragraphs().size());
        m_start = {std::min(box.HeaderCount(), count), 0};
        const int last = count - box.FooterCount() - 1;
        m_end = last >= m_start.paragraph
                    ? TextPoint{last, static_cast<int>(box.Paragraphs()[static_cast<std::size_t>(last)]->Text().size())}
                    : m_start;
    }
    const ParagraphList& SourceParagraphs() const override { return m_box.Paragraphs(); }
    TextPoint SourceSelectionStart() const override { return m_start; }
    TextPoint SourceSelectionEnd() const override { return m_end; }
    TextPoint SourceCaret() const override { return m_start; }
    TOVKtesto* SourceTextObject() const override { return m_box.SourceTextObject(); }
    TOVKset* SourceDocument() const override { return m_box.SourceDocument(); }
    // Objects inside table cells are found through the box, as a copy finds them.
    TOVKoggetto* SourceObject(std::int32_t identifier) const override { return m_box.SourceObject(identifier); }

private:
    const TOVKbox& m_box;
    TextPoint m_start, m_end;
};

} // namespace

TFcerca& TMainForm::SearchWindow() {
    if (!m_search) {
        m_search = new TFcerca(m_document.get(), m_editor, this);
        m_search->OnStatusText = [this](const QString& text) { statusBar()->showMessage(text); };
        m_search->OnStatusNormal = [this]() { statusBar()->clearMessage(); };
    }
    return *m_search;
}

void TMainForm::SavePicture() {
    // The picture under the menu, or the one whose map holds the zone under it.
    QWidget* component = TMyyVisual::PopupComponent();
    auto* image = qobject_cast<TMyyImage*>(component);
    if (!image)
        if (auto* zone = qobject_cast<TMyyZona*>(component)) image = &zone->Image();
    if (!image || !image->Object()) return;
    TOVKoggetto* stored = image->Object()->ShownObject();
    if (!stored) stored = image->Object();
    std::string bytes;
    if (stored->WriteData(bytes, false) <= 0) return;
    const std::string name = fs::path(LinuxSeparators(stored->StoredFileName())).filename().string();
    std::string target;
    if (ChooseSaveFile) {
        target = ChooseSaveFile(name);
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(QString::fromUtf8(mt::kPictureFilters).split(QStringLiteral(";;")));
        const std::string extension = fs::path(name).extension().string();
        if (!extension.empty()) dialog.setDefaultSuffix(QString::fromStdString(extension.substr(1)));
        dialog.selectFile(QString::fromStdString(name));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            target = dialog.selectedFiles().front().toStdString();
    }
    if (target.empty()) return;
    if (!WriteFileAtomically(target, bytes)) Msg().Error(mt::kSaveWriteError + target);
}

std::string TMainForm::CurrentBoxText() const {
    const TOVKbox* box = m_editor->ActiveTextBox();
    if (!box) return {};
    WholeBody body(*box);
    return TOVKTextAttributes(&body).WritePlainText();
}

void TMainForm::ShowMainPage(std::int32_t page) {
    const bool suppress = m_suppressCombo;
    m_suppressCombo = true;
    m_editor->SetMainPageNumber(page);
    m_suppressCombo = suppress;
}

void TMainForm::EditorDoLink(TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link) {
    // Clicks that arrive while a link is followed are not acted on.
    m_editor->setEnabled(false);
    struct Enable {
        TInsiemeCornici* e;
        ~Enable() { e->setEnabled(true); }
    } enable{m_editor};
    if (!link) return;
    const bool fromFrameSet = qobject_cast<TOVKCustomFrameSet*>(source) != nullptr;
    // A text box, a picture, a zone or a page: each lives in a page view.
    TOVKpage* view = nullptr;
    for (QObject* o = source; o && !view; o = o->parent()) view = qobject_cast<TOVKpage*>(o);
    if (!view && !fromFrameSet) return;
    switch (link->Kind()) {
    case TOggettiHel::testoHtml:
        if (fromFrameSet) sender.SetMainPageNumber(link->Index());
        else ShowMainPage(link->Index());
        return;
    case TOggettiHel::internetLink: {
        const std::string text = CodePage::ToUtf8(link->Record().Str(5, 127), m_document->CharSet());
        const LinkText parsed = ParseLinkText(text);
        switch (parsed.kind) {
        case LinkKind::Ebook:
            FollowLinkText(text, false);
            break;
        case LinkKind::Shell:
            ShellOpenAsync("open", text, [text](int code) { ReportShellError(code, text); });
            break;
        case LinkKind::None:
            break;
        default: {
            RunLinkContext context;
            context.document = m_document.get();
            context.link = link;
            context.programFolder = m_request.programFolder;
            context.parent = this;
            context.currentText = [this]() { return CurrentBoxText(); };
            if (PrepareRunLink) PrepareRunLink(context);
            FollowRunLink(parsed, context);
            break;
        }
        }
        return;
    }
    case TOggettiHel::genLink:
        if (m_seams.fileLink) m_seams.fileLink(link);
        return;
    case TOggettiHel::zipLink:
        return;
    case TOggettiHel::speclink:
        FollowSpecialLink(source, view, link);
        return;
    case TOggettiHel::shortObj: {
        // A marker that names a special link, as the page it is on sees it.
        if (!m_editor->ReadOnly() || !view || !view->DisplayCopy() || source != view) return;
        TOVKoggetto* target = view->DisplayCopy()->ResolveLocal(link->Record().I32(5));
        if (target && target->Kind() == TOggettiHel::speclink) FollowSpecialLink(source, view, target);
        return;
    }
    default:
        Msg().Information(mt::kNotSupported);
        return;
    }
}

void TMainForm::FollowSpecialLink(QObject* source, TOVKpage* view, TOVKoggetto* link) {
    const OVKRecord& r = link->Record();
    const int subKind = r.U8(4);
    const std::int32_t anchor = r.I32(9);
    const std::string name = r.Str(19, 19);
    TOVKtesto* page = view ? view->DisplayCopy() : nullptr;
    switch (subKind) {
    case 1:
        break; // below
    case 2:
        if (anchor == -2 || LowerAscii(name) == "_root") close();
        else if (m_seams.closeWindow) m_seams.closeWindow(name);
        return;
    case 3:
        if (m_seams.search) m_seams.search(1);
        return;
    case 4:
    case 5: {
        // The sequence is the stored page's, not its display copy's.
        TOVKoggetto* stored = view ? m_document->Object(TOggettiHel::testoHtml, view->PageIndex()) : nullptr;
        if (!stored) return;
        const std::int32_t next = subKind == 4 ? PreviousInSequence(*stored) : NextInSequence(*stored);
        if (next >= 0) ShowMainPage(next);
        return;
    }
    case 7:
        if (m_seams.addToCart) m_seams.addToCart(link);
        return;
    case 8:
        if (m_seams.printFrame) m_seams.printFrame(source);
        return;
    case 9:
        if (LowerAscii(name) == "_showprint") {
            if (m_seams.print) m_seams.print();
        } else if (m_seams.printNamed) {
            m_seams.printNamed(name);
        }
        return;
    case 10:
        if (m_seams.runPlugin) m_seams.runPlugin(link);
        return;
    case 11:
        if (m_seams.showCart) m_seams.showCart();
        return;
    default:
        return; // 6 and anything unknown: no action
    }
    // A local link, only in the reader's read-only state.
    if (!m_editor->ReadOnly()) return;
    const int mode = r.U8(18);
    if (mode == 6) {
        m_editor->ScrollToAnchor(anchor);
        return;
    }
    const std::int32_t targetRef = r.I32(13);
    TOVKoggetto* target = page ? page->ResolveLocal(targetRef) : nullptr;
    if (!target) target = m_document->ObjectByRef(targetRef);
    if (!target) return;
    switch (mode) {
    case 0:
        if (view && m_editor->ShowInFrameOf(view, target, anchor, 0)) return;
        break;
    case 1:
        if (m_editor->ShowInNamedFrame(name, target, anchor, 0)) return;
        // No frame of that name: a separate window of that name, once there are any.
        if (m_seams.separateWindow) {
            m_seams.separateWindow(link, target, 1, name, anchor, source);
            return;
        }
        break;
    case 2:
    case 3:
    case 4:
        if (m_seams.separateWindow) m_seams.separateWindow(link, target, mode, name, anchor, source);
        return;
    default:
        break;
    }
    if (target->Kind() == TOggettiHel::testoHtml) {
        ShowMainPage(target->Index());
        m_editor->ScrollToAnchor(anchor);
    }
}

void TMainForm::EditorPageChanging() {
    if (m_seams.saveRemark) m_seams.saveRemark(m_editor->MainPageNumber());
}

void TMainForm::EditorPageChanged() {
    const bool suppress = m_suppressCombo;
    m_suppressCombo = true;
    const std::int32_t page = m_editor->MainPageNumber();
    if (m_seams.loadRemark) m_seams.loadRemark(page);
    if (page >= 0 && !m_document->OVKFileName().empty()) {
        const QString u = QString::fromStdString(std::string(startup_texts::kVoskPrefix) + m_document->OVKFileName() +
                                                 "|" + std::to_string(page));
        if (m_recording && !m_editor->TemporaryFrameSet() && m_historyCombo->currentText() != u) {
            const int at = m_historyCombo->count() == 0 ? 0 : m_historyCombo->currentIndex() + 1;
            m_historyCombo->insertItem(at, u);
            m_historyCombo->setCurrentIndex(at);
            UpdateHistoryButtons();
        }
    }
    if (m_search) m_search->CurrentPageChanged(page);
    ShowTreeSelection();
    UpdateCaption();
    m_suppressCombo = suppress;
}

void TMainForm::ShowTreeSelection() {
    const std::int32_t page = m_editor->MainPageNumber();
    if (!m_tree || page < 0 || m_tree->Model()->rowCount() == 0) return;
    for (TOVKOutlineNode* node : m_tree->Outline().NodesInOrder()) {
        if (node->Kind() != TOVKNodeKind::Leaf) continue;
        TOVKoggetto* object = m_tree->Outline().ObjectOf(*node);
        if (!object || object->Kind() != TOggettiHel::testoHtml || object->Index() != page) continue;
        const QModelIndex index = m_tree->IndexOf(node);
        if (index.isValid()) {
            m_tree->Outline().Select(node);
            m_tree->setCurrentIndex(index);
            m_tree->scrollTo(index);
        }
        return;
    }
}

void TMainForm::UpdateHistoryButtons() {
    const int i = m_historyCombo->currentIndex();
    Action("ActionBack")->setEnabled(i > 0);
    Action("ActionForward")->setEnabled(i >= 0 && i < m_historyCombo->count() - 1);
}

void TMainForm::GoToHistoryEntry(int index) {
    if (index < 0 || index >= m_historyCombo->count()) return;
    m_recording = false;
    FollowLinkText(m_historyCombo->itemText(index).toStdString(), false);
    const bool suppress = m_suppressCombo;
    m_suppressCombo = true;
    m_historyCombo->setCurrentIndex(index);
    m_suppressCombo = suppress;
    UpdateHistoryButtons();
    m_recording = true;
}

void TMainForm::Back() { GoToHistoryEntry(m_historyCombo->currentIndex() - 1); }
void TMainForm::Forward() { GoToHistoryEntry(m_historyCombo->currentIndex() + 1); }

void TMainForm::UpdateCaption() {
    std::string caption;
    const std::int32_t page = m_editor ? m_editor->MainPageNumber() : -1;
    if (m_captionFlag && page >= 0 && page < m_document->PageCount()) {
        if (TOVKoggetto* object = m_document->Object(TOggettiHel::testoHtml, page)) {
            caption = CodePage::ToUtf8(object->Record().Str(5, 71), m_document->CharSet());
            if (!caption.empty() && caption.front() == '{') {
                const std::size_t close = caption.find('}');
                caption = close == std::string::npos ? caption : caption.substr(close + 1);
            }
        }
    } else {
        caption = fs::path(m_titleText).filename().string() + mt::kCaptionSuffix;
    }
    setWindowTitle(QString::fromStdString(caption));
    SetApplicationTitle(caption);
}

// --- recent files ---------------------------------------------------------------------------------------------------

void TMainForm::AddRecent(const std::string& path) {
    std::erase(m_recent, path);
    if (m_recent.size() >= static_cast<std::size_t>(kMaxRecent)) m_recent.erase(m_recent.begin());
    m_recent.push_back(path);
    RebuildRecentMenu();
}

void TMainForm::RemoveRecent(const std::string& path) {
    std::erase(m_recent, path);
    RebuildRecentMenu();
}

void TMainForm::RebuildRecentMenu() {
    for (QAction* a : m_recentActions) delete a;
    m_recentActions.clear();
    for (const std::string& path : m_recent) {
        auto* a = new QAction(QString::fromStdString(path), m_fileMenu);
        connect(a, &QAction::triggered, this, [this, path]() { OpenEbook(path); });
        m_fileMenu->addAction(a);
        m_recentActions.push_back(a);
    }
    m_recentSeparator->setVisible(!m_recent.empty());
}

// --- commands ---------------------------------------------------------------------------------------------------------

void TMainForm::ZoomIn() {
    if (m_zoom >= kMaxZoom) return;
    ++m_zoom;
    m_editor->SetZoom(m_zoom);
    const std::int32_t page = m_editor->MainPageNumber();
    m_editor->SetMainPageNumber(-1);
    m_editor->SetMainPageNumber(page);
}

void TMainForm::ZoomOut() {
    if (m_zoom < kMinZoom + 1) return;
    --m_zoom;
    m_editor->SetZoom(m_zoom);
    const std::int32_t page = m_editor->MainPageNumber();
    m_editor->SetMainPageNumber(-1);
    m_editor->SetMainPageNumber(page);
}

void TMainForm::ToggleTree() {
    TOVKorderedTree* tree = ChapterTree();
    const bool show = tree->isHidden();
    Action("ActionToc")->setChecked(show);
    tree->setVisible(show);
    if (show) {
        tree->Reload();
        tree->expandAll();
        if (tree->Model()->rowCount() > 0) tree->setCurrentIndex(tree->Model()->index(0, 0));
        ShowTreeSelection();
        QList<int> sizes = m_panel->sizes();
        sizes[m_panel->indexOf(tree)] = SideWidth(mt::kOptWTree);
        m_panel->setSizes(sizes);
    }
}

void TMainForm::ToggleRemarks() {
    QPlainTextEdit* box = RemarksBox();
    const bool show = box->isHidden();
    Action("ActionRemarks")->setChecked(show);
    box->setVisible(show);
    if (m_seams.loadRemark) m_seams.loadRemark(m_editor->MainPageNumber());
}

void TMainForm::ResizeToggle(bool maximise) {
    if (m_resizeLock) {
        Msg().Information(mt::kResizeDisabled);
        return;
    }
    if (maximise) {
        if (m_menuFollowsMaximising) menuBar()->hide();
        showMaximized();
    } else {
        menuBar()->show();
        showNormal();
    }
    Action("ActionResize")->setProperty("normal", !maximise);
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_closing || m_savedTop != kPlaced) return;
    // The author's full-screen book stays maximised.
    if (m_resizeLock && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        QTimer::singleShot(0, this, [this]() { setWindowState(Qt::WindowMaximized); });
    m_editor->Refresh();
}

// --- autorun -------------------------------------------------------------------------------------------------------------

void TMainForm::RunAutorun() {
    const std::string ini = (fs::path(m_request.programFolder) / mt::kAutorunFile).string();
    if (!FileExists(ini)) return;
    for (const AutorunEntry& entry : ReadAutorunList(ini, m_request.programFolder)) {
        try {
            // A program opens through the desktop, from an argument vector: no shell reads the
            // stored text, whatever it holds.
            if (OpenProgram) OpenProgram(entry.path);
            else ShellOpenAsync("open", entry.path, {});
            m_started.push_back(entry.path);
        } catch (const std::exception&) {
            // One entry that cannot start does not stop the others.
        }
    }
}

// --- requests from other programs ---------------------------------------------------------------------------------------

void TMainForm::DdeMacro(const std::string& macro) {
    const auto link = DdeMacroLink(macro);
    if (!link) return;
    if (m_firstShowPending) {
        m_pendingLink = *link;
        return;
    }
    // Once the reader is up, a request is followed at once: the user asked for that ebook now.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    FollowLinkText(*link, true);
}

// --- drops and keys -------------------------------------------------------------------------------------------------------

void TMainForm::OpenDroppedFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    const std::string first = files.front().toStdString();
    if (Lower(fs::path(first).extension().string()) == mt::kDefaultExtension) OpenEbook(first);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    event->acceptProposedAction();
    OpenDroppedFiles(files);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panels[2] && event->type() == QEvent::MouseButtonPress) {
        const std::string address = m_panels[2]->text().toStdString();
        if (address.rfind("www.", 0) == 0) ShellOpenAsync("open", "http://" + address, {});
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- shutdown ---------------------------------------------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
    if (m_presentationTimer->Tag < 0 && !m_closing) {
        if (!m_neverOnScreen &&
            !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            m_savedTop == kPlaced) {
            options::WriteOption(startup_texts::kOptMainLeft, std::to_string(x()));
            options::WriteOption(startup_texts::kOptMainTop, std::to_string(y()));
            options::WriteOption(startup_texts::kOptMainWidth, std::to_string(width()));
            options::WriteOption(startup_texts::kOptMainHeight, std::to_string(height()));
        }
        m_editor->SetAnimated(false);
        // The window goes: it keeps what it shows rather than paint itself empty on the way.
        setUpdatesEnabled(false);
        m_editor->SetMainPageNumber(-1);
        m_editor->SetReadOnly(true);
        QCoreApplication::processEvents();
        m_closing = true;
        if (!m_neverOnScreen) {
            if (RemarksShown() && m_remarks->isVisible() && m_remarks->width() > 100)
                options::WriteOption(mt::kOptWRemark, std::to_string(m_remarks->width()));
            if (m_tree && m_tree->isVisible() && m_tree->width() > 100)
                options::WriteOption(mt::kOptWTree, std::to_string(m_tree->width()));
        }
    }
    m_closing = true;
    QMainWindow::closeEvent(event);
    emit closed();
}

} // namespace morvell
