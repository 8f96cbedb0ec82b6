/*
 * Wraps POSIX calls and std::filesystem for the reader's file work: existence checks, creating and
 * deleting folders, wildcard lookup, plain and private copies, atomic writes, a message pump and
 * repair of a path's letter case. The folder functions pass their argument through
 * StripTrailingSeparators first, so "dir/" and "dir" behave alike. Failures mostly come back as
 * false or an empty string; CreateFolder on an empty path throws instead. The pump is one
 * process-wide function object, which SetMessagePump replaces and PumpMessages calls.
 */
#include "platform/Files.h"

#include "platform/AsciiText.h"
#include "platform/Messages.h"
#include "platform/PlatformTexts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace morvell {

namespace {

std::function<void()>& Pump() {
    // A function-local static is built on first use, so it exists whenever either pump function
    // runs; it stays empty until SetMessagePump installs one.
    static std::function<void()> pump;
    return pump;
}

// The loop stops at one character, so "/" stays the root instead of becoming "", while "a//"
// becomes "a".
std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(StripTrailingSeparators(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
    std::string p = StripTrailingSeparators(path);
    if (p.empty()) throw PlatformError(texts::kUnableToCreateDirectory);
    std::error_code ec;
    // The error code is ignored: success is judged by whether the folder exists afterwards, so a
    // folder that was already there gives true.
    fs::create_directories(p, ec);
    return FolderExists(p);
}

std::string TempFolder() {
    const char* env = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string path = (env && *env) ? env : "/tmp";
    path = StripTrailingSeparators(path);
    if (!FolderExists(path)) {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (!FolderExists(path)) {
            std::string text = texts::kNoTempFolder;
            auto pos = text.find("%s");
            // Only the first "%s" in the text is replaced by the path.
            if (pos != std::string::npos) text.replace(pos, 2, path);
            Msg().Error(text);
        }
    }
    // "/" already ends in a separator, and adding one would give "//".
    if (path != "/") path += '/';
    return path;
}

void DeleteTree(const std::string& folder) {
    std::string root = StripTrailingSeparators(folder);
    // Only empty input leaves an empty root, and then nothing is removed.
    if (root.empty()) return;
    // remove_all unlinks symbolic links instead of descending into them, and a link given
    // as the folder itself is removed as a link, so nothing outside the tree is touched.
    std::error_code ec;
    fs::remove_all(root, ec); // errors ignored: whatever cannot be deleted stays
}

void DeleteFiles(const std::string& folder) {
    std::error_code ec;
    // Iteration ends at the first directory error. Each removal uses its own error code, so a file
    // that cannot be removed does not stop the loop.
    for (fs::directory_iterator it(StripTrailingSeparators(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code sec;
        // symlink_status: a link to a folder is not followed, a link itself counts as a file
        // only when it is no directory link; plain files are what this clears.
        if (it->symlink_status(sec).type() == fs::file_type::regular) fs::remove(it->path(), sec);
    }
}

bool MaskMatches(const std::string& mask, const std::string& name) {
    // Iterative wildcard match with backtracking to the last "*": linear in practice and
    // no recursion on hostile masks.
    size_t m = 0, n = 0, starM = std::string::npos, starN = 0;
    // Trace for "*.ovk" against "A.OVK": the star first takes nothing, 'A' fails against '.', so
    // the star takes "A" and ".OVK" then matches ignoring case.
    while (n < name.size()) {
        // '?' takes any one character; other characters are compared ignoring ASCII case only.
        if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            // Remember the star and the name position it now covers, then first try letting it
            // match nothing.
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            // On a mismatch after a star, the star takes one more name character and the mask is
            // retried from just after it.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::string FirstFileMatching(const std::string& folder, const std::string& mask) {
    std::string dir = StripTrailingSeparators(folder);
    // An empty folder means the current one, and the result then reads "./name".
    if (dir.empty()) dir = ".";
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // is_regular_file follows links, so a link to a plain file counts; an entry whose status
        // fails is skipped.
        if (!it->is_regular_file(sec)) continue;
        std::string name = it->path().filename().string();
        if (MaskMatches(mask, name)) names.push_back(name);
    }
    if (names.empty()) return {};
    // Directory order is arbitrary on Linux; the smallest name makes the choice repeatable.
    std::string first = *std::min_element(names.begin(), names.end());
    return (fs::path(dir) / first).string();
}

bool CopyFile(const std::string& from, const std::string& to) {
    if (!FileExists(from)) return false;
    std::error_code ec;
    // The same file reached by two paths counts as copied, because copy_file reports an error when
    // source and target are equivalent.
    if (fs::equivalent(from, to, ec)) return true;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

std::string CopyToPrivateFolder(const std::string& from, bool executable) {
    const std::string name = fs::path(from).filename().string();
    // A path ending in a separator has an empty filename, and "." or ".." cannot be created inside
    // the new folder.
    if (name.empty() || name == "." || name == "..") return {};
    // The file is opened first and then checked with fstat on the same descriptor, so the bytes
    // copied come from the very file that was found to be regular.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return {};
    }
    // mkdtemp makes the folder with mode 0700 under a name nobody could have prepared.
    std::string pattern = TempFolder() + "morvell-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated buffer.
    std::vector<char> folderName(pattern.begin(), pattern.end());
    folderName.push_back('\0');
    if (::mkdtemp(folderName.data()) == nullptr) {
        ::close(in);
        return {};
    }
    const std::string folder(folderName.data());
    const std::string to = folder + "/" + name;
    // O_EXCL and O_NOFOLLOW make the open fail instead of reusing anything already at that name.
    const int out =
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, executable ? 0700 : 0600);
    bool ok = out >= 0;
    std::vector<char> buffer(1 << 16);
    // The file is copied in 64 KiB blocks until end of file; any read or write failure ends the
    // loop with ok false.
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried. Returning 0 means end of file, which is the
        // only successful way out of the loop.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than asked, so the rest of the block is written in further
        // calls; a write that returns 0 counts as a failure, so the loop cannot spin.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
    }
    ::close(in);
    // close can report a delayed write error, so its result counts as well.
    if (out >= 0) ok = (::close(out) == 0) && ok;
    if (ok) return to;
    ::unlink(to.c_str());
    ::rmdir(folder.c_str());
    // When the copy was never created, unlink simply fails and rmdir removes the empty folder.
    return {};
}

void PumpMessages(int times, int pauseMs) {
    for (int i = 0; i < times; ++i) {
        // With no pump installed only the sleeps run, so PumpMessages(3, 100) still waits about
        // 300 ms.
        if (Pump()) Pump()();
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

void SetMessagePump(std::function<void()> pump) { Pump() = std::move(pump); }

bool WriteAllToFd(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 would loop forever, so it is treated as a failure like an error.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const std::filesystem::path target(path);
    // Parent folders are made first; if that fails, mkstemp fails and false is returned.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target, because rename replaces a file in one step only
    // within one filesystem.
    std::string tmpl = path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // mkstemp creates the file with mode 0600, and the rename carries that mode onto path.
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = WriteAllToFd(fd, bytes);
    // fsync before rename, so after a crash the name never points at data that has not yet reached
    // the disk.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
    // On failure only the temporary file is removed; the old target stays as it was.
    if (!ok) ::unlink(name.data());
    return ok;
}

namespace {

// The one entry of `folder` whose name equals `name` ignoring ASCII case; empty when there is
// none or more than one (then nothing tells which was meant).
std::string EntryIgnoringCase(const std::string& folder, const std::string& name) {
    const std::string wanted = LowerAscii(name);
    std::string found;
    int matches = 0;
    std::error_code ec;
    // A folder that cannot be read yields no matches.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Every match is counted: on a case-sensitive filesystem both "Book.txt" and "book.txt"
        // can exist, and then nothing is returned.
        if (LowerAscii(entry) == wanted) {
            found = entry;
            ++matches;
        }
    }
    return matches == 1 ? found : std::string();
}

} // namespace

std::string MatchLetterCase(const std::string& path) {
    std::error_code ec;
    // A path that already exists is returned as it is, so the directory scans only run for a miss.
    if (path.empty() || fs::exists(path, ec)) return path;
    const fs::path given(path);
    // The path is rebuilt one name at a time from its root, which is empty for a relative path.
    fs::path resolved = given.root_path();
    // Trace for "/Data/BOOK.TXT" when only "/data/book.txt" exists: "Data" is missing, so "data"
    // is taken, and in /data "BOOK.TXT" becomes "book.txt".
    for (const fs::path& part : given.relative_path()) {
        const std::string name = part.string();
        fs::path next = resolved / part;
        // Only names missing as written are looked up; ".", ".." and the empty name left by a
        // trailing separator pass through unchanged.
        if (!name.empty() && name != "." && name != ".." && !fs::exists(next, ec)) {
            const std::string entry = EntryIgnoringCase(resolved.empty() ? "." : resolved.string(), name);
            if (entry.empty()) return path; // nothing to match: the path stays as written
            next = resolved / entry;
        }
        resolved = std::move(next);
    }
    return resolved.string();
}

} // namespace morvell
