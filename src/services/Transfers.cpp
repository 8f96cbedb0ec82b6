#include "services/Transfers.h"

#include "platform/HttpDownload.h"
#include "platform/PlatformTexts.h"
#include "services/TransferTexts.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

namespace morvell {

namespace {

using Easy = std::unique_ptr<CURL, void (*)(CURL*)>;
using List = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

List Append(List list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown) list.release();
    return List(grown ? grown : list.release(), curl_slist_free_all);
}

Easy NewHandle() {
    CurlGlobalInit();
    return Easy(curl_easy_init(), curl_easy_cleanup);
}

// Called about once a second even while nothing moves, so a stop is seen on a silent server.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop && stop->load() ? 1 : 0;
}

void SetCommon(CURL* c, const TransferLimits& limits, const std::atomic<bool>* stop, char* error) {
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // time-outs without signals: we run on worker threads
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

std::string CurlError(CURLcode code, const char* error) {
    return std::string(texts::kDownloadErrorPrefix) + (error[0] ? error : curl_easy_strerror(code));
}

struct Answer {
    long long received = 0;
    long long max = 0;
    bool cut = false;
};

size_t DiscardAnswer(char*, size_t size, size_t count, void* user) {
    auto* answer = static_cast<Answer*>(user);
    answer->received += static_cast<long long>(size * count);
    if (answer->received > answer->max) {
        answer->cut = true;
        return 0;
    }
    return size * count;
}

bool HasControlOrBlank(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

struct Upload {
    const std::string* text = nullptr;
    std::size_t offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload->text->size() - upload->offset);
    std::copy_n(upload->text->data() + upload->offset, n, buffer);
    upload->offset += n;
    return n;
}

constexpr char kHex[] = "0123456789ABCDEF";

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// A subject that is plain ASCII of a sane length goes as it is; anything else as encoded words
// of at most 45 bytes each (never cutting a UTF-8 sequence), one per folded line, so no header
// line grows past what servers accept.
std::string EncodeSubject(const std::string& subject) {
    constexpr std::size_t kPlainMax = 900, kWordBytes = 45;
    const bool plain =
        subject.size() <= kPlainMax && std::all_of(subject.begin(), subject.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
        });
    if (plain) return subject;
    std::string out;
    std::size_t start = 0;
    while (start < subject.size()) {
        std::size_t end = std::min(start + kWordBytes, subject.size());
        while (end > start + 1 && end < subject.size() &&
               (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80)
            --end;
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(std::string_view(subject).substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

// Quoted-printable keeps every line short and 7-bit whatever the ebook put in the body.
std::string QuotedPrintable(std::string_view body) {
    constexpr std::size_t kLineMax = 76;
    std::string out;
    std::size_t column = 0;
    auto put = [&](std::string_view piece) {
        if (column + piece.size() > kLineMax - 1) { // room for the soft break's "="
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    };
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
            out += "\r\n";
            column = 0;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        const bool lineEnd = i + 1 == body.size() || body[i + 1] == '\r' || body[i + 1] == '\n';
        const bool literal = (u >= 33 && u <= 126 && c != '=' && !(c == '.' && column == 0)) ||
                             ((c == ' ' || c == '\t') && !lineEnd);
        if (literal) {
            put(std::string_view(&c, 1));
        } else {
            const char code[3] = {'=', kHex[u >> 4], kHex[u & 15]};
            put(std::string_view(code, 3));
        }
    }
    if (out.empty() || out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

// Day and month names fixed in English whatever the process locale: mail dates are not prose.
std::string MailDate(long long unixTime) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday % 7],
                  tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

} // namespace

WebResult PerformWebRequest(const WebRequest& request, const TransferLimits& limits,
                            const std::atomic<bool>* stop) {
    WebResult result;
    if (!IsHttpAddress(request.address)) {
        result.statusText = texts::kNotHttpAddress + request.address;
        return result;
    }
    if (HasControlOrBlank(request.address)) {
        result.statusText = texts::kBadAddress + request.address;
        return result;
    }
    Easy curl = NewHandle();
    if (!curl) {
        result.statusText = CurlError(CURLE_FAILED_INIT, "");
        return result;
    }
    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    Answer answer;
    answer.max = limits.maxAnswerBytes;
    SetCommon(c, limits, stop, error);
    curl_easy_setopt(c, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DiscardAnswer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    const std::string agent = request.userAgent.empty() ? transfertext::kWebAgent : request.userAgent;
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    // No "Expect: 100-continue" round trip: the body is small and sent at once.
    List headers = Append(List(nullptr, curl_slist_free_all), "Expect:");
    if (request.body) {
        const std::string type =
            request.contentType.empty() ? transfertext::kWebContentType : request.contentType;
        headers = Append(std::move(headers), "Content-Type: " + CleanHeaderText(type));
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && answer.cut && status > 0)) {
        // An answer cut short for its size still answered the request.
        result.status = static_cast<int>(status);
        if (!result.Ok()) result.statusText = texts::kHttpStatus + std::to_string(status);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.status = kTransferStopped;
        result.statusText = texts::kStoppedByUser;
    } else {
        result.statusText = CurlError(code, error);
    }
    return result;
}

std::optional<std::string> CleanMailAddress(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    if (const auto query = text.find('?'); query != std::string_view::npos) text = text.substr(0, query);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty() || text.size() > 254) return std::nullopt;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || std::string_view(",;<>\"()[]\\").find(c) != std::string_view::npos)
            return std::nullopt;
    }
    const auto at = text.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == text.size() || text.find('@') != at)
        return std::nullopt;
    return std::string(text);
}

std::string CleanHeaderText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return out;
}

std::optional<std::string> SmtpUrl(std::string_view server) {
    std::string scheme = "smtp://";
    const auto lower = [](std::string_view s) {
        std::string l(s);
        for (char& c : l)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return l;
    };
    for (const char* prefix : {"smtp://", "smtps://"}) {
        const std::string_view p = prefix;
        if (server.size() >= p.size() && lower(server.substr(0, p.size())) == p) {
            scheme = prefix;
            server.remove_prefix(p.size());
            break;
        }
    }
    while (!server.empty() && (server.back() == '/' || server.back() == ' ')) server.remove_suffix(1);
    while (!server.empty() && server.front() == ' ') server.remove_prefix(1);
    if (server.empty() || server.size() > 255) return std::nullopt;
    std::string_view host = server, port;
    bool hasPort = false;
    if (server.front() == '[') {
        const auto close = server.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = server.substr(1, close - 1);
        if (close + 1 < server.size()) {
            if (server[close + 1] != ':') return std::nullopt;
            port = server.substr(close + 2);
            hasPort = true;
        }
        const bool ipv6 = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
        if (!ipv6) return std::nullopt;
    } else {
        if (const auto colon = server.find(':'); colon != std::string_view::npos) {
            host = server.substr(0, colon);
            port = server.substr(colon + 1);
            hasPort = true;
        }
        const bool name = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        });
        if (!name) return std::nullopt;
    }
    if (hasPort) {
        const bool digits =
            !port.empty() && port.size() <= 5 &&
            std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stol(std::string(port)) == 0 || std::stol(std::string(port)) > 65535)
            return std::nullopt;
    }
    return scheme + std::string(server);
}

std::string BuildMailMessage(const MailMessage& message, long long unixTime) {
    std::string out;
    out += "From: <" + CleanHeaderText(message.from) + ">\r\n";
    out += "To: <" + CleanHeaderText(message.to) + ">\r\n";
    out += "Subject: " + EncodeSubject(CleanHeaderText(message.subject)) + "\r\n";
    out += "Date: " + MailDate(unixTime) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "X-Mailer: Morvell/" MORVELL_VERSION "\r\n";
    out += "\r\n";
    out += QuotedPrintable(message.body);
    return out;
}

MailResult SendMail(const MailMessage& message, std::string_view server, const TransferLimits& limits,
                    const std::atomic<bool>* stop) {
    MailResult result;
    const std::optional<std::string> from = CleanMailAddress(message.from);
    if (!from) {
        result.statusText = transfertext::kBadMailAddress + CleanHeaderText(message.from);
        return result;
    }
    const std::optional<std::string> to = CleanMailAddress(message.to);
    if (!to) {
        result.statusText = transfertext::kBadMailAddress + CleanHeaderText(message.to);
        return result;
    }
    if (server.empty()) {
        result.statusText = transfertext::kNoSmtpServer;
        return result;
    }
    const std::optional<std::string> url = SmtpUrl(server);
    if (!url) {
        result.statusText = transfertext::kBadSmtpServer + CleanHeaderText(server);
        return result;
    }
    MailMessage clean = message;
    clean.from = *from;
    clean.to = *to;
    const std::string text = BuildMailMessage(clean, static_cast<long long>(std::time(nullptr)));

    Easy curl = NewHandle();
    if (!curl) {
        result.statusText = CurlError(CURLE_FAILED_INIT, "");
        return result;
    }
    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    SetCommon(c, limits, stop, error);
    curl_easy_setopt(c, CURLOPT_URL, url->c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Encrypted when the server offers STARTTLS; a plain server still gets the message.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // A server that greets and then says nothing more is as dead as one that never answers.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.stallSeconds);
    const std::string mailFrom = "<" + *from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    List recipients = Append(List(nullptr, curl_slist_free_all), "<" + *to + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    Upload upload{&text, 0};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        result.delivered = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.statusText = texts::kStoppedByUser;
    } else {
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        result.statusText =
            reply >= 400 ? transfertext::kMailRefused + std::to_string(reply) : CurlError(code, error);
    }
    return result;
}

} // namespace morvell
