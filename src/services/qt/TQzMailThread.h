#pragma once
// A background e-mail: one message from the sender to one recipient through the SMTP server.
// The completion handler runs on the UI thread whether the message went out or not; the
// result says which.

#include "services/qt/TransferThread.h"

#include <functional>
#include <string>

namespace morvell {

class TQzMailThread : public TransferThread {
    Q_OBJECT
public:
    using Handler = std::function<void(const MailResult&)>;

    // Starts the job and returns at once; the job frees itself. `onDone` is not called when
    // `owner` is gone by then.
    static TQzMailThread* Start(std::string from, Handler onDone, QObject* owner, std::string body,
                                std::string subject, std::string server, std::string to);

protected:
    void run() override;

private:
    TQzMailThread() = default;
    MailMessage m_message;
    std::string m_server;
    MailResult m_result;
};

} // namespace morvell
