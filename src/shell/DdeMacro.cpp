/*
 * Parses macro lines into reader links and carries them over a per-user Unix-domain stream socket.
 * A sender connects, writes the macro as one newline-terminated line and waits for a reply that
 * starts with "OK"; DdeReaderListening uses the same connect step only as a probe. The socket path
 * is built from the user id and TMPDIR, so each user's reader has a path of its own.
 */
#include "shell/DdeMacro.h"

#include "shell/StartupSwitches.h"

#include <unistd.h>

namespace morvell {

std::optional<std::string> DdeMacroLink(std::string_view macro) {
    // Only the first line is a macro.
    const std::size_t eol = macro.find_first_of("\r\n");
    // E.g. "SHOW page1\r\nSHOW page2" is handled as "SHOW page1".
    if (eol != std::string_view::npos) macro = macro.substr(0, eol);
    const std::size_t blank = macro.find(' ');
    // With no blank, substr(0, npos) takes the whole line as the word.
    const std::string word = UpperCaseAscii(std::string(macro.substr(0, blank)));
    if (word != "VISUALIZZA" && word != "SHOW") return std::nullopt;
    // A bare "SHOW" with no blank is rejected here, after the word check.
    if (blank == std::string_view::npos) return std::nullopt;
    std::string_view rest = macro.substr(blank + 1);
    if (rest.empty()) return std::nullopt;
    return "vosk://" + std::string(rest.substr(0, kMaxDdeLink));
}

std::string DdeServerName(unsigned uid) { return "morvell-NeedHelp-" + std::to_string(uid); }

std::string DdeServerName() { return DdeServerName(static_cast<unsigned>(::getuid())); }

} // namespace morvell

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace morvell {

std::string DdeSocketPath() {
    std::string folder = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) folder = tmp;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string path = folder + "/" + DdeServerName();
    // sun_path must hold the path plus its terminating zero, hence >=; the fallback keeps the same
    // name under /tmp.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) path = "/tmp/" + DdeServerName();
    return path;
}

namespace {

// A socket connected to `socketPath`: -1 when nothing listens there, -2 when the path cannot
// name a socket or no socket can be made.
int ConnectTo(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Same length rule as DdeSocketPath; copying size() + 1 bytes takes the terminating zero too.
    if (socketPath.size() >= sizeof(address.sun_path)) return -2;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -2;
    // Any connect failure, such as no file, refused or no permission, counts as nothing listening.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool DdeReaderListening(const std::string& socketPath) {
    const int fd = ConnectTo(socketPath);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

DdeSendResult SendDdeRequest(const std::string& socketPath, const std::string& macro, int timeoutMs,
                             std::string* error) {
    auto fail = [error](DdeSendResult result, std::string why) {
        if (error) *error = std::move(why);
        return result;
    };
    const int fd = ConnectTo(socketPath);
    if (fd == -2) return fail(DdeSendResult::Failed, "cannot reach " + socketPath);
    if (fd < 0) return fail(DdeSendResult::NoReader, "no Morvell reader is running (" + socketPath + ")");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Cut to leave room for the newline, so at most kMaxDdeRequest bytes are sent; embedded line
    // breaks become blanks so the receiver sees a single line.
    std::string line = macro.substr(0, kMaxDdeRequest - 1);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    line += '\n';
    std::size_t sent = 0;
    while (sent < line.size()) {
        // Loops because send may take only part of the line; MSG_NOSIGNAL turns a closed peer into
        // an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return fail(DdeSendResult::Failed, "the running reader did not take the request");
        sent += static_cast<std::size_t>(n);
    }
    // The answer says the request was read.
    pollfd p{fd, POLLIN, 0};
    // A time-out (0) and an error (-1) both count as no answer.
    if (::poll(&p, 1, timeoutMs) <= 0) return fail(DdeSendResult::Failed, "the running reader did not answer");
    char answer[8] = {};
    // At most 7 bytes go into a zeroed 8-byte buffer, so it stays terminated; only the first two
    // must be "OK".
    if (::recv(fd, answer, sizeof(answer) - 1, 0) <= 0 || std::strncmp(answer, "OK", 2) != 0)
        return fail(DdeSendResult::Failed, "the running reader did not answer");
    return DdeSendResult::Sent;
}

} // namespace morvell
