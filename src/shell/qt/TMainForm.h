#pragma once
// The reader's main window: the document `mainOVKset`, the frame set `Editor` that shows it,
// the chapter tree and the remarks box beside it, the menus, the two toolbars and the status
// bar. It opens every ebook (first show, file menu, recent files, dropped files, links into
// other ebooks, requests from other programs), lays the window out as the ebook asks
// (presentation), follows the links the frame set hands it, keeps the page history and
// saves its settings when it closes.

#include "shell/Presentation.h"
#include "shell/StartupChoice.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;

namespace morvell {

class TInsiemeCornici;
class TOVKCustomFrameSet;
class TOVKoggetto;
class TOVKpage;
class TFcerca;
class TOVKorderedTree;
class TOVKset;
class TQzSingleTimer;
struct RunLinkContext;

struct StartupRequest {
    std::vector<std::string> args; // the command line without the program name
    std::string programFolder;
    std::string currentFolder;
    bool brochure = false;
};

// Work that belongs to windows other issues add (printing, search, remarks files, e-mail
// settings, updates): the main window's commands call these when they are set.
struct MainFormSeams {
    std::function<void()> print, printCurrent, printAll, printOptions, printerSetup, pageMargins;
    std::function<void(int page)> search; // 0 words, 1 keywords
    std::function<void()> searchAgainInPage, searchAgainInEbook;
    std::function<void()> emailOptions, automaticUpdate, semiAutomaticUpdate;
    std::function<void(std::int32_t page)> loadRemark, saveRemark;
    // Links whose windows come later: the cart, printing a frame, plug-ins, file links and
    // separate windows (target modes 2, 3 and 4, and a named frame that does not exist).
    std::function<void(TOVKoggetto* link)> addToCart, runPlugin, fileLink;
    std::function<void()> showCart;
    std::function<void(QObject* source)> printFrame;
    std::function<void(const std::string& name)> printNamed, closeWindow;
    // The link itself carries the window's settings record and its option byte.
    std::function<void(TOVKoggetto* link, TOVKoggetto* target, int mode, const std::string& name, std::int32_t anchor,
                       QObject* source)>
        separateWindow;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(StartupRequest request, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- the ebook ----------------------------------------------------------------------------
    // Opens `path` in the window and starts its presentation; false when it did not open.
    bool OpenEbook(const std::string& path);
    // Closes the ebook (its remark saved first) and shows the blank reader.
    void CloseEbook();
    // Follows a link text ("vosk://path|page" …); `force` runs the presentation step.
    void FollowLinkText(const std::string& link, bool force);
    // A request that came from another program (or another start of the reader).
    void DdeMacro(const std::string& macro);
    // Runs the first-show logic now (the first show of the window queues it).
    void FirstShow();
    // The presentation step (the presentation timer runs it).
    void PresentationStep();
    // The autorun list (the tree-click timer runs it after the first show).
    void RunAutorun();

    // --- parts --------------------------------------------------------------------------------
    TOVKset* Document() const { return m_document.get(); }
    TInsiemeCornici* Editor() const { return m_editor; }
    // The chapter tree, made the first time anything asks for it (as the remarks box below).
    TOVKorderedTree* ChapterTree();
    // The remarks box, made the first time anything asks for it: most readings never open it.
    QPlainTextEdit* RemarksBox();
    // Whether the remarks box is shown (not hidden); false while it has not been made.
    bool RemarksShown() const;
    QComboBox* HistoryCombo() const { return m_historyCombo; }
    QToolBar* ToolbarFile() const { return m_toolbarFile; }
    QToolBar* ToolbarHistory() const { return m_toolbarHistory; }
    QAction* Action(const char* objectName) const;
    MainFormSeams& Seams() { return m_seams; }
    TQzSingleTimer& PresentationTimer() const { return *m_presentationTimer; }
    // How long after an ebook opens it is handed to the library's indexer.
    static constexpr int kLibraryDelayMs = 1500;
    TQzSingleTimer& TreeClickTimer() const { return *m_treeClickTimer; }

    const std::string& CurrentFile() const { return m_currentFile; }
    const std::string& TitleText() const { return m_titleText; }
    const std::string& PendingLink() const { return m_pendingLink; }
    const std::vector<std::string>& RecentFiles() const { return m_recent; }
    bool CaptionFlag() const { return m_captionFlag; }
    bool ResizeLock() const { return m_resizeLock; }
    bool Brochure() const { return m_brochure; }
    const Presentation& LastPresentation() const { return m_lastPresentation; }
    int ZoomFactor() const { return m_zoom; }
    // Program folder + stored path of each autorun entry started, with its show mode text.
    const std::vector<std::string>& StartedPrograms() const { return m_started; }
    // The programs of the autorun list are opened through this (tests record them).
    std::function<int(const std::string& path)> OpenProgram;
    // Run-style links ("run:", "save:", "prog:" …) pass their context through this before they
    // are followed, so that tests can answer the save dialog and record started programs.
    std::function<void(RunLinkContext&)> PrepareRunLink;
    // The text of the current text box, as a "dump:" link hands it over.
    std::string CurrentBoxText() const;
    // A window only ever drawn into files (--snapshot) is never put on the screen; it paints
    // whenever it is drawn, as a revealed window does.
    void SetNeverOnScreen(bool on) {
        m_neverOnScreen = on;
        if (on) setUpdatesEnabled(true);
    }
    // Writes the picture under the picture or zone menu to a file the user names.
    void SavePicture();
    // The save dialog of "&Salva come..." (tests answer it); returns the chosen path, "" to cancel.
    std::function<std::string(const std::string& suggested)> ChooseSaveFile;
    // The search window, made on first use.
    TFcerca& SearchWindow();

    // The main window's handling of a clicked link (separate windows hand theirs over too).
    void EditorDoLink(TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link);

    // --- commands -------------------------------------------------------------------------------
    void ZoomIn();
    void ZoomOut();
    void ToggleTree();
    void ToggleRemarks();
    void ResizeToggle(bool maximise);
    void Back();
    void Forward();
    void GoToHistoryEntry(int index);
    void ShowTreeSelection();
    void ReadOnlyCommands();
    // Files dropped on the window or a page: the first one opens when it is an ebook.
    void OpenDroppedFiles(const QStringList& files);

signals:
    // The first show has chosen (and opened) the first ebook.
    void firstShown();
    // A presentation step has shown its start page, or the blank reader is shown.
    void presented();
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreateStatusBar();
    void CreateSidePanels();
    void FollowSpecialLink(QObject* source, TOVKpage* view, TOVKoggetto* link);
    void EditorPageChanged();
    void EditorPageChanging();
    void UpdateCaption();
    void AddRecent(const std::string& path);
    void RemoveRecent(const std::string& path);
    void RebuildRecentMenu();
    void ShowBlankReader();
    void StartPresentation(std::int32_t startPage);
    void SetHidden(bool hidden);
    // Puts the window on the screen for the first time, once it is presented.
    void Reveal();
    void UpdateHistoryButtons();
    void ShowMainPage(std::int32_t page);
    int SideWidth(const char* option) const;

    StartupRequest m_request;
    std::unique_ptr<TOVKset> m_document;
    TInsiemeCornici* m_editor = nullptr;
    QSplitter* m_panel = nullptr; // PanelSottoInsiemeCornici: remarks, tree, frame set
    TOVKorderedTree* m_tree = nullptr; // made by ChapterTree()
    QPlainTextEdit* m_remarks = nullptr; // made by RemarksBox()
    QMenu* m_fileMenu = nullptr;
    QMenu* m_popupMenu = nullptr;
    QMenu* m_imageMenu = nullptr;
    QMenu* m_zoneMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    std::vector<QAction*> m_recentActions;
    QToolBar* m_toolbarFile = nullptr;
    QToolBar* m_toolbarHistory = nullptr;
    QComboBox* m_historyCombo = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<TQzSingleTimer> m_treeClickTimer, m_presentationTimer, m_splashTimer;
    MainFormSeams m_seams;
    QPointer<TFcerca> m_search;

    std::string m_pendingLink;
    std::string m_currentFile;
    std::string m_titleText;
    std::vector<std::string> m_recent;
    std::vector<std::string> m_started;
    Presentation m_lastPresentation;
    int m_creationTop = 0;
    int m_savedTop = 0;
    int m_zoom = 10;
    bool m_firstShowPending = true;
    bool m_firstShowQueued = false;
    bool m_ownShowCycle = false;
    bool m_creating = false;
    bool m_presentationBusy = false;
    bool m_menuFollowsMaximising = false;
    bool m_resizeLock = false;
    bool m_captionFlag = false;
    bool m_recording = true;
    bool m_suppressCombo = false;
    bool m_brochure = false;
    bool m_closing = false;
    bool m_neverOnScreen = false;
};

} // namespace morvell
