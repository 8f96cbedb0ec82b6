// Downloads through libcurl. IsHttpAddress lives in HttpAddress.cpp, so that checking an address
// never loads libcurl into the reader (see platform/LazyModule.h).
#include "platform/HttpDownload.h"

#include "platform/Files.h"
#include "platform/PlatformTexts.h"

#include <curl/curl.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace morvell {

namespace {

// State of one transfer, passed to both callbacks as their user pointer; writeFailed lets
// DownloadToFile tell a disk failure from a network one.
struct Transfer {
    int fd = -1;
    long long written = 0;
    long long maxBytes = 0;
    bool writeFailed = false;
    DownloadProgress* progress = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Past maxBytes nothing is written, and returning 0 makes curl stop with a write error.
    // writeFailed stays false, so the user is shown curl's error text rather than a file error.
    if (t->written + static_cast<long long>(n) > t->maxBytes) return 0;
    if (!WriteAllToFd(t->fd, std::string(data, n))) {
        t->writeFailed = true;
        return 0; // curl stops with a write error
    }
    t->written += static_cast<long long>(n);
    return n;
}

// Also called about once a second while nothing arrives, so a stop is seen on a silent server.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    t->progress->received = static_cast<long long>(now);
    // A total of 0 means curl does not know the size yet, which is stored as -1.
    t->progress->expected = total > 0 ? static_cast<long long>(total) : -1;
    // A non-zero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which DownloadToFile
    // reports as stopped.
    return t->progress->stop ? 1 : 0;
}

} // namespace

void CurlGlobalInit() {
    // call_once lets several worker threads call this together; only the first one runs
    // curl_global_init.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadResult DownloadToFile(const std::string& address, const std::string& target,
                              const DownloadSettings& settings, DownloadProgress& progress) {
    DownloadResult result;
    if (!IsHttpAddress(address)) {
        result.statusText = texts::kNotHttpAddress + address;
        return result;
    }
    // The explicit length 4 puts the NUL into the set; an address containing a CR, LF, NUL or
    // space is refused before any file is made.
    if (address.find_first_of(std::string("\r\n\0 ", 4)) != std::string::npos) {
        result.statusText = texts::kBadAddress + address;
        return result;
    }
    CurlGlobalInit();
    // The part file is created beside the target, so the final rename stays within one folder.
    std::string pattern = target + ".part-XXXXXX";
    std::vector<char> partName(pattern.begin(), pattern.end());
    partName.push_back('\0');
    Transfer transfer;
    transfer.fd = ::mkstemp(partName.data());
    if (transfer.fd < 0) {
        result.statusText = texts::kDownloadFileError;
        return result;
    }
    ::fchmod(transfer.fd, 0644);
    transfer.maxBytes = settings.maxBytes;
    transfer.progress = &progress;

    // The handle and the header list are freed by their deleters at return; if init fails, code
    // stays CURLE_FAILED_INIT.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
    char error[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    if (curl) {
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, address.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, settings.maxRedirects);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, settings.stallSeconds);
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBytes));
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // time-outs without signals: we run on a worker thread
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        if (!settings.userAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, settings.userAgent.c_str());
        if (!settings.proxy.empty()) curl_easy_setopt(c, CURLOPT_PROXY, settings.proxy.c_str());
        if (settings.noCache) {
            headers.reset(curl_slist_append(nullptr, "Cache-Control: no-cache"));
            // Each append returns the list's head; release and reset pass ownership of that head
            // back to the unique_ptr.
            headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        }
        code = curl_easy_perform(c);
        // The status is queried even after a failure, but it is read only when code is CURLE_OK;
        // after redirects it is the status of the last answer.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    }
    bool keep = false;
    if (code == CURLE_OK) {
        result.status = static_cast<int>(status);
        // A completed transfer is kept only for a 2xx answer; any other status removes the body.
        keep = result.Ok();
        if (!keep) result.statusText = texts::kHttpStatus + std::to_string(status);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.status = kDownloadStopped;
        result.statusText = texts::kStoppedByUser;
    } else if (transfer.writeFailed) {
        result.statusText = texts::kDownloadFileError;
    } else {
        result.statusText =
            std::string(texts::kDownloadErrorPrefix) + (error[0] ? error : curl_easy_strerror(code));
    }
    // fsync runs only when the file will be kept, while close runs in every case, so the
    // descriptor is always released.
    keep = keep && ::fsync(transfer.fd) == 0;
    keep = (::close(transfer.fd) == 0) && keep;
    // The rename replaces the target in one step; if it fails, a good download becomes an error
    // result.
    if (keep && ::rename(partName.data(), target.c_str()) != 0) {
        keep = false;
        result.status = kDownloadError;
        result.statusText = texts::kDownloadFileError;
    }
    // Everything not kept is deleted, including stopped downloads and bodies of non-2xx answers.
    if (!keep) ::unlink(partName.data());
    return result;
}

} // namespace morvell
