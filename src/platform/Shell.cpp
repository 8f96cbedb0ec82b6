/*
 * Implements the desktop side of the shell for a freedesktop system: user and XDG folders,
 * `.desktop` launchers, file types and icons by extension, and opening files or addresses through
 * xdg-open. Folder lookups read the environment on every call, so changes to HOME or XDG variables
 * are seen at once. Opening goes through SpawnXdgOpen, which settles obvious failures at once, and
 * then XdgOpenVerdict, which maps xdg-open's exit status to a shell code. An opener set with
 * SetShellOpener replaces xdg-open entirely. Asynchronous results reach their callback through the
 * poster set with SetMainThreadPoster, or on the worker thread when no poster is set.
 */
#include "platform/Shell.h"

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/PlatformTexts.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawnp so that xdg-open inherits this process's whole environment, including
// DISPLAY and the XDG variables.
extern char** environ;

namespace fs = std::filesystem;

namespace morvell {

namespace {

// An unset variable and an empty one both give "", so callers treat them alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Keeps a lone "/" intact: "/a//" becomes "/a", and "/" stays "/".
std::string StripTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// A user directory: the environment first (XDG_DESKTOP_DIR ...), then user-dirs.dirs of
// xdg-user-dirs, whose lines read XDG_DESKTOP_DIR="$HOME/Desktop", then the default.
std::string UserDir(const std::string& variable, const std::string& fallback) {
    // Only an absolute value from the environment counts; a relative one falls through to the
    // file.
    std::string v = Env(variable.c_str());
    if (!v.empty() && v[0] == '/') return StripTrailingSlash(v);
    std::ifstream in(XdgFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Matches the whole name plus "=", so XDG_DESKTOP_DIR does not match XDG_DESKTOP_DIR2.
        if (line.compare(start, variable.size() + 1, variable + "=") != 0) continue;
        std::string value = line.substr(start + variable.size() + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With HOME=/home/u, the line XDG_DESKTOP_DIR="$HOME/Desktop" yields "/home/u/Desktop".
        // Only a leading "$HOME" is expanded.
        if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
        // A value that is still relative is skipped and later lines are tried; a missing file
        // simply ends the loop.
        if (!value.empty() && value[0] == '/') return StripTrailingSlash(value);
    }
    return HomeFolder() + "/" + fallback;
}

std::string BaseName(const std::string& name) {
    auto pos = name.find_last_of("/\\");
    return pos == std::string::npos ? name : name.substr(pos + 1);
}

// The extension with its dot, lower case; "" when the name has none.
std::string Extension(const std::string& name) {
    // Only the last path component is examined, so "a.b/c" has no extension.
    std::string base = BaseName(name);
    auto dot = base.rfind('.');
    // "name." gives "", "archive.TAR.GZ" gives ".gz", and ".bashrc" gives ".bashrc".
    if (dot == std::string::npos || dot + 1 == base.size()) return {};
    std::string ext = base.substr(dot);
    ext = LowerAscii(ext);
    return ext;
}

struct TypeInfo {
    const char* mime;
    const char* icon; // an icon every freedesktop theme carries
};

// Built once, on first use, as a function-local static. Keys are lower case with the dot, which is
// the form Extension returns.
const std::map<std::string, TypeInfo>& TypeTable() {
    static const std::map<std::string, TypeInfo> table = {
        {".ovk", {"application/x-ovk", "x-office-document"}},
        {".txt", {"text/plain", "text-x-generic"}},
        {".rem", {"text/plain", "text-x-generic"}},
        {".ini", {"text/plain", "text-x-generic"}},
        {".log", {"text/plain", "text-x-generic"}},
        {".csv", {"text/csv", "x-office-spreadsheet"}},
        {".htm", {"text/html", "text-html"}},
        {".html", {"text/html", "text-html"}},
        {".xml", {"application/xml", "text-html"}},
        {".rtf", {"application/rtf", "x-office-document"}},
        {".pdf", {"application/pdf", "x-office-document"}},
        {".doc", {"application/msword", "x-office-document"}},
        {".docx",
         {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "x-office-document"}},
        {".odt", {"application/vnd.oasis.opendocument.text", "x-office-document"}},
        {".xls", {"application/vnd.ms-excel", "x-office-spreadsheet"}},
        {".xlsx",
         {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "x-office-spreadsheet"}},
        {".ods", {"application/vnd.oasis.opendocument.spreadsheet", "x-office-spreadsheet"}},
        {".ppt", {"application/vnd.ms-powerpoint", "x-office-presentation"}},
        {".pps", {"application/vnd.ms-powerpoint", "x-office-presentation"}},
        {".pptx",
         {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
          "x-office-presentation"}},
        {".odp", {"application/vnd.oasis.opendocument.presentation", "x-office-presentation"}},
        {".jpg", {"image/jpeg", "image-x-generic"}},
        {".jpeg", {"image/jpeg", "image-x-generic"}},
        {".gif", {"image/gif", "image-x-generic"}},
        {".png", {"image/png", "image-x-generic"}},
        {".bmp", {"image/bmp", "image-x-generic"}},
        {".ico", {"image/vnd.microsoft.icon", "image-x-generic"}},
        {".tif", {"image/tiff", "image-x-generic"}},
        {".tiff", {"image/tiff", "image-x-generic"}},
        {".svg", {"image/svg+xml", "image-x-generic"}},
        {".mp3", {"audio/mpeg", "audio-x-generic"}},
        {".wav", {"audio/x-wav", "audio-x-generic"}},
        {".mid", {"audio/midi", "audio-x-generic"}},
        {".midi", {"audio/midi", "audio-x-generic"}},
        {".ogg", {"audio/ogg", "audio-x-generic"}},
        {".wma", {"audio/x-ms-wma", "audio-x-generic"}},
        {".avi", {"video/x-msvideo", "video-x-generic"}},
        {".mpg", {"video/mpeg", "video-x-generic"}},
        {".mpeg", {"video/mpeg", "video-x-generic"}},
        {".mp4", {"video/mp4", "video-x-generic"}},
        {".mov", {"video/quicktime", "video-x-generic"}},
        {".wmv", {"video/x-ms-wmv", "video-x-generic"}},
        {".swf", {"application/x-shockwave-flash", "video-x-generic"}},
        {".zip", {"application/zip", "package-x-generic"}},
        {".rar", {"application/vnd.rar", "package-x-generic"}},
        {".7z", {"application/x-7z-compressed", "package-x-generic"}},
        {".gz", {"application/gzip", "package-x-generic"}},
        {".tar", {"application/x-tar", "package-x-generic"}},
        {".ttf", {"font/ttf", "font-x-generic"}},
        {".otf", {"font/otf", "font-x-generic"}},
        {".sh", {"application/x-shellscript", "text-x-script"}},
        {".bat", {"application/x-bat", "text-x-script"}},
        {".js", {"text/javascript", "text-x-script"}},
        {".com", {"application/x-msdos-program", kExecutableIcon}},
        {".msi", {"application/x-msi", kExecutableIcon}},
    };
    return table;
}

std::mutex g_iconMutex;
// A memo from extension to icon name, guarded by g_iconMutex and emptied by ResetFileTypeIcons.
std::map<std::string, std::string> g_iconCache;

std::mutex g_openerMutex;
// When set, it replaces xdg-open; it is read under g_openerMutex and called outside the lock.
ShellOpener g_opener;

// "http://...", "mailto:...": a scheme of two or more characters (so "C:\x" is no address).
bool IsAddress(const std::string& s) {
    // "C:\x" has its colon at index 1 and is treated as a path, while "mailto:x" counts as an
    // address. The scheme must start with a letter and then use only letters, digits, '+', '-' or
    // '.'.
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(s[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = s[i];
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// How long to wait for xdg-open's verdict. Most desktops answer at once; in the generic
// fallback xdg-open runs the viewer in the foreground, and then its still running is success.
constexpr auto kOpenVerdictWait = std::chrono::seconds(4);

// Checks `file` and starts xdg-open for it. A code when it is settled at once (a missing or
// unreadable file, no xdg-open), else -1 with `pid` the started process.
int SpawnXdgOpen(const std::string& file, pid_t& pid) {
    if (file.empty()) return kShellNotFound;
    std::string arg = file;
    // Addresses skip the file checks and go to xdg-open unchanged.
    if (!IsAddress(file)) {
        struct stat st {};
        // EACCES from stat means a folder on the path cannot be searched, so it reports access
        // denied rather than not found.
        if (::stat(file.c_str(), &st) != 0) return errno == EACCES ? kShellAccessDenied : kShellNotFound;
        if (::access(file.c_str(), R_OK) != 0) return kShellAccessDenied;
        // xdg-open would read a name starting with "-" as an option.
        if (arg[0] == '-') arg = "./" + arg;
    }

    // The child's stdin is /dev/null, so the viewer cannot read from or block on this process's
    // input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // posix_spawnp takes non-const char* arguments, hence the writable array and arg.data(). It
    // also searches PATH for xdg-open.
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    pid = 0;
    int rc = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // A spawn failure (for example, no xdg-open on PATH) is settled at once. The -1 marker tells
    // the caller that pid is now a running child that still has to be waited for.
    return rc != 0 ? kShellNoViewer : -1;
}

// Waits for xdg-open's verdict, at most kOpenVerdictWait; a process still running then has
// started the viewer, and is reaped later so that no zombie stays behind.
int XdgOpenVerdict(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + kOpenVerdictWait;
    while (true) {
        int status = 0;
        // Polls without blocking. A result of 0 means the child is still running, and the loop
        // sleeps 20 ms before trying again.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A child killed by a signal has no exit status, so it counts as no viewer.
            if (!WIFEXITED(status)) return kShellNoViewer;
            switch (WEXITSTATUS(status)) {
            case 0:
                return kShellOk;
            case 2:
                return kShellNotFound;
            case 5:
                return kShellAccessDenied;
            default:
                return kShellNoViewer; // 1 syntax, 3 no tool, 4 action failed
            }
        }
        // Any waitpid failure other than an interruption ends the wait and reports success.
        if (done < 0 && errno != EINTR) return kShellOk;
        if (std::chrono::steady_clock::now() >= deadline) {
            // The child is still running after the wait, which counts as success. The detached
            // thread blocks until it exits, so no zombie stays behind.
            std::thread([pid] {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
            return kShellOk;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int XdgOpen(const std::string& file) {
    pid_t pid = 0;
    const int settled = SpawnXdgOpen(file, pid);
    // Any non-negative result from SpawnXdgOpen is already the final code; only -1 needs the
    // verdict wait, which can block for up to four seconds.
    return settled >= 0 ? settled : XdgOpenVerdict(pid);
}

// Where asynchronous verdicts are delivered. Never destroyed: a waiting thread may still look
// at it while the program ends.
std::mutex& PosterMutex() {
    // Heap-allocated and never freed, so the object outlives the static destructors.
    static auto* mutex = new std::mutex;
    return *mutex;
}
MainThreadPoster& Poster() {
    static auto* poster = new MainThreadPoster;
    return *poster;
}

// A null callback drops the code.
void Deliver(const std::function<void(int)>& done, int code) {
    if (!done) return;
    MainThreadPoster poster;
    {
        std::lock_guard lock(PosterMutex());
        // Copies the poster under the lock and calls it outside, so a poster that takes long, or
        // one that calls SetMainThreadPoster, does not hold the lock. Without a poster, done runs
        // on the calling thread, which may be a worker.
        poster = Poster();
    }
    if (poster) poster([done, code]() { done(code); });
    else done(code);
}

// Desktop-entry Exec quoting: an argument with a reserved character goes in double quotes,
// where '"', '`', '$' and '\' take a backslash.
std::string QuoteExecArgument(const std::string& arg) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    // The empty string needs quotes too, or the argument would vanish. For example, "a b" becomes
    // "\"a b\"" and "$x" becomes "\"\\$x\"".
    bool needs = arg.empty() || arg.find_first_of(reserved) != std::string::npos;
    if (!needs) return arg;
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// A launcher file name that stays inside its folder.
std::string SafeLauncherName(const std::string& name) {
    std::string out;
    // "a/b" becomes "a_b". A name that ends up empty, "." or ".." becomes "launcher".
    for (char c : name) out += (c == '/' || c == '\0' || c == '\n' || c == '\r') ? '_' : c;
    if (out.empty() || out == "." || out == "..") out = "launcher";
    return out;
}

} // namespace

std::string HomeFolder() {
    std::string h = Env("HOME");
    // Falls back to /tmp when HOME is unset or empty.
    return h.empty() ? "/tmp" : h;
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
    std::string v = Env(variable);
    // A relative value is ignored, as with UserDir's environment check.
    if (!v.empty() && v[0] == '/') return v;
    return HomeFolder() + "/" + fallbackBelowHome;
}

std::string ShellFolder(int number) {
    // Number pairs 1 and 2, and 4 and 7, share a folder. Numbers not listed give "", which makes
    // CreateShortcut(int, ...) fail.
    switch (number) {
    case 1:
    case 2:
        return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case 3:
        return XdgFolder("XDG_DATA_HOME", ".local/share") + "/nautilus/scripts";
    case 4:
    case 7:
        return XdgFolder("XDG_DATA_HOME", ".local/share") + "/applications";
    case 5:
        return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case 6:
        return XdgFolder("XDG_CONFIG_HOME", ".config") + "/autostart";
    case 8:
        return XdgFolder("XDG_DATA_HOME", ".local/share") + "/morvell/favourites";
    case 9:
        return HomeFolder() + "/.local/opt";
    default:
        return {};
    }
}

// Applies the desktop-entry string escapes. Quoting is left to callers.
std::string DesktopEntryEscape(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The steps run in a fixed order: quote, then double '%', then escape. Escaping last turns each
// backslash added by quoting into "\\", which is what the file format needs. For example,
// {"/bin/app", "50% $HOME"} gives /bin/app "50%% \\$HOME".
std::string DesktopExecLine(const std::vector<std::string>& argv) {
    std::string line;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i) line += ' ';
        line += QuoteExecArgument(argv[i]);
    }
    // A literal "%" would start a field code.
    std::string fields;
    for (char c : line) {
        if (c == '%') fields += '%';
        fields += c;
    }
    return DesktopEntryEscape(fields);
}

std::string CreateShortcut(const std::string& folder, const std::string& name,
                           const std::vector<std::string>& argv, const std::string& icon) {
    // Returns the launcher's path, or "" on any failure. A missing folder is created first.
    if (folder.empty() || argv.empty()) return {};
    if (!CreateFolder(folder)) return {};
    fs::path target = fs::path(folder) / (SafeLauncherName(name) + ".desktop");
    std::string body = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + DesktopEntryEscape(name) +
                       "\nExec=" + DesktopExecLine(argv) + "\n";
    if (!icon.empty()) body += "Icon=" + DesktopEntryEscape(icon) + "\n";
    body += "Terminal=false\n";
    // Writes to a ".tmp" sibling and renames it over the target, so a reader never sees a
    // half-written launcher.
    fs::path tmp = target;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << body;
        if (!out.flush()) return {};
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        // Removes the temporary file when the rename fails.
        fs::remove(tmp, ec);
        return {};
    }
    // Desktops only start launchers on the desktop that are executable (trusted).
    fs::permissions(target, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    return target.string();
}

std::string CreateShortcut(int shellFolder, const std::string& name, const std::vector<std::string>& argv,
                           const std::string& icon) {
    return CreateShortcut(ShellFolder(shellFolder), name, argv, icon);
}

std::string MimeTypeOfName(const std::string& name) {
    auto it = TypeTable().find(Extension(name));
    return it == TypeTable().end() ? std::string() : it->second.mime;
}

std::string FileTypeIcon(const std::string& name) {
    std::string ext = Extension(name);
    // Empty and ".exe" extensions bypass the cache and the table.
    if (ext.empty() || ext == ".exe") return kExecutableIcon;
    std::lock_guard lock(g_iconMutex);
    auto cached = g_iconCache.find(ext);
    if (cached != g_iconCache.end()) return cached->second;
    auto it = TypeTable().find(ext);
    // Unknown extensions are cached as the generic icon too, so each extension is looked up in the
    // table only once until a reset.
    std::string icon = it == TypeTable().end() ? kGenericFileIcon : it->second.icon;
    g_iconCache.emplace(ext, icon);
    return icon;
}

void ResetFileTypeIcons() {
    std::lock_guard lock(g_iconMutex);
    g_iconCache.clear();
}

// The operation string reaches only a custom opener; xdg-open gets the file alone.
int ShellOpen(const std::string& operation, const std::string& file) {
    ShellOpener opener;
    {
        std::lock_guard lock(g_openerMutex);
        opener = g_opener;
    }
    if (opener) return opener(operation, file);
    return XdgOpen(file);
}

void ShellOpenAsync(const std::string& operation, const std::string& file, std::function<void(int code)> done) {
    ShellOpener opener;
    {
        std::lock_guard lock(g_openerMutex);
        opener = g_opener;
    }
    // A custom opener runs synchronously on the caller's thread, and its code is then delivered
    // like any other.
    if (opener) {
        Deliver(done, opener(operation, file));
        return;
    }
    pid_t pid = 0;
    const int settled = SpawnXdgOpen(file, pid);
    if (settled >= 0) {
        Deliver(done, settled);
        return;
    }
    // Only a started xdg-open moves to a detached thread, which waits for its verdict for up to
    // four seconds. The callback is moved into that thread.
    std::thread([pid, done = std::move(done)]() { Deliver(done, XdgOpenVerdict(pid)); }).detach();
}

void SetMainThreadPoster(MainThreadPoster poster) {
    std::lock_guard lock(PosterMutex());
    // An empty poster makes later deliveries run on whichever thread has the result.
    Poster() = std::move(poster);
}

void SetShellOpener(ShellOpener opener) {
    std::lock_guard lock(g_openerMutex);
    g_opener = std::move(opener);
}

std::string ShellErrorText(int code, const std::string& file) {
    // Messages name only the last path component. For example, code 5 with "/tmp/a/b.txt" gives
    // kShellAccessDenied followed by "b.txt".
    std::string name = BaseName(file);
    switch (code) {
    case 2:
    case 3:
        return texts::kShellOpenError + name;
    case 5:
        return texts::kShellAccessDenied + name;
    case 8:
    case 11:
    case 26:
    case 28:
    case 29:
    case 30:
    case 32:
        // These codes show their own number: code 8 gives "8", then kShellErrorOn, then the name.
        return std::to_string(code) + texts::kShellErrorOn + name;
    case 27:
    case 31:
        return texts::kShellNoViewer + name;
    default:
        // Codes not listed give "", so ReportShellError shows nothing for them.
        return {};
    }
}

void ReportShellError(int code, const std::string& file) {
    std::string text = ShellErrorText(code, file);
    if (!text.empty()) Msg().Error(text);
}

} // namespace morvell
