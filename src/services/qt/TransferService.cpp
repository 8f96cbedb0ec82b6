/*
 * Turns each send request into a self-freeing background job, a web request or a mail, owned by
 * this service. The job's result becomes a true or false for the caller's Done handler and, on
 * failure, a status-bar message that starts with a text naming what failed. Mail settings are read
 * from the options on every send, and the user is asked first when no sender address is stored.
 */
#include "services/qt/TransferService.h"

#include "platform/CodePage.h"
#include "platform/Options.h"
#include "services/CartTexts.h"
#include "services/TransferTexts.h"
#include "services/qt/TFemail.h"
#include "services/qt/TQzMailThread.h"
#include "services/qt/TQzWebThread.h"
#include "services/qt/TransferThread.h"

#include <QWidget>

namespace morvell {

namespace tt = transfertext;

TransferService::TransferService(QObject* parent) : QObject(parent) {
    setObjectName("TransferService");
    // Default asker: the mail settings dialog, parented to the service's parent when that is a
    // widget and to nothing otherwise.
    AskMailSettings = [this] { return TFemail::Ask(qobject_cast<QWidget*>(this->parent())); };
}

// Stops and waits for every job in the shared registry, not only the ones this service started.
TransferService::~TransferService() { TransferThread::StopAll(); }

void TransferService::Tell(const std::string& text) {
    if (ShowStatus) ShowStatus(QString::fromStdString(text));
}

void TransferService::SendFormPost(const std::string& url, std::string body, Done done) {
    // url is captured by value because the failure handler runs after this call has returned.
    auto failed = [this, url, done](const WebResult& result) {
        Tell(tt::kFormNotPosted + url + " (" + result.statusText + ")");
        if (done) done(false);
    };
    // Passing a success handler makes the job silent, so no information box shows the address and
    // status.
    TQzWebThread::Start(
        url, std::move(body),
        [done](const WebResult&) {
            if (done) done(true);
        },
        this, failed);
}

void TransferService::SendFormMail(const std::string& to, const std::string& subject, const std::string& body,
                                   Done done) {
    Mail(to, subject, body, tt::kFormNotMailed, std::move(done));
}

void TransferService::SendOrder(const CartSend& target, const std::string& order, const std::string& charSet,
                                Done done) {
    switch (target.method) {
    case CartSend::Method::Mail:
        // The subject is our own text and the ebook's file name, already UTF-8; the order is
        // ebook text and typed text in the ebook's code page.
        Mail(target.to, target.subject, CodePage::ToUtf8(order, charSet), tt::kOrderNotSentStatus, std::move(done));
        return;
    case CartSend::Method::Post:
        TQzWebThread::Start(
            carttext::kHttpPrefix + target.to, order, [done](const WebResult&) { done(true); }, this,
            [this, done](const WebResult& result) {
                Tell(tt::kOrderNotSentStatus + result.statusText);
                done(false);
            });
        return;
    case CartSend::Method::None:
        break;
    }
    // A target with no method sends nothing and reports failure at once, before this call returns.
    done(false);
}

void TransferService::Mail(const std::string& to, const std::string& subject, const std::string& body,
                           const char* failurePrefix, Done done) {
    // The dialog's answer is not checked; the address is simply read again, so a cancelled dialog
    // leaves an empty sender.
    if (options::ReadOption(tt::kOptEmail).empty() && AskMailSettings) AskMailSettings();
    const std::string from = options::ReadOption(tt::kOptEmail);
    const std::string server = options::ReadOption(tt::kOptSmtp);
    // Copied into a string so the completion handler keeps its own text after this call returns.
    const std::string prefix = failurePrefix;
    TQzMailThread::Start(
        from,
        [this, prefix, done](const MailResult& result) {
            // Only failures reach the status bar; a delivered message is reported to done alone.
            if (!result.delivered) Tell(prefix + result.statusText);
            if (done) done(result.delivered);
        },
        this, body, subject, server, to);
}

} // namespace morvell
