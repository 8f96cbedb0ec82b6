#pragma once
// The control of a multimedia object: a sound or a video with its player (buttons, time label,
// track bar, video panel), a Flash movie (Linux has no Flash player: the control shows what
// the movie is and offers it to the desktop's own program), a prototype shown as a small
// standard control, or a data object's icon. In a read-only page the media file is extracted
// to the ebook's private temporary folder and, when the object says so, plays by itself and
// repeats; in an editable page an information label stands in for it.

#include "visual/MediaModel.h"
#include "visual/qt/TMyyVisual.h"

#include <QPixmap>
#include <QPointer>

#include <string>
#include <vector>

class QLabel;
class QSlider;

namespace morvell {

class TMedPanel;
class TMyMediaPlayer;

class TMyyMultimedia : public TMyyVisual {
    Q_OBJECT
public:
    // Form-control metrics of the reader's main window font.
    static constexpr int kEditHeight = 21;
    static constexpr int kListItemHeight = 13;
    static constexpr int kListWidth = 145;
    static constexpr int kIconSize = 18;

    TMyyMultimedia(TOVKoggetto& object, TOVKpage* page);
    ~TMyyMultimedia() override;

    // --- slots --------------------------------------------------------------------------------
    void ApplyObject() override;
    void Restore() override;
    VisualSize SetAvailableWidth(int width) override;
    std::string GetValue() const override;
    void SetValue(const std::string& value) override;
    bool IsHiddenIn(bool readOnly) const override;
    void SetReadOnly(bool readOnly) override;
    bool IsOpaque() const override { return false; }

    // Opens (or, with `playable` false, stops and closes) the player.
    void Prepare(bool playable);
    // Moves the video panel down one pixel and back 10 ms later, which makes a video output
    // that lost its window draw again.
    void RefreshVideoDisplay();

    MediaKind Kind() const { return m_settings.kind; }
    TMyMediaPlayer* Player() const { return m_player; }
    TMedPanel* Panel() const { return m_panel; }
    QLabel* InfoLabel() const { return m_infoLabel; }
    QLabel* TimeLabel() const { return m_timeLabel; }
    QSlider* TrackBar() const { return m_trackBar; }
    QWidget* PrototypeControl() const { return m_proto; }
    const std::string& InfoText() const { return m_infoText; }
    bool StartPending() const { return m_startPending; }
    int PlaysRemaining() const { return m_plays.Remaining(); }
    int Mmode();
    // What the control did, in order ("open", "rect", "grow", "shrink", "play", "close", and
    // "msg N" for each message handled), so the start sequence of each "mmode" can be checked.
    const std::vector<std::string>& Trace() const { return m_trace; }
    // The file the player or the Flash label uses (the extracted copy), "" without one.
    const std::string& MediaPath() const { return m_mediaPath; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AutoJump() const;
    bool InTableCell() const;
    int ReferenceHeight() const;
    void ApplySize(int availableWidth);
    void InnerLayout(int width, int height);
    void DestroyPlayer();
    void DestroyPrototype();
    void MakePrototype(int kind);
    void OpenVideo();
    void StartVideo();
    void PlayNow();
    void Loop(Completion report);
    void DeviceError(int code, const std::string& message);
    void SetDisplayRect();
    void Post(int message, int retries = 0);
    void Handle(int message, int retries);
    void ShowInfo(bool visible);
    void OfferFlash();
    QPixmap IconFor() const;
    void Log(std::string step) { m_trace.push_back(std::move(step)); }

    MediaSettings m_settings;
    bool m_startPending = true;
    int m_mmode = -1;
    QPixmap m_icon;
    TOVKoggetto* m_pictured = nullptr;
    TMyMediaPlayer* m_player = nullptr;
    TMedPanel* m_panel = nullptr;
    QSlider* m_trackBar = nullptr;
    QLabel* m_timeLabel = nullptr;
    std::string m_infoText;
    QLabel* m_infoLabel = nullptr;
    QWidget* m_proto = nullptr;
    int m_protoKind = 0;
    PlayCount m_plays;
    std::string m_mediaPath;
    bool m_fileFound = false;
    bool m_everPrepared = false;
    std::vector<std::string> m_trace;
};

} // namespace morvell
