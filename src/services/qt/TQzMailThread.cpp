#include "services/qt/TQzMailThread.h"

namespace morvell {

TQzMailThread* TQzMailThread::Start(std::string from, Handler onDone, QObject* owner, std::string body,
                                    std::string subject, std::string server, std::string to) {
    auto* job = new TQzMailThread;
    job->m_message = {std::move(from), std::move(to), std::move(subject), std::move(body)};
    job->m_server = std::move(server);
    job->WhenDone(owner, [job, onDone = std::move(onDone)] {
        const MailResult result = job->m_result;
        if (onDone) onDone(result);
    });
    job->Begin();
    return job;
}

void TQzMailThread::run() {
    try {
        m_result = SendMail(m_message, m_server, m_limits, &m_stop);
    } catch (const std::exception& e) {
        // Nothing may leave the worker: a failure here is a message that did not go out.
        m_result = {false, e.what()};
    }
}

} // namespace morvell
