#include "services/qt/TVosk3Comm.h"

#include "platform/PlatformTexts.h"
#include "services/TransferTexts.h"

#include <QEventLoop>

#include <thread>

namespace morvell {

namespace tt = transfertext;

TVosk3Comm::TVosk3Comm(QObject* parent)
    : QObject(parent), m_progress(std::make_shared<DownloadProgress>()),
      m_statusText(QString::fromUtf8(tt::kErrorUnknown)) {
    setObjectName("Vosk3Comm");
}

// A download runs inside Download's own event loop, which joins its worker before returning,
// so no worker can outlive the fetcher.
TVosk3Comm::~TVosk3Comm() = default;

DownloadSettings TVosk3Comm::Settings(bool crawler) const {
    DownloadSettings settings = Limits;
    settings.userAgent = crawler ? texts::kMorvellAgent : tt::kPlainAgent;
    settings.proxy = Proxy.toStdString();
    settings.noCache = NoCache;
    return settings;
}

int TVosk3Comm::Download(const QString& address, const QString& target, bool crawler) {
    if (m_busy) {
        // Refused without touching the running transfer's state.
        return kDownloadError;
    }
    m_busy = true;
    m_progress = std::make_shared<DownloadProgress>();
    struct Shared {
        std::shared_ptr<DownloadProgress> progress;
        DownloadResult result;
    };
    auto shared = std::make_shared<Shared>();
    shared->progress = m_progress;
    QEventLoop loop;
    std::thread worker(
        [shared, &loop, a = address.toStdString(), t = target.toStdString(), settings = Settings(crawler)]() {
            try {
                shared->result = DownloadToFile(a, t, settings, *shared->progress);
            } catch (const std::exception& e) {
                shared->result = {kDownloadError, e.what()};
            }
            // The loop outlives the worker: it is joined below, after the loop has ended.
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
    loop.exec();
    worker.join();
    m_busy = false;
    // What the transfer really ended with: a stop that came after the last byte changes nothing.
    m_status = shared->result.status;
    m_statusText = QString::fromStdString(shared->result.statusText);
    return m_status;
}

void TVosk3Comm::Stop() {
    if (!m_busy) return;
    m_progress->stop = true;
    m_status = kDownloadStopped;
    m_statusText = QString::fromUtf8(texts::kStoppedByUser);
}

bool TVosk3Comm::Stopped() const { return m_progress->stop; }

long long TVosk3Comm::Expected() const { return m_progress->expected; }

long long TVosk3Comm::Received() const { return m_progress->received; }

QString TVosk3Comm::ReceivedText(long long received) {
    return QString::number(received) + QString::fromUtf8(tt::kReceivedBytes);
}

} // namespace morvell
