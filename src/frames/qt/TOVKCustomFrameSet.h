#pragma once
// The frame set: shows the main page of the document, in the frames of the page's frame map
// when it has one and nested frames are on, else in a single frame. It is the one owner of
// page changes: everything that shows another page sets the main page number (or shows a page
// in a named frame) here, with page objects of the document. It keeps the current control and
// the text box the user works in, queues the links clicked in its pages and hands them to its
// owner through OnDoLink, scrolls the page from the keyboard and the wheel, and advances slide
// pages on their timer.

#include "document/FrameSetLink.h"
#include "frames/FrameLayout.h"
#include "frames/TOVKFrameNode.h"
#include "frames/qt/TOVKFramePanel.h"
#include "text/qt/TOVKbox.h" // the clicked box is handed out through a QPointer

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMenu>

namespace morvell {

class TOVKFrame;
class TOVKbox;
class TOVKoggetto;
class TOVKpage;
class TOVKset;
class TOVKtesto;
class TOVKundoList;

class TOVKCustomFrameSet : public TOVKFramePanel, public FrameSetLink {
    Q_OBJECT
public:
    // Scroll steps of the keys: arrows move this much, a page leaves this much of the last view.
    static constexpr int kArrowStep = 20;
    static constexpr int kPageOverlap = 20;

    explicit TOVKCustomFrameSet(QWidget* parent = nullptr);
    ~TOVKCustomFrameSet() override;

    // --- properties ------------------------------------------------------------------------
    TOVKset* LinkedOVKset() const { return m_document; }
    // Registers with the document (and leaves the previous one) and shows nothing.
    void SetLinkedOVKset(TOVKset* document);
    bool ShowNested() const { return m_showNested; }
    // Changing it shows the current page again.
    void SetShowNested(bool on);
    bool AutoJump() const { return m_autoJump; }
    // Changing it clears the history.
    void SetAutoJump(bool on);
    bool ActivePreview() const { return m_activePreview; }
    void SetActivePreview(bool on) { m_activePreview = on; }
    bool SaveOnExit() const { return m_saveOnExit; }
    void SetSaveOnExit(bool on) { m_saveOnExit = on; }
    bool Wrapper() const { return m_wrapper; }
    void SetWrapper(bool on) { m_wrapper = on; }
    int Zoom() const { return m_zoom; }
    // Zoom in tenths for the pages shown from now on.
    void SetZoom(int zoom) { m_zoom = zoom; }
    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    // The menus of the pictures and of the zones of picture maps on the pages shown.
    QMenu* ImageMenu() const;
    QMenu* ZoneMenu() const;
    void SetObjectMenus(QMenu* image, QMenu* zone);
    TOVKundoList* UndoList() const { return m_undo.get(); }

    // --- the main page ------------------------------------------------------------------------
    std::int32_t MainPageNumber() const { return m_mainPage; }
    void SetMainPageNumber(std::int32_t n);
    bool ChangeFailed() const { return m_changeFailed; }
    bool Busy() const { return m_busy; }
    // A page's layout (or a page) was shown in a named frame since the last page change.
    bool TemporaryFrameSet() const { return m_temporary; }
    // The layout shown came from the page's frame map.
    bool FramesFromMap() const { return m_fromMap; }

    // --- frames ------------------------------------------------------------------------------
    TOVKFrame* RootFrame() const { return m_rootFrame; }
    TOVKFrameNode* RootNode() const { return m_root.get(); }
    std::vector<TOVKFrame*> SettingTargets() const override;
    // The root's find, else the frame set itself when the name is its own (then null is
    // returned with `self` set).
    TOVKFrame* FindFrame(const std::string& name, bool* self = nullptr) const;
    // Every page view of the layout, depth first.
    std::vector<TOVKpage*> PageViews() const;
    // The page view of the layout that shows the main page, else null.
    TOVKpage* MainPageView() const;

    // --- links -------------------------------------------------------------------------------
    // Posts a clicked link; it is handled once the click's own handling has ended. A link
    // whose source control went away meanwhile (with the page it was on) is dropped.
    void QueueLink(QObject* source, TOVKoggetto* link);
    // Shows `link` in the frame called `name` ("_root": the whole frame set). True when a frame
    // was found. `mode` 1 reads a linked page's frame map into the frame.
    bool ShowInNamedFrame(const std::string& name, TOVKoggetto* link, std::int32_t anchor, int mode);
    // The same in the frame that holds `view`.
    bool ShowInFrameOf(TOVKpage* view, TOVKoggetto* link, std::int32_t anchor, int mode);
    // Scrolls the main page's view (else the active text box's) to anchor `a`; -1 nothing.
    void ScrollToAnchor(std::int32_t a);
    // The control a link came from last (save text and print use its text).
    QObject* LastLinkSource() const { return m_lastLinkSource; }

    // --- current control, boxes ---------------------------------------------------------------
    QWidget* CurrentControl() const { return m_current; }
    TOVKbox* ClickedTextBox() const { return m_clicked; }
    // The current control when it is (or lies in) a text box, else the root frame's page box,
    // else the box of the last page view that has one.
    TOVKbox* ActiveTextBox() const;
    // The root frame's page box, else the box of the view showing the main page.
    TOVKbox* MainTextBox() const;
    // Gives the focus to the current control (through the posted attempts).
    void FocusCurrentControl();

    // --- commands ------------------------------------------------------------------------------
    // Copies the current control's selection; false when nothing could be copied.
    bool Copy();
    void GoToSummaryPage();
    void GoToCoverPage();
    // Shows the last page of the history and returns it (-1 when the history is empty); the
    // caller removes it.
    std::int32_t Back();
    const std::vector<std::int32_t>& History() const { return m_history; }
    std::vector<std::int32_t>& MutableHistory() { return m_history; }
    // Forgets the current control, shows nothing, clears the history.
    void Reset();
    // The scroll keys of every reader on the page view of `box` (or the active one). True
    // when the key scrolled.
    bool ScrollKey(int key, Qt::KeyboardModifiers modifiers, TOVKbox* box = nullptr);
    // One wheel message: 100 pixels down for a negative delta, up otherwise.
    void WheelStep(int delta);
    // Has the frames laid out again in the current size (after a resize of the window).
    void Refresh();
    // Asks the videos of the pages shown to draw again, a moment later (after a page change).
    void RefreshVideoDisplays();
    static constexpr int kVideoRefreshDelayMs = 100;

    // --- the frames' side ---------------------------------------------------------------------
    // A new page view of the layout: its links, clicks and keys come to the frame set.
    void WatchPageView(TOVKpage& view);
    // Ends a splitter drag between the children of `parent`.
    void DragFrameSplitter(TOVKFrameNode& parent, std::size_t index, int offset);
    const FrameLayoutOptions& LayoutOptions() const { return m_layout; }
    // The slide timer (tests look at it).
    const QTimer& PreviewTimer() const { return m_previewTimer; }
    std::int32_t PreviewTarget() const { return m_previewTarget; }

    // --- FrameSetLink -------------------------------------------------------------------------
    void ResetView() override;
    bool HasFrameNamed(const std::string& name) const override;

    // --- events ----------------------------------------------------------------------------
    // A link to follow: the frame set, the control it came from (a page view or the frame set)
    // and the link object.
    std::function<void(TOVKCustomFrameSet&, QObject* source, TOVKoggetto* link)> OnDoLink;
    // Before every page change, also to the page already shown (not published).
    std::function<void(TOVKCustomFrameSet&)> OnPageChanging;
    std::function<void(TOVKCustomFrameSet&)> OnPageChanged;
    std::function<void(TOVKCustomFrameSet&, QWidget* control)> OnSelectionChange;
    std::function<void(TOVKCustomFrameSet&, const QStringList& files, TOVKbox* box)> OnDropFile;
    std::function<void(TOVKCustomFrameSet&)> OnFrameSetChanged;
    // A click on a page's text where there is no link (nor a selection being made).
    std::function<void(TOVKCustomFrameSet&)> OnClick;
    // Seams the print and search windows fill: print the current page from a link's source.
    std::function<void(TOVKCustomFrameSet&, QObject* source)> OnPrintCurrentPage;

    void SetReadOnly(bool readOnly) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Build(std::int32_t n);
    void FreeLayout();
    void InstallRoot(std::unique_ptr<TOVKFrameNode> root, bool fromMap);
    void HandleLink(QPointer<QObject> source, TOVKoggetto* link, std::uint64_t generation, bool fromSelf);
    void PreviewTick();
    void FocusAttempt(int attempt, std::uint64_t generation);
    void PageViewClicked(TOVKpage& view);
    bool ShowLinkIn(TOVKFrame& frame, TOVKoggetto* link, std::int32_t anchor, int mode);
    FrameRect ClientArea() const;
    TOVKtesto* PageObject(std::int32_t n) const;

    TOVKset* m_document = nullptr;
    std::unique_ptr<TOVKundoList> m_undo;
    std::unique_ptr<TOVKFrameNode> m_root;
    TOVKFrame* m_rootFrame = nullptr;
    FrameLayoutOptions m_layout;
    std::int32_t m_mainPage = -2;
    bool m_showNested = true;
    bool m_autoJump = true;
    bool m_activePreview = false;
    bool m_saveOnExit = false;
    bool m_wrapper = false;
    bool m_fromMap = false;
    bool m_temporary = false;
    bool m_changeFailed = false;
    bool m_busy = false;
    bool m_walkingHistory = false;
    int m_zoom = 10;
    QPointer<QMenu> m_popupMenu;
    QPointer<QMenu> m_imageMenu, m_zoneMenu;
    QPointer<QWidget> m_current;
    QPointer<TOVKbox> m_clicked;
    QPointer<QObject> m_lastLinkSource;
    std::vector<std::int32_t> m_history;
    QTimer m_previewTimer;
    std::int32_t m_previewTarget = -1;
    // Counts document resets: a link posted before one belongs to a document that is gone.
    std::uint64_t m_generation = 0;
};

} // namespace morvell
