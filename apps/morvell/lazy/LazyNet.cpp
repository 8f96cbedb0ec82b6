// The reader's downloads, web requests and mail, through the "net" module (libcurl), loaded on
// first use.
#include "modules/ModuleTables.h"

namespace morvell {

namespace {

// Gives null when the net module cannot be loaded, and then `error` holds the loader's reason;
// each caller below turns that reason into the status text of an otherwise default result.
const modules::NetTable* Net(std::string& error) { return LoadModule<modules::NetTable>(modules::kNet, error); }

} // namespace

// Without the module no transfer is tried: the caller gets a default DownloadResult whose
// statusText names why the module did not load, and `progress` is left untouched.
DownloadResult DownloadToFile(const std::string& address, const std::string& target,
                              const DownloadSettings& settings, DownloadProgress& progress) {
    std::string error;
    if (const auto* net = Net(error)) return net->downloadToFile(address, target, settings, progress);
    DownloadResult result;
    result.statusText = error;
    return result;
}

// Same fallback as DownloadToFile; `stop` is handed to the module as it is.
WebResult PerformWebRequest(const WebRequest& request, const TransferLimits& limits,
                            const std::atomic<bool>* stop) {
    std::string error;
    if (const auto* net = Net(error)) return net->performWebRequest(request, limits, stop);
    WebResult result;
    result.statusText = error;
    return result;
}

// Same fallback: a MailResult with only the loader's error in statusText.
MailResult SendMail(const MailMessage& message, std::string_view server, const TransferLimits& limits,
                    const std::atomic<bool>* stop) {
    std::string error;
    if (const auto* net = Net(error)) return net->sendMail(message, server, limits, stop);
    MailResult result;
    result.statusText = error;
    return result;
}

} // namespace morvell
