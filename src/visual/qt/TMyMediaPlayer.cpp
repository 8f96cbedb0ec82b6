/*
 * Wraps a media engine from NewMediaBackend behind a seven-button bar and keeps a time label and a
 * track bar in step with it. Open hands the file name to the engine, places the video output in
 * the display panel and, when the time label is visible, starts a refresh timer whose ticks call
 * UpdateDisplay; Play opens on demand and Close stops the engine and clears the file. Completion
 * reports go out through Report, which fires OnNotify at most once per raised Notify flag. Engine
 * errors become device codes through DeviceCodeOf before reaching OnDeviceError.
 */
#include "visual/qt/TMyMediaPlayer.h"

#include "controls/TQzTimer.h"
#include "platform/Messages.h"
#include "visual/MediaTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QTime>
#include <QToolButton>

#include <cmath>

namespace morvell {

namespace {

// Indexes into m_buttons; the order must match the icons and names arrays in the constructor,
// whose loop pairs them by position.
enum Buttons { kPlay, kPause, kStop, kNext, kPrevious, kStep, kBack };
// How far the step and back buttons move.
constexpr qint64 kStepMs = 1000;

} // namespace

TMedPanel::TMedPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

// Format and access-denied errors map straight to the two named device codes, while resource
// errors are sorted by words in the engine's message. Anything unmatched becomes 256 plus the
// engine number, so a resource error whose message has none of the words gives 257.
int DeviceCodeOf(int qtError, const QString& message) {
    switch (qtError) {
    case MediaBackend::kFormatError:
        return kDeviceNoPlayer;
    case MediaBackend::kAccessDeniedError:
        return kDeviceFileInUse;
    case MediaBackend::kResourceError:
        // GStreamer reports a type it has no demuxer or decoder for as a resource error; those
        // are the files no player is registered for.
        if (message.contains(QLatin1String("determine type"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("plug-in"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("plugin"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("decoder"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("not supported"), Qt::CaseInsensitive))
            return kDeviceNoPlayer;
        // Checked only after the no-player words, so a message naming both a decoder and a busy
        // device counts as no player.
        if (message.contains(QLatin1String("busy"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("in use"), Qt::CaseInsensitive))
            return kDeviceFileInUse;
        break;
    default:
        break;
    }
    return 256 + qtError;
}

// Builds the bar at the fixed kWidth by kHeight, each button a seventh of the width (198 / 7 = 28
// pixels, 2 left over), and wires the engine's end and error callbacks into the completion and
// device-error paths.
TMyMediaPlayer::TMyMediaPlayer(QWidget* parent)
    : QWidget(parent), m_player(NewMediaBackend()) {
    resize(kWidth, kHeight);
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QStyle::StandardPixmap icons[7] = {QStyle::SP_MediaPlay,         QStyle::SP_MediaPause,
                                             QStyle::SP_MediaStop,         QStyle::SP_MediaSkipForward,
                                             QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekForward,
                                             QStyle::SP_MediaSeekBackward};
    const char* names[7] = {"ButtonPlay", "ButtonPause", "ButtonStop", "ButtonNext",
                            "ButtonPrevious", "ButtonStep", "ButtonBack"};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(names[i]));
        b->setIcon(style()->standardIcon(icons[i]));
        b->setAutoRaise(true);
        b->setFixedSize(kWidth / 7, kHeight);
        // The filter lets a left release on any button emit mouseUp too, since the button takes
        // the release itself and the player never sees it.
        b->installEventFilter(this);
        row->addWidget(b);
        m_buttons[i] = b;
    }
    connect(m_buttons[kPlay], &QToolButton::clicked, this, [this] {
        // Only the play button raises Notify, so a click asks for one completion report: success
        // at end of media, aborted on a stop, or failure on an error.
        Notify = true;
        Play();
    });
    connect(m_buttons[kPause], &QToolButton::clicked, this, [this] {
        Pause();
        // The timer is restarted so the display catches the paused position; RefreshTick then
        // stops it again because the mode is no longer Playing.
        if (m_refresh) m_refresh->Start();
        UpdateDisplay();
    });
    connect(m_buttons[kStop], &QToolButton::clicked, this, [this] { Stop(); });
    connect(m_buttons[kNext], &QToolButton::clicked, this, [this] { Seek(Length()); });
    connect(m_buttons[kPrevious], &QToolButton::clicked, this, [this] { Seek(StartPosition()); });
    connect(m_buttons[kStep], &QToolButton::clicked, this, [this] { Seek(Position() + kStepMs); });
    // Back never seeks below zero; Seek itself clamps the upper end to Length.
    connect(m_buttons[kBack], &QToolButton::clicked, this, [this] { Seek(std::max<qint64>(0, Position() - kStepMs)); });

    // Reports success only if a Notify is pending; Report ignores it otherwise.
    m_player->OnEndOfMedia = [this] {
        UpdateDisplay();
        Report(Completion::Successful);
    };
    m_player->OnError = [this](int error, const QString& message) { BackendError(error, message); };
}

// Callbacks are cleared and the refresh timer dropped before the engine stops, so the stop cannot
// call back into a half-destroyed player or its owner.
TMyMediaPlayer::~TMyMediaPlayer() {
    OnNotify = nullptr;
    OnDeviceError = nullptr;
    m_refresh.reset();
    if (m_player) {
        m_player->OnEndOfMedia = nullptr;
        m_player->OnError = nullptr;
        m_player->Stop();
    }
}

QToolButton* TMyMediaPlayer::Button(int index) const { return index >= 0 && index < 7 ? m_buttons[index] : nullptr; }

// An open file is closed on change; the new name reaches the engine only at the next Open.
void TMyMediaPlayer::SetFileName(const QString& path) {
    if (path == m_fileName) return;
    m_fileName = path;
    if (m_open) Close();
}

// The video widget is made only when a display panel is set and none exists yet, so repeated opens
// reuse it.
void TMyMediaPlayer::EnsureOutput() {
    if (m_display && !m_player->HasVideo()) m_player->SetVideoDisplay(m_display, m_displayRect);
}

// Any existing video widget is removed at once; EnsureOutput makes one in the new panel at the
// next Open.
void TMyMediaPlayer::SetDisplay(QWidget* panel) {
    if (panel == m_display) return;
    m_player->SetVideoDisplay(nullptr, {});
    m_display = panel;
}

void TMyMediaPlayer::SetDisplayRect(const QRect& rect) {
    m_displayRect = rect;
    m_player->SetVideoRect(rect);
}

// The old bar is disconnected before the switch, because ConnectTrackBar only acts on the current
// m_trackBar.
void TMyMediaPlayer::SetTrackBar(QSlider* trackBar) {
    ConnectTrackBar(false);
    m_trackBar = trackBar;
}

// m_trackConnected keeps connect and disconnect paired, so asking for the same state twice never
// doubles the link.
void TMyMediaPlayer::ConnectTrackBar(bool on) {
    if (!m_trackBar || on == m_trackConnected) return;
    if (on)
        connect(m_trackBar, &QSlider::valueChanged, this, &TMyMediaPlayer::TrackBarChanged);
    else
        disconnect(m_trackBar, &QSlider::valueChanged, this, &TMyMediaPlayer::TrackBarChanged);
    m_trackConnected = on;
}

// Clears the last error first, since Play gives up whenever m_errorCode is nonzero. An empty name
// fails at once; "No file" matches none of the DeviceCodeOf words, so the code is 257.
void TMyMediaPlayer::Open() {
    m_errorCode = 0;
    m_errorMessage.clear();
    if (m_fileName.isEmpty()) {
        BackendError(MediaBackend::kResourceError, QStringLiteral("No file"));
        return;
    }
    EnsureOutput();
    m_player->SetFile(m_fileName);
    m_open = true;
    m_played = false;
    // The refresh timer and the track bar link exist only when a visible time label is set.
    if (m_timeLabel && m_timeLabel->isVisible()) {
        m_refresh = SharedQz100Timer().NewTimer(kRefreshMs, [this](TQzSingleTimer&) { RefreshTick(); });
        // An existing track bar position is honoured: on a 0..100 bar at 25 with a 40000 ms
        // length, playback starts at 10000 ms.
        if (m_trackBar && m_trackBar->maximum() > m_trackBar->minimum()) {
            const double fraction =
                double(m_trackBar->value() - m_trackBar->minimum()) / (m_trackBar->maximum() - m_trackBar->minimum());
            m_player->SetPosition(qint64(fraction * double(Length())));
        } else {
            m_player->SetPosition(StartPosition());
        }
        ConnectTrackBar(true);
    }
    UpdateDisplay();
}

void TMyMediaPlayer::Close() {
    // The timer goes first, so no tick runs against a file being cleared.
    m_refresh.reset();
    UpdateDisplay();
    if (m_player->PlaybackState() != MediaBackend::State::Stopped) {
        // A close is no completion of the command that asked for a report.
        const bool notify = Notify;
        // Notify is restored after the engine stop, so a report still pending survives the close.
        Notify = false;
        m_player->Stop();
        Notify = notify;
    }
    m_player->SetFile(QString());
    m_open = false;
    m_played = false;
}

void TMyMediaPlayer::Play() {
    if (!m_open) Open();
    // An open that failed at once leaves m_errorCode set and nothing plays; errors the engine
    // finds later arrive through OnError instead.
    if (m_errorCode != 0) return;
    if (m_refresh) m_refresh->Start();
    UpdateDisplay();
    ++m_playsStarted;
    m_played = true;
    m_player->Play();
    // An error already known right after play is also written to the messages, besides the OnError
    // path.
    if (m_player->Error() != MediaBackend::kNoError)
        Msg().Error(mediatext::kAfterPlay + m_player->ErrorString().toStdString());
}

void TMyMediaPlayer::Pause() {
    if (m_open) m_player->Pause();
}

void TMyMediaPlayer::Stop() {
    if (m_refresh) m_refresh->Stop();
    // Read before stopping, so Aborted is reported only when something was playing or paused.
    const bool wasRunning = m_player->PlaybackState() != MediaBackend::State::Stopped;
    m_player->Stop();
    UpdateDisplay();
    m_player->SetPosition(StartPosition());
    if (wasRunning) Report(Completion::Aborted);
}

void TMyMediaPlayer::Seek(qint64 milliseconds) {
    if (!m_open) return;
    // Clamped to 0..Length, a negative or unknown length counting as 0.
    m_player->SetPosition(std::clamp<qint64>(milliseconds, 0, std::max<qint64>(0, Length())));
    UpdateDisplay();
}

TMyMediaPlayer::Mode TMyMediaPlayer::GetMode() const {
    if (!m_open) return Mode::NotReady;
    switch (m_player->PlaybackState()) {
    case MediaBackend::State::Playing:
        return Mode::Playing;
    case MediaBackend::State::Paused:
        return Mode::Paused;
    case MediaBackend::State::Stopped:
        break;
    }
    // A stopped engine reads Open until Play has run on this file and Stopped after; Open and
    // Close reset m_played.
    return m_played ? Mode::Stopped : Mode::Open;
}

qint64 TMyMediaPlayer::Position() const { return m_player->Position(); }
qint64 TMyMediaPlayer::Length() const { return m_player->Duration(); }

void TMyMediaPlayer::Report(Completion report) {
    if (!Notify) return;
    // Cleared before calling out, so a handler that sets Notify again asks for a fresh report.
    Notify = false;
    if (OnNotify) OnNotify(report);
}

void TMyMediaPlayer::BackendError(int error, const QString& message) {
    // Code and message are stored before reporting, so both handlers can read ErrorCode and
    // ErrorMessage.
    m_errorCode = DeviceCodeOf(error, message);
    m_errorMessage = message.toStdString();
    Report(Completion::Failure);
    if (OnDeviceError) OnDeviceError(m_errorCode, m_errorMessage);
}

void TMyMediaPlayer::UpdateDisplay() {
    const Mode mode = GetMode();
    // Leaves label and bar untouched when no file is open or playback stopped after playing.
    if (mode != Mode::Playing && mode != Mode::Seeking && mode != Mode::Paused && mode != Mode::Open) return;
    const qint64 position = Position();
    if (m_timeLabel) {
        // Capped just under a day, since QTime wraps at midnight and addMSecs takes an int.
        const QTime time = QTime(0, 0).addMSecs(int(std::min<qint64>(position, 86399999)));
        m_timeLabel->setText(time.toString(QStringLiteral("H:mm:ss")));
        m_timeLabel->adjustSize();
    }
    if (m_trackBar) {
        const qint64 span = Length() - StartPosition();
        if (span > 0) {
            ConnectTrackBar(false);
            const int range = m_trackBar->maximum() - m_trackBar->minimum();
            // At 30000 ms of a 120000 ms file on a bar of range 100 this gives lround(0.25 * 100)
            // = 25. The link is cut around the write so it never seeks back.
            m_trackBar->setValue(int(std::lround(double(position) / double(span) * range)));
            // Relinked only while a refresh timer exists, matching Open, which connects the bar
            // only then.
            ConnectTrackBar(m_refresh != nullptr);
        }
    }
}

void TMyMediaPlayer::RefreshTick() {
    if (!m_refresh) return;
    // The timer is restarted only while playing, so ticks cease by themselves once playback pauses
    // or ends.
    m_refresh->Stop();
    UpdateDisplay();
    if (GetMode() == Mode::Playing || GetMode() == Mode::Seeking) m_refresh->Start();
}

void TMyMediaPlayer::TrackBarChanged(int value) {
    // User moves during playback are ignored; otherwise the bar fraction maps onto the length as
    // in Open.
    if (GetMode() == Mode::Playing || !m_trackBar) return;
    const int range = m_trackBar->maximum() - m_trackBar->minimum();
    if (range <= 0) return;
    m_player->SetPosition(qint64(double(value - m_trackBar->minimum()) / range * double(Length())));
    UpdateDisplay();
}

void TMyMediaPlayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit mouseUp();
    QWidget::mouseReleaseEvent(event);
}

bool TMyMediaPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit mouseUp();
    // The base filter returns false, so the event is never consumed and the buttons still get
    // their clicks.
    return QWidget::eventFilter(watched, event);
}

} // namespace morvell
