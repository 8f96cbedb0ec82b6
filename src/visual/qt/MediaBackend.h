#pragma once
// What the media player asks of the engine that plays its files: Qt Multimedia (GStreamer behind
// it) in QtMediaBackend. The reader loads that engine with its first player, as a module (see
// platform/LazyModule.h): Qt Multimedia and the sound libraries behind it are not needed to start.

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QWidget;

namespace morvell {

class MediaBackend {
public:
    enum class State { Stopped, Playing, Paused };
    // Error numbers, those of Qt Multimedia's player.
    static constexpr int kNoError = 0;
    static constexpr int kResourceError = 1;
    static constexpr int kFormatError = 2;
    static constexpr int kAccessDeniedError = 4;

    virtual ~MediaBackend() = default;

    // The file played; "" for none.
    virtual void SetFile(const QString& path) = 0;
    virtual QString File() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SetPosition(qint64 milliseconds) = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;
    virtual State PlaybackState() const = 0;
    virtual bool AtEnd() const = 0;
    virtual int Error() const = 0;
    virtual QString ErrorString() const = 0;
    // The video is shown in a child of `display` covering `rect`, made on first use; a null
    // display takes it away.
    virtual void SetVideoDisplay(QWidget* display, const QRect& rect) = 0;
    virtual void SetVideoRect(const QRect& rect) = 0;
    virtual bool HasVideo() const = 0;

    // The file played to its end; an error of the engine.
    std::function<void()> OnEndOfMedia;
    std::function<void(int error, const QString& message)> OnError;
};

// A new engine. When none can be had, one that answers every file with a format error that says
// why (the player reports it as "no player for the type").
std::unique_ptr<MediaBackend> NewMediaBackend();
// The Qt Multimedia engine itself.
std::unique_ptr<MediaBackend> NewQtMediaBackend();

} // namespace morvell
