// The media engine through the "media" module (Qt Multimedia and the sound libraries behind it),
// loaded when the first media player is made.
#include "modules/MediaTable.h"

namespace morvell {

namespace {

// Stands in for an engine that could not be loaded: every file is one it has no player for, and
// the error says why.
class UnavailableMediaBackend final : public MediaBackend {
public:
    explicit UnavailableMediaBackend(std::string why) : m_why(QString::fromStdString(why)) {}

    void SetFile(const QString& path) override { m_file = path; }
    QString File() const override { return m_file; }
    void Play() override {
        m_error = kFormatError;
        if (OnError) OnError(m_error, m_why);
    }
    void Pause() override {}
    void Stop() override {}
    void SetPosition(qint64) override {}
    qint64 Position() const override { return 0; }
    qint64 Duration() const override { return 0; }
    State PlaybackState() const override { return State::Stopped; }
    bool AtEnd() const override { return false; }
    int Error() const override { return m_error; }
    QString ErrorString() const override { return m_error == kNoError ? QString() : m_why; }
    void SetVideoDisplay(QWidget*, const QRect&) override {}
    void SetVideoRect(const QRect&) override {}
    bool HasVideo() const override { return false; }

private:
    QString m_why;
    QString m_file;
    int m_error = kNoError;
};

} // namespace

std::unique_ptr<MediaBackend> NewMediaBackend() {
    std::string error;
    if (const auto* media = LoadModule<modules::MediaTable>(modules::kMedia, error)) return media->newBackend();
    return std::make_unique<UnavailableMediaBackend>(error);
}

} // namespace morvell
