#pragma once
// Downloading one address into a file through libcurl, on whatever thread calls it (the reader
// calls it on a worker thread and watches the counters from its window). The answer is written
// to a new file beside the target and renamed onto the target only when the whole body of a
// successful answer (2xx) has arrived, so a failed or stopped download never leaves half a file
// where the caller expects a whole one.

#include <atomic>
#include <string>

namespace morvell {

struct DownloadSettings {
    std::string userAgent;
    std::string proxy; // "" for none
    bool noCache = false;
    long connectTimeoutSeconds = 30;
    // A server that sends less than one byte a second for this long has stopped answering.
    long stallSeconds = 60;
    long maxRedirects = 10;
    // An ebook update is big, but not this big: a server that never stops sending is cut off.
    long long maxBytes = 4LL * 1024 * 1024 * 1024;
};

// What the worker and the window share: counters the window reads, and the stop request it sets.
struct DownloadProgress {
    std::atomic<long long> received{0};
    std::atomic<long long> expected{-1}; // -1 while the size is unknown
    std::atomic<bool> stop{false};
};

inline constexpr int kDownloadStopped = 0;
inline constexpr int kDownloadError = -6;

struct DownloadResult {
    int status = kDownloadError; // the HTTP status; 0 stopped; -6 error
    std::string statusText;      // why it failed, for the user; "" after a 2xx answer
    bool Ok() const { return status >= 200 && status < 300; }
};

// Sets libcurl up once for the whole process; every transfer calls it before its first handle.
void CurlGlobalInit();

// True when `address` is an http:// or https:// address (the scheme in any letter case).
bool IsHttpAddress(const std::string& address);

// Downloads `address` into `target`. Only http and https are fetched, redirects included.
DownloadResult DownloadToFile(const std::string& address, const std::string& target,
                              const DownloadSettings& settings, DownloadProgress& progress);

} // namespace morvell
