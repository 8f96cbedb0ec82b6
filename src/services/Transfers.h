#pragma once
// The background transfers, without any thread of their own: an HTTP request whose answer is
// read and thrown away (form posts, cart orders), and one e-mail through an SMTP server. Both
// run through libcurl on whatever thread calls them; the reader calls them on worker threads.
//
// Every transfer is bounded: a server that does not connect, stops sending, redirects for ever
// or sends without end is cut off after the limits below, and a stop flag set by another
// thread ends the transfer within about a second.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace morvell {

struct TransferLimits {
    long connectSeconds = 30;
    // A server that sends or takes less than one byte a second for this long has stopped.
    long stallSeconds = 30;
    long totalSeconds = 120;
    long maxRedirects = 5;
    // Nobody reads the answer of a web job; past this much it is not worth waiting for.
    long long maxAnswerBytes = 1024 * 1024;
};

struct WebRequest {
    std::string address;             // http:// or https://
    std::optional<std::string> body; // a POST of these bytes, else a GET
    std::string userAgent;           // "" for the fixed web agent
    std::string contentType;         // "" for the fixed content type
};

inline constexpr int kTransferStopped = 0;
inline constexpr int kTransferError = -6;

struct WebResult {
    int status = kTransferError; // the HTTP status; 0 stopped; -6 no answer
    std::string statusText;      // why it failed; "" after a 2xx answer
    bool Ok() const { return status >= 200 && status < 300; }
};

// Runs the request and returns the answer's status. `stop` may be null.
WebResult PerformWebRequest(const WebRequest& request, const TransferLimits& limits,
                            const std::atomic<bool>* stop = nullptr);

// ---- e-mail ------------------------------------------------------------------------------

struct MailMessage {
    std::string from;    // the sender's address
    std::string to;      // one recipient
    std::string subject; // UTF-8
    std::string body;    // UTF-8, lines ended by CR LF, LF or CR
};

struct MailResult {
    bool delivered = false; // the server accepted the message
    std::string statusText; // why not
};

// A bare address ("a.b@host") from ebook or user text: surrounding blanks and a "?..." query
// of a mailto address are cut; nullopt when what is left is no single address (a second
// address after "," or ";", CR, LF or other control bytes, blanks, angle brackets or quotes, no
// "@" with text on both sides). Nothing a server would read as another header or recipient
// gets through.
std::optional<std::string> CleanMailAddress(std::string_view text);

// Header text from ebook or user text: CR, LF and other control bytes become blanks, so the
// text can never end its header line and start another.
std::string CleanHeaderText(std::string_view text);

// The SMTP address of a server name as the user typed it ("mail.example.org",
// "mail.example.org:2525", "smtp://…", "smtps://…"); nullopt when it is no plain host name.
std::optional<std::string> SmtpUrl(std::string_view server);

// The whole message as it goes to the server: headers (From, To, Subject, Date, MIME), a blank
// line and the body in quoted-printable UTF-8, every line ended by CR LF. The addresses must
// have been through CleanMailAddress. `unixTime` dates the message.
std::string BuildMailMessage(const MailMessage& message, long long unixTime);

// Sends one message through `server`, with STARTTLS when the server offers it.
MailResult SendMail(const MailMessage& message, std::string_view server, const TransferLimits& limits,
                    const std::atomic<bool>* stop = nullptr);

} // namespace morvell
