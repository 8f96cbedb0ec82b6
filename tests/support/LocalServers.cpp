/*
 * Runs test servers as child Python processes and reads back what they saw. Each server gets its
 * own TempDir. The HTTP script and the misbehaving SMTP script bind port 0 and publish the chosen
 * port through a file that is renamed into place, so a reader never sees it half written. aiosmtpd
 * is instead given a port found free beforehand and is polled until it accepts connections. The
 * HTTP script and the mail sink append one JSON line per request or message to a log in that
 * folder, which Requests and Messages parse again until enough entries arrive.
 */
#include "support/LocalServers.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The current environment, which Start copies into every child's environment after the extra
// entries.
extern char** environ;

namespace morvell::test {

namespace fs = std::filesystem;

namespace {

// Records each request as one JSON line; the special paths are described in the header.
const char* kHttpServer = R"PY(
import http.server, json, os, sys, threading, time
log, portfile, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
lock = threading.Lock()
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a): pass
    def record(self):
        n = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(n) if n else b''
        entry = {'method': self.command, 'path': self.path,
                 'headers': {k.lower(): v for k, v in self.headers.items()}, 'body': body.hex()}
        with lock, open(log, 'a') as f: f.write(json.dumps(entry) + '\n')
    def answer(self):
        self.record()
        p = self.path
        if p.startswith('/loop'):
            self.send_response(302); self.send_header('Location', p)
            self.send_header('Content-Length', '0'); self.end_headers(); return
        if p.startswith('/silent'):
            time.sleep(lifetime); return
        if p.startswith('/garbage'):
            self.wfile.write(b'\x00\x01 this is no http at all\r\n\r\n'); self.close_connection = True; return
        if p.startswith('/endless'):
            self.send_response(200); self.send_header('Content-Length', str(4 * 1024 ** 3)); self.end_headers()
            chunk = b'\0' * 65536
            try:
                while True: self.wfile.write(chunk)
            except OSError: pass
            self.close_connection = True; return
        if p.startswith('/slow'):
            self.send_response(200); self.send_header('Content-Length', str(100 * 65536)); self.end_headers()
            try:
                for _ in range(100): self.wfile.write(b'\1' * 65536); self.wfile.flush(); time.sleep(0.1)
            except OSError: pass
            return
        status = 200
        if p.startswith('/status/'): status = int(p.split('/')[2].split('?')[0])
        self.send_response(status); self.send_header('Content-Length', '2'); self.end_headers()
        self.wfile.write(b'ok')
    do_GET = do_POST = do_PUT = answer
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
with open(portfile + '.tmp', 'w') as f: f.write(str(server.server_address[1]))
os.rename(portfile + '.tmp', portfile)
threading.Timer(lifetime, server.shutdown).start()
server.serve_forever()
)PY";

// The aiosmtpd handler: every message it accepts becomes one JSON line, decoded by Python's
// own email package so the test compares against an independent reading.
const char* kMailSink = R"PY(
import email, email.header, email.policy, json
class Sink:
    def __init__(self, log): self.log = log
    @classmethod
    def from_cli(cls, parser, *args): return cls(*args)
    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str): raw = raw.encode('utf-8', 'surrogateescape')
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = (msg.get_content() if not msg.is_multipart() else '').replace('\r\n', '\n')
        entry = {'from': envelope.mail_from, 'to': list(envelope.rcpt_tos), 'subject': str(msg['subject'] or ''),
                 'body': body, 'raw': raw.decode('latin-1')}
        with open(self.log, 'a') as f: f.write(json.dumps(entry) + '\n')
        return '250 OK'
)PY";

// SMTP servers that misbehave: one takes the connection and says nothing, one answers noise.
const char* kBadSmtp = R"PY(
import os, socket, sys, threading, time
mode, portfile, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(8)
with open(portfile + '.tmp', 'w') as f: f.write(str(s.getsockname()[1]))
os.rename(portfile + '.tmp', portfile)
threading.Timer(lifetime, lambda: os._exit(0)).start()
held = []
while True:
    c, _ = s.accept(); held.append(c)
    if mode == 'garbage':
        try:
            c.sendall(b'\xff\xfe garbage that is no smtp\r\n'); c.recv(1000); c.sendall(b'HELLO? 42\r\n\x00\x00\r\n')
        except OSError: pass
)PY";

// Returns the port number the script wrote, or "" when no file appeared.
std::string WaitForPortFile(const fs::path& file, LocalProcess& process) {
    // Polls every 20 ms for at most 500 rounds (10 s), and stops early once the child has exited.
    for (int i = 0; i < 500 && process.Running(); ++i) {
        if (fs::exists(file)) return ReadFile(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look catches a file written during the final sleep or just before the child ended.
    return fs::exists(file) ? ReadFile(file) : std::string();
}

// Binding to port 0 on loopback lets the kernel pick a port, and getsockname reads it back. The
// socket is closed so that aiosmtpd can bind the number. Gives 0 when bind or getsockname fails.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// A successful connect means something is already listening on the loopback port.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Reads the whole file again on each round, because the server only appends to it. Blank lines are
// skipped, and an unparsable line becomes a discarded value instead of throwing. The loop returns
// once at least atLeast entries exist or waitMs of sleeping has passed. With atLeast 0 it returns
// after the first read; with the default of 5000 ms it reads at most 251 times.
std::vector<nlohmann::json> JsonLines(const fs::path& file, std::size_t atLeast, int waitMs) {
    std::vector<nlohmann::json> out;
    for (int waited = 0;; waited += 20) {
        out.clear();
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
        if (out.size() >= atLeast || waited >= waitMs) return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Reverses Python's bytes.hex(): each pair of hex digits becomes one byte, so "4f6b" gives "Ok".
// An odd trailing digit is ignored.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

// SetPGroup with 0 made the child the leader of a group whose id is its pid. Killing -m_pid
// therefore also ends anything it started, such as the Python under timeout, and waitpid reaps the
// child.
LocalProcess::~LocalProcess() {
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// The strings in argv and env must outlive the spawn call, because args and envp point into them.
// The const_cast only fits posix_spawn's char* const* parameters.
bool LocalProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Its own process group, so the server goes with whatever it starts; its output goes
    // nowhere, so nothing waiting on the test's output waits on the server.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const bool ok = ::posix_spawnp(&m_pid, args[0], &files, &attr, args.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    // A failed start leaves m_pid at -1, so Wait, Running and the destructor do nothing.
    if (!ok) m_pid = -1;
    return ok;
}

// Blocks until the child ends. The result is -1 when there is no child, waitpid fails or the child
// was ended by a signal. Clearing m_pid keeps the destructor from signalling a reaped pid.
int LocalProcess::Wait() {
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid) return -1;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With WNOHANG, waitpid gives 0 while the child lives. Once the child has exited, the same call
// reaps it and the result is false.
bool LocalProcess::Running() { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

std::string PythonWithAiosmtpd() {
    // The fixed path is tried before whatever python3 the PATH finds. A probe that imports
    // aiosmtpd and exits with 0 picks that interpreter.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        LocalProcess probe;
        if (probe.Start({python, "-c", "import aiosmtpd"}) && probe.Wait() == 0) return python;
    }
    return {};
}

// The script takes the log path, the port file and its lifetime. m_base stays "" when the spawn
// fails or no port file appears.
LocalHttpServer::LocalHttpServer(int lifetimeSeconds) {
    const fs::path port = m_dir.Path() / "port";
    if (!m_process.Start({"python3", "-c", kHttpServer, (m_dir.Path() / "log").string(), port.string(),
                          std::to_string(lifetimeSeconds)}))
        return;
    const std::string number = WaitForPortFile(port, m_process);
    if (!number.empty()) m_base = "http://127.0.0.1:" + number;
}

// Headers arrive already lower-cased by the script. The body was logged as hex so that any bytes
// survive the JSON.
std::vector<HttpRequestSeen> LocalHttpServer::Requests(std::size_t atLeast, int waitMs) const {
    std::vector<HttpRequestSeen> out;
    for (const auto& j : JsonLines(m_dir.Path() / "log", atLeast, waitMs)) {
        HttpRequestSeen r;
        r.method = j.value("method", "");
        r.path = j.value("path", "");
        for (const auto& [k, v] : j["headers"].items()) r.headers[k] = v.get<std::string>();
        r.body = FromHex(j.value("body", ""));
        out.push_back(std::move(r));
    }
    return out;
}

LocalSmtpServer::LocalSmtpServer(Mode mode, int lifetimeSeconds) {
    // Hang and Garbage run the socket script, which publishes its port the same way the HTTP
    // server does.
    if (mode != Mode::Accept) {
        const fs::path port = m_dir.Path() / "port";
        if (!m_process.Start({"python3", "-c", kBadSmtp, mode == Mode::Hang ? "hang" : "garbage",
                              port.string(), std::to_string(lifetimeSeconds)}))
            return;
        const std::string number = WaitForPortFile(port, m_process);
        if (!number.empty()) m_address = "127.0.0.1:" + number;
        return;
    }
    // Accept mode writes the sink module into the temp folder, and PYTHONPATH points there so that
    // "mailsink.Sink" imports. The log path is the argument that from_cli hands to the handler.
    const std::string python = PythonWithAiosmtpd();
    if (python.empty()) return;
    WriteFile(m_dir.Path() / "mailsink.py", kMailSink);
    // aiosmtpd is told its port up front, so one is chosen here, and 0 means none was found.
    const int port = FreePort();
    if (port == 0) return;
    // `timeout` bounds the server's life: it never outlives a crashed test for long.
    if (!m_process.Start({"timeout", std::to_string(lifetimeSeconds), python, "-m", "aiosmtpd", "-n", "-l",
                          "127.0.0.1:" + std::to_string(port), "-c", "mailsink.Sink",
                          (m_dir.Path() / "log").string()},
                         {"PYTHONPATH=" + m_dir.Path().string()}))
        return;
    // Readiness is a successful connect, polled every 20 ms for at most 10 s. The loop stops early
    // if the process has died, and m_address then stays "".
    for (int i = 0; i < 500 && m_process.Running(); ++i) {
        if (Accepts(port)) {
            m_address = "127.0.0.1:" + std::to_string(port);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Each JSON line from the mail sink becomes one MailSeen, in arrival order.
std::vector<MailSeen> LocalSmtpServer::Messages(std::size_t atLeast, int waitMs) const {
    std::vector<MailSeen> out;
    for (const auto& j : JsonLines(m_dir.Path() / "log", atLeast, waitMs)) {
        MailSeen m;
        m.mailFrom = j.value("from", "");
        for (const auto& to : j["to"]) m.rcptTo.push_back(to.get<std::string>());
        m.subject = j.value("subject", "");
        m.body = j.value("body", "");
        m.raw = j.value("raw", "");
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace morvell::test
