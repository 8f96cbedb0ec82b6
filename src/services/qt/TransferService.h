#pragma once
// What the reader's windows call to send something in the background: a form posted to a web
// address, a form or an order mailed through the user's SMTP server. Each call returns at once;
// the answer comes later on the UI thread. A send that fails is never silent: the status bar
// says it did not go out (the page itself is told nothing).

#include "services/Cart.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace morvell {

class TransferService : public QObject {
    Q_OBJECT
public:
    // Made as a child of the main window; when it goes, jobs still running are stopped and
    // waited for.
    explicit TransferService(QObject* parent = nullptr);
    ~TransferService() override;

    // Told true when the transfer went out (a 2xx answer, a message the server accepted).
    using Done = std::function<void(bool sent)>;

    // Posts `body` (the encoded form) to `url` (http:// or https://).
    void SendFormPost(const std::string& url, std::string body, Done done = {});
    // Mails a form from the user's address ("email1") through the user's server ("smtp1"),
    // asking for both first when the address is not set. Subject and body are UTF-8.
    void SendFormMail(const std::string& to, const std::string& subject, const std::string& body,
                      Done done = {});
    // Sends a cart order where the cart's target says: mailed with the target's subject, or
    // posted to "http://" + the target's address. The order is in the ebook's code page
    // `charSet`; a mail carries it as UTF-8, a post as it is. The subject is UTF-8.
    void SendOrder(const CartSend& target, const std::string& order, const std::string& charSet, Done done);

    // Where failures are told (the main window's status bar).
    std::function<void(const QString&)> ShowStatus;
    // Asks for the SMTP server and the user's address; true when the user confirmed.
    std::function<bool()> AskMailSettings;

private:
    void Mail(const std::string& to, const std::string& subject, const std::string& body,
              const char* failurePrefix, Done done);
    void Tell(const std::string& text);
};

} // namespace morvell
