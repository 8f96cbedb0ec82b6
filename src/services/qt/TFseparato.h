#pragma once
// A separate window: a top-level window with its own read-only frame set showing a page of
// the ebook, with back and forward, cover and summary, a history of its own, a status bar and
// a small menu. Links that concern the main window are handed to it; a pop-up hands every
// link over and closes.

#include "services/WindowSettings.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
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
class TOVKset;

class TFseparato : public QMainWindow {
    Q_OBJECT
public:
    enum class Mode { New = 0, Named = 1, Popup = 2 };
    // `mainWindow` gives the size a window takes without one of its own.
    TFseparato(TOVKset& document, QWidget* mainWindow);
    ~TFseparato() override;

    const std::string& Name() const { return m_name; }
    Mode WindowMode() const { return m_mode; }
    TInsiemeCornici* FrameSet() const { return m_frames; }
    bool Resizable() const { return m_resizable; }
    bool Closing() const { return m_closing; }

    // Names the window and lays it out by a link's settings record (none: every bar shown).
    void ApplyWindowSettings(std::optional<WindowSettings> settings, const std::string& name);
    // Shows `object` (a page) with anchor; kind 0 new window, 1 named, 2 pop-up, 3 keeps the mode.
    void ShowInWindow(TOVKoggetto* object, std::int32_t anchor, int kind, int option);
    // Places a pop-up at a click on the screen.
    void PlaceAt(int clickX, int clickY);
    // This window when it is a named or pop-up window of that name (without case), else a
    // frame of it with that name, else nothing.
    QObject* FindByName(const std::string& name) const;

    void Back();
    void Forward();
    const std::vector<std::int32_t>& History() const { return m_history; }
    int HistoryIndex() const { return m_historyIndex; }

    // Links this window does not follow itself go here (the main window's link handling),
    // with this window's frame set as the sender.
    std::function<void(TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link)> HandToMain;

signals:
    // The window is closing; its owner destroys it on a later turn of the event loop.
    void closing(TFseparato* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FollowLink(TOVKCustomFrameSet& sender, QObject* source, TOVKoggetto* link);
    void PageChanged();
    void GoToEntry(int index);
    void SetBarsVisible(bool bars, bool history, bool menu, bool status, bool toolbar);

    TOVKset& m_document;
    QWidget* m_mainWindow;
    TInsiemeCornici* m_frames = nullptr;
    QToolBar* m_toolbar = nullptr;
    QToolBar* m_historyBar = nullptr;
    QComboBox* m_historyCombo = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    std::string m_name;
    Mode m_mode = Mode::New;
    bool m_resizable = true;
    bool m_closing = false;
    bool m_walking = false; // the history itself changes the page
    std::vector<std::int32_t> m_history;
    int m_historyIndex = -1;
};

} // namespace morvell
