#pragma once
// The media player of a multimedia control: the media engine (MediaBackend) behind a button bar
// (play, pause, stop, next, previous, step, back), a time label and a position track bar it
// keeps up to date from a 200 ms client of the shared timer, and a video output placed in a
// display panel (TMedPanel). It speaks in the terms the control thinks in: open and close a
// file, a mode, completion reports for the command that asked for one (the notify flag) and
// device error codes.

#include "visual/MediaModel.h"
#include "visual/qt/MediaBackend.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;

namespace morvell {

class TQzSingleTimer;

// A plain panel the video is shown in.
class TMedPanel : public QWidget {
    Q_OBJECT
public:
    explicit TMedPanel(QWidget* parent = nullptr);
};

class TMyMediaPlayer : public QWidget {
    Q_OBJECT
public:
    enum class Mode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };
    static constexpr int kWidth = 198;
    static constexpr int kHeight = 30;
    static constexpr int kRefreshMs = 200;

    explicit TMyMediaPlayer(QWidget* parent = nullptr);
    ~TMyMediaPlayer() override;

    void SetFileName(const QString& path);
    const QString& FileName() const { return m_fileName; }
    // The panel the video is drawn in; the output is made in it on first use.
    void SetDisplay(QWidget* panel);
    QWidget* Display() const { return m_display; }
    void SetDisplayRect(const QRect& rect);
    QRect DisplayRect() const { return m_displayRect; }
    void SetTimeLabel(QLabel* label) { m_timeLabel = label; }
    void SetTrackBar(QSlider* trackBar);
    QLabel* TimeLabel() const { return m_timeLabel; }
    QSlider* TrackBar() const { return m_trackBar; }

    // Opens the file (shareable, then exclusive: both are the same to Qt's player). A file
    // that cannot be opened reports a device error, now or when the backend finds out.
    void Open();
    void Close();
    void Play();
    void Pause();
    void Stop();
    void Seek(qint64 milliseconds);
    Mode GetMode() const;
    qint64 Position() const;
    qint64 Length() const;
    qint64 StartPosition() const { return 0; }
    int PlaysStarted() const { return m_playsStarted; }

    // The next command reports its completion through OnNotify while this is set; a report
    // clears it.
    bool Notify = false;
    // Commands never block the page; the flag is kept for the control's bookkeeping.
    bool Wait = false;
    std::function<void(Completion report)> OnNotify;
    // A device error: its code (263 no player for the type, 265 the file is in use, else the
    // backend's own) and message.
    std::function<void(int code, const std::string& message)> OnDeviceError;
    int ErrorCode() const { return m_errorCode; }
    const std::string& ErrorMessage() const { return m_errorMessage; }

    MediaBackend* Backend() const { return m_player.get(); }
    QToolButton* Button(int index) const;

signals:
    // A left-button release on the player or its button bar.
    void mouseUp();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateDisplay();
    void RefreshTick();
    void TrackBarChanged(int value);
    void ConnectTrackBar(bool on);
    void Report(Completion report);
    void BackendError(int error, const QString& message);
    void EnsureOutput();

    std::unique_ptr<MediaBackend> m_player;
    QPointer<QWidget> m_display;
    QRect m_displayRect;
    QPointer<QLabel> m_timeLabel;
    QPointer<QSlider> m_trackBar;
    QToolButton* m_buttons[7] = {};
    std::unique_ptr<TQzSingleTimer> m_refresh;
    QString m_fileName;
    bool m_open = false;
    bool m_played = false;
    bool m_trackConnected = false;
    int m_playsStarted = 0;
    int m_errorCode = 0;
    std::string m_errorMessage;
};

// The device code of a backend error: an unknown or unsupported type is 263, a file another
// program holds is 265, anything else 256 + the backend's error number.
int DeviceCodeOf(int qtError, const QString& message);

} // namespace morvell
