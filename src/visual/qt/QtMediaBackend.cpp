// The media engine: Qt Multimedia's player with an audio output and, when the page has a display
// panel, a video widget in it. Built into the reader's media module as well as into the programs
// that link it directly (ovktool, the tests).
#include "visual/qt/MediaBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoWidget>

namespace morvell {

namespace {

static_assert(MediaBackend::kNoError == QMediaPlayer::NoError);
static_assert(MediaBackend::kResourceError == QMediaPlayer::ResourceError);
static_assert(MediaBackend::kFormatError == QMediaPlayer::FormatError);
static_assert(MediaBackend::kAccessDeniedError == QMediaPlayer::AccessDeniedError);

class QtMediaBackend final : public MediaBackend {
public:
    QtMediaBackend() {
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia && OnEndOfMedia) OnEndOfMedia();
                         });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error error, const QString& message) {
                             if (OnError) OnError(int(error), message);
                         });
    }
    ~QtMediaBackend() override {
        OnEndOfMedia = nullptr;
        OnError = nullptr;
        m_player.stop();
        SetVideoDisplay(nullptr, {});
    }

    void SetFile(const QString& path) override {
        const QUrl url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
        if (m_player.source() != url) m_player.setSource(url);
    }
    QString File() const override { return m_player.source().toLocalFile(); }
    void Play() override { m_player.play(); }
    void Pause() override { m_player.pause(); }
    void Stop() override { m_player.stop(); }
    void SetPosition(qint64 milliseconds) override { m_player.setPosition(milliseconds); }
    qint64 Position() const override { return m_player.position(); }
    qint64 Duration() const override { return m_player.duration(); }
    State PlaybackState() const override {
        switch (m_player.playbackState()) {
        case QMediaPlayer::PlayingState:
            return State::Playing;
        case QMediaPlayer::PausedState:
            return State::Paused;
        case QMediaPlayer::StoppedState:
            break;
        }
        return State::Stopped;
    }
    bool AtEnd() const override { return m_player.mediaStatus() == QMediaPlayer::EndOfMedia; }
    int Error() const override { return int(m_player.error()); }
    QString ErrorString() const override { return m_player.errorString(); }

    void SetVideoDisplay(QWidget* display, const QRect& rect) override {
        if (m_video && m_video->parentWidget() == display) return;
        if (m_video) {
            m_player.setVideoOutput(static_cast<QObject*>(nullptr));
            delete m_video.data();
        }
        if (!display) return;
        m_video = new QVideoWidget(display);
        m_video->setGeometry(rect.isValid() ? rect : display->rect());
        m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_video->show();
        m_player.setVideoOutput(m_video.data());
    }
    void SetVideoRect(const QRect& rect) override {
        if (m_video) m_video->setGeometry(rect);
    }
    bool HasVideo() const override { return m_video != nullptr; }

private:
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QPointer<QVideoWidget> m_video;
};

} // namespace

std::unique_ptr<MediaBackend> NewQtMediaBackend() { return std::make_unique<QtMediaBackend>(); }

// Where this file is linked, the engine is at hand; the reader links a function of the same name
// that loads the media module instead.
std::unique_ptr<MediaBackend> NewMediaBackend() { return NewQtMediaBackend(); }

} // namespace morvell
