#pragma once
// A background web request: a POST of the body when there is one, else a GET, with the fixed
// agent and content type; the answer is read and thrown away. The caller hears of a 2xx answer
// through its completion handler, on the UI thread; a job started without one shows the address
// and the status in an information box instead.

#include "services/qt/TransferThread.h"

#include <functional>
#include <optional>
#include <string>

namespace morvell {

class TQzWebThread : public TransferThread {
    Q_OBJECT
public:
    using Handler = std::function<void(const WebResult&)>;

    // Starts the job and returns at once; the job frees itself. `onDone` runs after a 2xx
    // answer, `onFailed` after anything else (neither when `owner` is gone by then).
    static TQzWebThread* Start(std::string address, std::optional<std::string> body, Handler onDone,
                               QObject* owner, Handler onFailed = {});

protected:
    void run() override;

private:
    TQzWebThread() = default;
    WebRequest m_request;
    WebResult m_result;
};

} // namespace morvell
