#include "services/qt/TQzWebThread.h"

#include "platform/Messages.h"

namespace morvell {

TQzWebThread* TQzWebThread::Start(std::string address, std::optional<std::string> body, Handler onDone,
                                  QObject* owner, Handler onFailed) {
    auto* job = new TQzWebThread;
    job->m_request.address = std::move(address);
    job->m_request.body = std::move(body);
    const bool silent = static_cast<bool>(onDone);
    job->WhenDone(owner, [job, silent, onDone = std::move(onDone), onFailed = std::move(onFailed)] {
        // Copied first: a message box below runs events, and the job may be freed meanwhile.
        const WebResult result = job->m_result;
        const std::string address = job->m_request.address;
        if (!silent) Msg().Information(address + " [" + std::to_string(result.status) + "]");
        if (result.Ok()) {
            if (onDone) onDone(result);
        } else if (onFailed) {
            onFailed(result);
        }
    });
    job->Begin();
    return job;
}

void TQzWebThread::run() {
    try {
        m_result = PerformWebRequest(m_request, m_limits, &m_stop);
    } catch (const std::exception& e) {
        // Nothing may leave the worker: an out-of-memory here is a failed request like any other.
        m_result = {kTransferError, e.what()};
    }
}

} // namespace morvell
