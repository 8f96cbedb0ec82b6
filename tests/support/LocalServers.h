#pragma once
// Real servers for the transfer tests, on 127.0.0.1 only: an HTTP server (Python's http.server)
// that records every request it gets, and an SMTP server (aiosmtpd) that records every message
// it accepts, plus SMTP servers that hang or answer garbage. Each is a child process started
// with an argument vector; it ends by itself after its lifetime and is killed when the object
// goes.

#include "support/TestSupport.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace morvell::test {

class LocalProcess {
public:
    LocalProcess() = default;
    LocalProcess(const LocalProcess&) = delete;
    LocalProcess& operator=(const LocalProcess&) = delete;
    ~LocalProcess();
    // False when the program could not be started.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
    bool Running();
    // Waits for the end; the exit code, -1 when it did not exit normally.
    int Wait();

private:
    pid_t m_pid = -1;
};

// A Python interpreter that has aiosmtpd (Debian's lives in /usr/bin), "" when none has.
std::string PythonWithAiosmtpd();

struct HttpRequestSeen {
    std::string method, path;                   // path with its query
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

// Paths with a meaning: "/loop..." redirects to itself for ever, "/silent..." takes the request
// and never answers, "/endless..." answers 200 with a 4 GB body that it sends until the client
// goes, "/slow..." sends 6.5 MB in 64 KB pieces ten times a second, "/garbage..." answers bytes
// that are no HTTP, "/status/N..." answers status N; every other path answers 200 "ok".
class LocalHttpServer {
public:
    explicit LocalHttpServer(int lifetimeSeconds = 60);
    // "http://127.0.0.1:PORT" (no trailing slash); "" when the server did not start.
    const std::string& Base() const { return m_base; }
    // Requests received so far, in order; waits up to `waitMs` for at least `atLeast` of them.
    std::vector<HttpRequestSeen> Requests(std::size_t atLeast = 0, int waitMs = 5000) const;

private:
    TempDir m_dir;
    LocalProcess m_process;
    std::string m_base;
};

struct MailSeen {
    std::string mailFrom;
    std::vector<std::string> rcptTo;
    std::string subject; // decoded by Python's email package
    std::string body;    // decoded text
    std::string raw;     // the message as it came
};

class LocalSmtpServer {
public:
    enum class Mode { Accept, Hang, Garbage };
    explicit LocalSmtpServer(Mode mode = Mode::Accept, int lifetimeSeconds = 60);
    // "127.0.0.1:PORT"; "" when the server did not start.
    const std::string& Address() const { return m_address; }
    std::vector<MailSeen> Messages(std::size_t atLeast = 0, int waitMs = 5000) const;

private:
    TempDir m_dir;
    LocalProcess m_process;
    std::string m_address;
};

} // namespace morvell::test
