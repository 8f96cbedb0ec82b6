#include "export/TOVKconv.h"

#include "document/TOVKset.h"
#include "export/ExportTexts.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "platform/Files.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace morvell {

namespace {

// A folder of this user's own below the system temporary folder: nothing is created until a
// path is set, so making a converter never writes anywhere.
std::string DefaultExportPath() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    if (base.back() != '/') base += '/';
    return base + exporttext::kExportFolder + std::to_string(::getuid()) + "/";
}

// Creates `folder` when missing and answers whether it is a folder of this user's own (not a
// link, not someone else's): the default folder lies in the shared temporary folder, where
// another user could have put something under the same name first. A folder made here is
// closed to other users.
bool OwnFolder(std::string folder) {
    // "link/" would name what the link points at.
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat before {};
    const bool existed = ::lstat(folder.c_str(), &before) == 0;
    if (!existed && !CreateFolder(folder)) return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if (!existed) ::chmod(folder.c_str(), 0700);
    return true;
}

} // namespace

TOVKconv::TOVKconv() : m_exportPath(DefaultExportPath()) {
    m_exportFileName = m_exportPath + exporttext::kExportFileName;
}

TOVKconv::~TOVKconv() = default;

bool TOVKconv::SetExportPath(std::string path) {
    if (path.empty()) return false;
    if (path.back() != '/') path += '/';
    m_exportPath = path;
    return OwnFolder(path);
}

int TOVKconv::Twips(std::int64_t pixels) const {
    // points = pixels * 72 / ppi; twips = round(points * 20).
    return static_cast<int>(std::llround(static_cast<double>(pixels) * 1440.0 / m_pixelsPerInch));
}

TOVKoggetto* TOVKconv::Resolve(std::uint32_t reference) const {
    const std::uint32_t top = reference >> 24;
    if (top == 0xFF)
        return m_instances ? m_instances(static_cast<std::int32_t>(reference & 0xFFFFFF)) : nullptr;
    if (top == 0x6F) return m_page ? m_page->ResolveLocal(static_cast<std::int32_t>(reference)) : nullptr;
    return m_document ? m_document->ObjectByRef(static_cast<std::int32_t>(reference)) : nullptr;
}

bool TOVKconv::ConvertPage(std::int32_t page, std::string& out) {
    if (!m_document || page < 0 || page >= m_document->PageCount()) return false;
    TOVKoggetto* object = m_document->Object(TOggettiHel::testoHtml, page);
    if (!object || object->IsFree()) return false;
    std::string converted;
    ConvertStream(object->DataBytes(), converted);
    if (!converted.empty() && converted.back() == '\0') converted.pop_back();
    out += converted;
    return true;
}

bool TOVKconv::ExportPages(const std::vector<std::int32_t>& pages) {
    std::string out;
    const int total = static_cast<int>(pages.size());
    if (OnExpProgress) OnExpProgress(*this, 0, kProgressStart, total);
    bool ok = true;
    for (int i = 0; i < total; ++i) {
        ok = ConvertPage(pages[static_cast<std::size_t>(i)], out) && ok;
        if (OnExpProgress) OnExpProgress(*this, i + 1, kProgressPage, total);
    }
    if (OnExpProgress) OnExpProgress(*this, total, kProgressEnd, total);
    const std::size_t slash = m_exportFileName.rfind('/');
    if (slash != std::string::npos && slash > 0 && !OwnFolder(m_exportFileName.substr(0, slash)))
        return false;
    return WriteFileAtomically(m_exportFileName, out) && ok;
}

bool TOVKconv::ExportPage(std::int32_t page) { return ExportPages({page}); }

} // namespace morvell
