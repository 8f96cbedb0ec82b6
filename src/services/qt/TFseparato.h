#pragma once
// A separate window: a top-level window with its own read-only frame set showing a page of
// the ebook, with back and forward, cover and summary, a history of its own, a status bar and
// a small menu. Links that concern the main window are handed to it; a pop-up hands every
// link over and closes.

#include "services/WindowSettings.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QToolBar;

namespace morvell {

class TInsiemeCornici;
class TOVKCustomFrameSet;
class TOVKFrame;
class TOVKoggetto;
class TOVKpage;
class TOVKset;
class TQzSingleTimer;

// Where an ebook link leads: the ebook ("" for none) and the page, when one is named.
struct EbookPlace {
    std::string path;
    std::optional<std::int32_t> page;
};

class TFseparato : public QMainWindow {
    Q_OBJECT
public:
    enum class Mode { New = 0, Named = 1, Popup = 2 };
    // `mainDocument` is the main window's ebook, shown unless a request names another one;
    // `mainWindow` gives the size a window takes without one of its own.
    TFseparato(TOVKset& mainDocument, QWidget* mainWindow);
    ~TFseparato() override;

    const std::string& Name() const { return m_name; }
    Mode WindowMode() const { return m_mode; }
    TInsiemeCornici* FrameSet() const { return m_frames; }
    bool Resizable() const { return m_resizable; }
    bool Closing() const { return m_closing; }
    // The ebook the window shows: the main window's, or its own while it shows another one.
    TOVKset* ShownDocument() const;
    bool ShowsOwnDocument() const { return m_own && ShownDocument() == m_own.get(); }

    // Names the window and lays it out by a link's settings record (none: every bar shown).
    void ApplyWindowSettings(std::optional<WindowSettings> settings, const std::string& name);
    // Shows `object` (a page or an address link) with anchor; kind 0 new window, 1 named,
    // 2 pop-up, 3 keeps the mode.
    void ShowInWindow(TOVKoggetto* object, std::int32_t anchor, int kind, int option);
    // Places a pop-up at a click on the screen.
    void PlaceAt(int clickX, int clickY);
    // This window when it is a named or pop-up window of that name (without case), else a
    // frame of it with that name, else nothing.
    QObject* FindByName(const std::string& name) const;
    // Follows an ebook link text ("vosk:…") in this window; other texts do nothing.
    void FollowText(const std::string& text);

    // Before and after the main window opens another ebook: a window showing the old one
    // goes on showing the same page from its own document.
    void RememberEbook();
    void KeepEbook();

    void Back();
    void Forward();
    struct HistoryEntry {
        std::string path;
        std::int32_t page = -1;
    };
    const std::vector<HistoryEntry>& History() const { return m_history; }
    int HistoryIndex() const { return m_historyIndex; }

    // --- what the main window does for this window ---------------------------------------
    // Links this window does not follow itself go here (the main window's link handling),
    // with this window's frame set as the sender.
    std::function<void(TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link)> HandToMain;
    // Target modes 1 to 4 of a special link clicked here: the main window's named frames and
    // separate windows.
    std::function<void(TOVKoggetto* link, TOVKoggetto* target, int mode, const std::string& name,
                       std::int32_t anchor, QObject* source)>
        OpenWindow;
    // Reads an ebook link text against the ebook shown; nothing when the text is no ebook link
    // or its ebook cannot be found.
    std::function<std::optional<EbookPlace>(const std::string& text, const std::string& shownEbook)> ResolveEbook;
    // Hands an address to the desktop; what the desktop answers is not reported here.
    std::function<void(const std::string& address)> OpenAddress;
    // Runs the main window's command of that object name ("ActionPrinterSetup" …).
    std::function<void(const char* action)> MainCommand;

signals:
    // The window is closing; its owner destroys it on a later turn of the event loop.
    void closing(TFseparato* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FollowLink(TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link);
    void FollowPlain(QObject* source, TOVKoggetto* link, std::int32_t anchor);
    void FollowSpecial(QObject* source, TOVKpage* view, TOVKoggetto* link);
    bool LinkTo(const std::string& path);
    // Opens `path` in the window's own document and shows it; the main window's ebook again
    // when it cannot be read.
    bool ShowOwnEbook(const std::string& path);
    bool ShowPage(TOVKoggetto* object);
    void FrontTick();
    void PageChanged();
    void GoToEntry(int index);
    void SetBarsVisible(bool bars, bool history, bool menu, bool status, bool toolbar);
    // The history bar with its combo, made on first use.
    QToolBar* HistoryBar();

    TOVKset& m_main;
    std::unique_ptr<TOVKset> m_own; // another ebook than the main window's
    QWidget* m_mainWindow;
    TInsiemeCornici* m_frames = nullptr;
    QToolBar* m_toolbar = nullptr;
    QToolBar* m_historyBar = nullptr;    // null until first shown
    QComboBox* m_historyCombo = nullptr; // lives in m_historyBar
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    std::string m_name;
    Mode m_mode = Mode::New;
    bool m_resizable = true;
    bool m_closing = false;
    bool m_walking = false; // the history itself changes the page
    std::vector<HistoryEntry> m_history;
    int m_historyIndex = -1;
    std::string m_rememberedPath;
    std::int32_t m_rememberedPage = -1;
    std::int32_t m_pendingAnchor = -1;
    std::unique_ptr<TQzSingleTimer> m_frontTimer;
};

} // namespace morvell
