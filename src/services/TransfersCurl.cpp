// The transfers that go over the network, through libcurl. They live apart from the message
// building in Transfers.cpp because the reader loads libcurl (and the TLS and Kerberos stack behind
// it) only when something is first sent: see platform/LazyModule.h.
#include "services/Transfers.h"

#include "platform/HttpDownload.h"
#include "platform/PlatformTexts.h"
#include "services/TransferTexts.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace morvell {

namespace {

using Easy = std::unique_ptr<CURL, void (*)(CURL*)>;
using List = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

// On success the grown list owns the old nodes too, so the old owner is released to avoid freeing
// them twice. When curl_slist_append returns null, the old list is returned unchanged and only the
// new line is left out.
List Append(List list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown) list.release();
    return List(grown ? grown : list.release(), curl_slist_free_all);
}

// Global set-up runs before every handle, so either transfer can be the first to use libcurl. A
// null handle from curl_easy_init is returned as is, and both callers check for it.
Easy NewHandle() {
    CurlGlobalInit();
    return Easy(curl_easy_init(), curl_easy_cleanup);
}

// Called about once a second even while nothing moves, so a stop is seen on a silent server.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which both transfers
    // report as a user stop. A null flag never stops.
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop && stop->load() ? 1 : 0;
}

// NOPROGRESS 0 is what makes libcurl call OnProgress at all. A low-speed limit of one byte for
// stallSeconds ends a transfer that stays below one byte a second for 30 seconds by default.
// `error` must outlive curl_easy_perform; both callers pass a local array.
void SetCommon(CURL* c, const TransferLimits& limits, const std::atomic<bool>* stop, char* error) {
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // time-outs without signals: we run on worker threads
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    // The const_cast only fits libcurl's void* parameter; OnProgress only reads the flag.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

std::string CurlError(CURLcode code, const char* error) {
    // The error buffer, when libcurl filled it, is more specific than the generic text for the
    // code. Callers pass "" when no transfer ran.
    return std::string(texts::kDownloadErrorPrefix) + (error[0] ? error : curl_easy_strerror(code));
}

// The answer's byte count so far, its limit, and whether DiscardAnswer stopped the transfer for
// exceeding it.
struct Answer {
    long long received = 0;
    long long max = 0;
    bool cut = false;
};

size_t DiscardAnswer(char*, size_t size, size_t count, void* user) {
    auto* answer = static_cast<Answer*>(user);
    answer->received += static_cast<long long>(size * count);
    // Returning less than size*count makes libcurl end with CURLE_WRITE_ERROR, and cut tells this
    // case apart from other write errors. With the default 1 MiB limit, the chunk that takes the
    // count to 1048577 stops the transfer.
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

// Copies no more than the buffer holds. Once offset reaches the end it returns 0, which libcurl
// takes as the end of the upload. The text must outlive curl_easy_perform.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload->text->size() - upload->offset);
    std::copy_n(upload->text->data() + upload->offset, n, buffer);
    upload->offset += n;
    return n;
}

} // namespace

WebResult PerformWebRequest(const WebRequest& request, const TransferLimits& limits,
                            const std::atomic<bool>* stop) {
    WebResult result;
    // Both address checks run before a handle exists, so a refused address costs no libcurl set-up
    // and status stays kTransferError.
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
    // Limiting both the first request and any redirect to http and https keeps a redirect from
    // switching to another protocol.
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
        // The size is set before the data, so bytes after a NUL are sent too. libcurl does not
        // copy POSTFIELDS, so request.body must stay alive until curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
    }
    // libcurl reads the header list during the transfer, so `headers` must live until
    // curl_easy_perform returns, as it does here.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    // The code stays 0 when no status line arrived, so status > 0 below proves the server answered
    // before the cut.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && answer.cut && status > 0)) {
        // An answer cut short for its size still answered the request.
        result.status = static_cast<int>(status);
        // A 404 answer gives status 404 and a statusText ending in "404".
        if (!result.Ok()) result.statusText = texts::kHttpStatus + std::to_string(status);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.status = kTransferStopped;
        result.statusText = texts::kStoppedByUser;
    } else {
        result.statusText = CurlError(code, error);
    }
    return result;
}

MailResult SendMail(const MailMessage& message, std::string_view server, const TransferLimits& limits,
                    const std::atomic<bool>* stop) {
    MailResult result;
    // The addresses are checked before the server, so the first check that fails names the bad
    // field. Rejected text is echoed through CleanHeaderText, so the status line holds no control
    // bytes.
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
    // The headers use the same trimmed addresses as the envelope.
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
    // The envelope sender and its single recipient go in angle brackets.
    const std::string mailFrom = "<" + *from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    List recipients = Append(List(nullptr, curl_slist_free_all), "<" + *to + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // upload points into `text`, which lives until the function returns.
    Upload upload{&text, 0};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // Gives libcurl the message's exact length up front.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        result.delivered = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.statusText = texts::kStoppedByUser;
    } else {
        // A reply of 400 or above means the server answered and refused, so 550 yields the refusal
        // text with 550. Otherwise libcurl's own error is shown.
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        result.statusText =
            reply >= 400 ? transfertext::kMailRefused + std::to_string(reply) : CurlError(code, error);
    }
    return result;
}

} // namespace morvell
