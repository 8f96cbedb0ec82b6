// An object's data out: into a stream for saving and copying, or into a temporary file.

#include "objects/TOVKoggetto.h"

#include "document/TOVKset.h"
#include "objects/ObjectTexts.h"
#include "objects/SafeStoredName.h"
#include "objects/TOVKoggettoDetail.h"
#include "platform/Messages.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace morvell {

using K = TOggettiHel;
using namespace oggetto;

namespace {

// Reads a whole external file, refusing anything that is not a regular file.
bool ReadExternalFile(const std::string& path, std::string& out) {
    // stat follows links, so a link to a regular file is accepted. Directories, devices and
    // missing paths give false before anything is opened.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The whole file is read in binary mode; only a hard stream error counts as failure.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link or a planted link still counts as an
    // existing name.
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

// --- data out ------------------------------------------------------------------------------

std::int64_t TOVKoggetto::WriteData(std::string& out, bool withHeader,
                                    std::vector<std::string>* messages) const {
    // The header is 8 bytes, the length and then a zero, both as 32-bit values. It is written only
    // when withHeader is set.
    auto header = [&](std::int64_t length) {
        if (!withHeader) return;
        AppendI32(out, static_cast<std::int32_t>(length));
        AppendI32(out, 0);
    };
    // Problems go into the caller's list when one is given, so the caller can decide when to show
    // them; otherwise they are shown at once.
    auto fail = [&](const std::string& file) {
        std::string text = objtext::kOpenFileError + file;
        if (messages)
            messages->push_back(text);
        else
            Msg().Error(text);
    };
    // Sources are tried in order: data held in memory, then the object's block in the ebook file,
    // then the external file of link and picture kinds. The return value is the number of bytes
    // appended, not counting the header.
    if (m_data) {
        header(static_cast<std::int64_t>(m_data->size()));
        out += *m_data;
        return static_cast<std::int64_t>(m_data->size());
    }
    if (m_fileBacked) {
        const std::int64_t pos = FileBlockPosition();
        const std::int64_t len = FileBlockLength();
        const std::string ebook = m_document ? m_document->OVKFileName() : std::string();
        // The block must lie inside the ebook file. The test is written as len > size - pos so
        // that pos + len cannot overflow. For example, with file size 1000, pos 900 and len 200,
        // 200 > 100 fails.
        if (!m_document || len < 0 || pos < 0 || pos > m_document->FileSize() ||
            len > m_document->FileSize() - pos) {
            fail(ebook);
            return 0;
        }
        std::string block;
        if (len > 0 && !m_document->ReadFileBlock(pos, len, block)) {
            fail(ebook);
            return 0;
        }
        header(len);
        out += block;
        return len;
    }
    if (m_kind == K::genLink || m_kind == K::immagine || m_kind == K::immagineNew) {
        std::string bytes;
        // A missing or unnamed external file gives an empty block without any error; only a file
        // that exists but cannot be read fails.
        if (!m_fileName.empty() && PathExists(m_fileName)) {
            if (!ReadExternalFile(m_fileName, bytes)) {
                fail(m_fileName);
                return 0;
            }
        }
        header(static_cast<std::int64_t>(bytes.size()));
        out += bytes;
        return static_cast<std::int64_t>(bytes.size());
    }
    header(0);
    return 0;
}

// An object without data already lives in m_fileName, so that name is returned unchanged.
// Otherwise the data is written to a new file in the document's temporary folder, and on success
// the object then refers to that file instead of its data.
std::string TOVKoggetto::ExtractToFile() {
    if (!HasData()) return m_fileName;
    const std::string stored = StoredFileName();
    if (stored.empty()) return {};

    std::string path;
    bool written = false;
    const std::string folder = m_document ? m_document->TempFolder() : std::string();
    if (!folder.empty()) {
        std::string bytes;
        std::vector<std::string> problems;
        // Any problem reading the data stops the loop before a file is created, so written stays
        // false and the failure message follows.
        WriteData(bytes, false, &problems);
        // A block that cannot be read is said first, as it is; the extraction box follows.
        for (const std::string& problem : problems) Msg().Error(problem);
        path = folder + "/" + SafeStoredName(stored);
        const std::string ext = ExtensionOf(path);
        std::uniform_int_distribution<std::uint32_t> below(0, 4095);
        // Exclusive creation: an existing file, or anything planted under the name (a link
        // above all), is never opened; another name is tried instead.
        for (int attempt = 0; attempt < 1000 && problems.empty(); ++attempt) {
            // The first attempt uses the stored name, made safe. After a clash, names of the form
            // "re" plus 6 hex digits plus the same extension are drawn until one is free.
            if (attempt > 0 || PathExists(path)) {
                do {
                    path = folder + "/re" + Hex(below(Random()), 3) + Hex(below(Random()), 3) + ext;
                } while (PathExists(path) && ++attempt < 1000);
            }
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                // A name that appeared meanwhile, or a link under the name, leads to another name.
                // Any other open error gives up.
                if (errno == EEXIST || errno == ELOOP) continue;
                break;
            }
            std::size_t done = 0;
            bool ok = true;
            while (done < bytes.size()) {
                ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                // An interrupted write is retried; a zero or negative result fails the whole
                // write.
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    ok = false;
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            if (::close(fd) != 0) ok = false;
            // A partly written file is removed, so a failed extraction leaves nothing behind.
            if (!ok) ::unlink(path.c_str());
            written = ok;
            break;
        }
    }
    if (!written) {
        Msg().Error(objtext::kExtractFailed + path);
        m_fileName.clear();
        return {};
    }
    // From here on the object refers to the extracted file, and WriteData reads its bytes from
    // there.
    m_data.reset();
    m_fileBacked = false;
    m_fileName = path;
    return path;
}

} // namespace morvell
