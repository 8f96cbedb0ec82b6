#include "shell/qt/TDdeServer.h"

#include "shell/DdeMacro.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace morvell {

// One client: its socket, what it has sent so far, and how long it may take.
class TDdeServer::Connection : public QObject {
public:
    Connection(int socket, QObject* parent)
        : QObject(parent), fd(socket), notifier(socket, QSocketNotifier::Read, this), idle(this) {
        idle.setSingleShot(true);
    }
    ~Connection() override {
        notifier.setEnabled(false);
        if (fd >= 0) ::close(fd);
    }

    int fd;
    QSocketNotifier notifier;
    QTimer idle;
    std::string received;
};

namespace {

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A socket file nobody listens at is what a reader that died leaves; anything else at the path
// (a file, a folder) is not ours to remove.
bool RemoveStaleSocket(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISSOCK(status.st_mode) && ::unlink(path.c_str()) == 0;
}

} // namespace

TDdeServer::TDdeServer(QObject* parent) : QObject(parent) {
    m_deliver.setSingleShot(true);
    m_deliver.setInterval(0);
    connect(&m_deliver, &QTimer::timeout, this, [this]() {
        const std::string macro = std::move(m_latest);
        m_latest.clear();
        if (OnMacro && !macro.empty()) OnMacro(macro);
    });
}

TDdeServer::~TDdeServer() { Close(); }

QString TDdeServer::DefaultName() { return QString::fromStdString(DdeSocketPath()); }

bool TDdeServer::Listen(const QString& name) {
    Close();
    const std::string path = name.toStdString();
    sockaddr_un address;
    if (!FillAddress(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    auto bindTo = [&]() { return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0; };
    // Binding first never replaces a socket file; only when one is there is the reader behind it
    // asked whether it still runs.
    if (!bindTo() && (errno != EADDRINUSE || DdeReaderListening(path) || !RemoveStaleSocket(path) || !bindTo())) {
        ::close(fd);
        return false;
    }
    // Nobody can connect before listen(), so the file is private to the user before it is reachable.
    struct stat status {};
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path.c_str(), &status) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        ::unlink(path.c_str());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = name;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_accept = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, &TDdeServer::Accept);
    return true;
}

void TDdeServer::Close() {
    if (m_fd < 0) return;
    delete m_accept;
    m_accept = nullptr;
    ::close(m_fd);
    m_fd = -1;
    const std::string path = m_path.toStdString();
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode)
        ::unlink(path.c_str());
    m_path.clear();
}

void TDdeServer::Accept() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting client stays queued and would wake this up again at once: pause.
                m_accept->setEnabled(false);
                QTimer::singleShot(200, this, [this]() {
                    if (m_accept) m_accept->setEnabled(true);
                });
            }
            return;
        }
        if (m_open >= kMaxOpenConnections) {
            ::close(fd);
            continue;
        }
        ++m_open;
        auto* connection = new Connection(fd, this);
        connect(&connection->notifier, &QSocketNotifier::activated, connection, [this, connection]() { Read(connection); });
        connect(&connection->idle, &QTimer::timeout, connection, [this, connection]() { Finish(connection); });
        connection->idle.start(kIdleMs);
    }
}

void TDdeServer::Read(Connection* connection) {
    if (connection->fd < 0) return;
    // Never more than kMaxDdeRequest bytes are kept: a request without an end of line is taken as
    // it is once it reaches the limit, and whatever follows is not read.
    std::string& received = connection->received;
    const std::size_t had = received.size();
    received.resize(kMaxDdeRequest);
    const ssize_t n = ::recv(connection->fd, received.data() + had, kMaxDdeRequest - had, 0);
    const int error = errno;
    received.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) return;
    if (n <= 0) {
        // Gone (or broken) before a whole line came: there is nothing to answer.
        Finish(connection);
        return;
    }
    std::string line;
    if (const std::size_t eol = received.find('\n'); eol != std::string::npos) line = received.substr(0, eol);
    else if (received.size() >= kMaxDdeRequest) line = std::move(received);
    else return;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The answer fits any socket buffer; a client that has already gone does not stop the macro.
    static constexpr char kAnswer[] = "OK\n";
    (void)::send(connection->fd, kAnswer, sizeof(kAnswer) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    m_latest = std::move(line);
    m_deliver.start();
    Finish(connection);
}

void TDdeServer::Finish(Connection* connection) {
    if (connection->fd < 0) return;
    connection->notifier.setEnabled(false);
    connection->idle.stop();
    ::close(connection->fd);
    connection->fd = -1;
    --m_open;
    // Called from the connection's own notifier or timer, so it goes once that call has returned.
    connection->deleteLater();
}

} // namespace morvell
