// Posting a form in the background against the curl command, in the same run: a 200-field form
// is encoded by the reader's form encoder (name=value lines, values percent-encoded) and posted to a local HTTP server
// through the reader's web job (worker thread, libcurl, completion on the UI thread), against
// `curl -s -o /dev/null --data-binary @file URL` posting the same body to the same server.
// Goal: at most 1.2 times curl's time. The server is Python's http.server on 127.0.0.1, started
// here and ended by itself after a few minutes at most.
#include "RatioReporter.h"
#include "services/qt/TQzWebThread.h"
#include "visual/FormEncoder.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::RatioReporter;

constexpr int kFields = 200;

const char* kServer = R"PY(
import http.server, os, sys, threading
portfile = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a): pass
    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length') or 0))
        self.send_response(200); self.send_header('Content-Length', '2'); self.end_headers(); self.wfile.write(b'ok')
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
with open(portfile + '.tmp', 'w') as f: f.write(str(server.server_address[1]))
os.rename(portfile + '.tmp', portfile)
threading.Timer(600, server.shutdown).start()
server.serve_forever()
)PY";

fs::path g_dir;
std::string g_url;
std::string g_bodyFile;
pid_t g_server = -1;

pid_t Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

// The body the reader posts for a form of kFields edit boxes, through its own encoder. Names and
// values are the ebook's bytes (windows-1252 here).
std::string FormBody() {
    std::vector<morvell::FormField> fields;
    fields.reserve(kFields);
    for (int i = 0; i < kFields; ++i)
        fields.push_back({morvell::FormFieldKind::Other, "campo" + std::to_string(i),
                          "valore n\xB0 " + std::to_string(i) + " & altro: citt\xE0/100%"});
    return morvell::EncodeFormData(static_cast<int>(morvell::FormMethod::Post), fields);
}

void StartServer() {
    g_dir = fs::temp_directory_path() / ("morvell-bench-formpost-" + std::to_string(::getpid()));
    fs::create_directories(g_dir);
    const fs::path portFile = g_dir / "port";
    g_server = Spawn({"python3", "-c", kServer, portFile.string()});
    for (int i = 0; i < 500 && !fs::exists(portFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(portFile);
    std::string port;
    in >> port;
    if (port.empty()) {
        std::fprintf(stderr, "bench_formpost: the local HTTP server did not start\n");
        std::exit(1);
    }
    g_url = "http://127.0.0.1:" + port + "/cgi-bin/form";
    g_bodyFile = (g_dir / "body").string();
    std::ofstream(g_bodyFile, std::ios::binary) << FormBody();
}

void BM_MorvellWebJob(benchmark::State& state) {
    for (auto _ : state) {
        // Encoding is part of what the reader does for each submission.
        std::string body = FormBody();
        QEventLoop loop;
        bool ok = false;
        morvell::TQzWebThread::Start(
            g_url, std::move(body),
            [&](const morvell::WebResult&) {
                ok = true;
                loop.quit();
            },
            &loop, [&](const morvell::WebResult&) { loop.quit(); });
        loop.exec();
        if (!ok) state.SkipWithError("the post failed");
        // The finished job frees itself on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_MorvellWebJob)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_CurlCommand(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t pid = Spawn({"curl", "-s", "-o", "/dev/null", "--data-binary", "@" + g_bodyFile, g_url});
        int status = -1;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("curl failed");
    }
}
BENCHMARK(BM_CurlCommand)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StartServer();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = RatioReporter::Of(reporter.m_seconds, "BM_MorvellWebJob");
    const double peer = RatioReporter::Of(reporter.m_seconds, "BM_CurlCommand");
    if (ours > 0 && peer > 0)
        std::printf("form post ratio (web job / curl command), %d fields, %zu bytes: %.3f  (goal <= 1.2)\n",
                    kFields, FormBody().size(), ours / peer);
    ::kill(g_server, SIGKILL);
    ::waitpid(g_server, nullptr, 0);
    fs::remove_all(g_dir);
    return 0;
}
