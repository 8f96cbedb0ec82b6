/*
 * Keeps a record of what an install created so the uninstall removes exactly that. Load parses a
 * tab-separated text file into entries, the Add methods append distinct entries, and Save writes
 * the list back or deletes the file when empty. RemoveAll first strips recorded lines out of key
 * files, then deletes recorded files, then forgets everything. Static key-file helpers read and
 * edit "[Section]" / "key=value" files line by line.
 */
#include "shell/InstallManifest.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace morvell {

namespace {

// Every tab starts a new part: "a\tb" gives {"a","b"}, "a\t" gives {"a",""}, and "" gives {""}.
std::vector<std::string> SplitTabs(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto tab = text.find('\t', start);
        parts.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return parts;
        start = tab + 1;
    }
}

// Lines are appended to `lines`; false only when the file cannot be opened, and a trailing '\r' is
// dropped so files with CRLF endings compare equal.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// Each line gets a newline, the last one included, so an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

bool IsSectionHeader(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool IsKeyLine(const std::string& line) {
    // Comments, headers and lines without '=' are not keys; a blank file or one holding only
    // headers therefore has none.
    return !line.empty() && line[0] != '#' && !IsSectionHeader(line) && line.find('=') != std::string::npos;
}

// Range [begin, end) of the lines of `section` after its header; begin == npos when missing.
std::pair<std::size_t, std::size_t> SectionRange(const std::vector<std::string>& lines,
                                                 const std::string& section) {
    const std::string header = "[" + section + "]";
    // Only the first header with that exact text counts; the section ends at the next header or
    // the end of the file.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != header) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !IsSectionHeader(lines[end])) ++end;
        return {i + 1, end};
    }
    return {std::string::npos, std::string::npos};
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace


InstallManifest::InstallManifest(std::string manifestPath) : m_path(std::move(manifestPath)) {}

// Entries from an earlier Load or Add are dropped first, so Load reflects only the file; an
// unreadable file leaves the manifest empty.
void InstallManifest::Load() {
    m_entries.clear();
    std::vector<std::string> lines;
    if (!ReadLines(m_path, lines)) return;
    for (const auto& line : lines) {
        auto parts = SplitTabs(line);
        if (parts.size() == 2 && (parts[0] == "file" || parts[0] == "keyfile" || parts[0] == "ebook") &&
            !parts[1].empty())
            m_entries.push_back({parts[0], parts[1], {}, {}});
        else if (parts.size() == 4 && parts[0] == "line" && !parts[1].empty())
            m_entries.push_back({parts[0], parts[1], parts[2], parts[3]});
        // Anything else was not written by us; it is left out rather than guessed at.
    }
}

bool InstallManifest::Save() const {
    // An empty manifest succeeds when the file is gone afterwards, including when there never was
    // one.
    if (m_entries.empty()) {
        std::error_code ec;
        fs::remove(m_path, ec);
        return !Exists(m_path);
    }
    std::string text;
    for (const auto& e : m_entries) {
        text += e.kind + "\t" + e.path;
        if (e.kind == "line") text += "\t" + e.section + "\t" + e.line;
        text += "\n";
    }
    return WriteFileAtomically(m_path, text);
}

// The fields are checked before the entry is stored, and an entry equal to one already there is
// not added again, so repeated installs do not grow the file.
void InstallManifest::Add(Entry entry) {
    // Tabs and line breaks would break the format; such names are not ours to record.
    for (const auto* field : {&entry.path, &entry.section, &entry.line})
        if (field->find_first_of("\t\n\r") != std::string::npos) return;
    if (std::find(m_entries.begin(), m_entries.end(), entry) == m_entries.end())
        m_entries.push_back(std::move(entry));
}

void InstallManifest::AddFile(const std::string& path) { Add({"file", path, {}, {}}); }
void InstallManifest::AddKeyFile(const std::string& path) { Add({"keyfile", path, {}, {}}); }
void InstallManifest::AddLine(const std::string& path, const std::string& section, const std::string& line) {
    Add({"line", path, section, line});
}

void InstallManifest::AddEbook(const std::string& path) { Add({"ebook", path, {}, {}}); }

// A keyfile entry also counts as owning the file, unlike ebook and line entries.
bool InstallManifest::HasFile(const std::string& path) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return (e.kind == "file" || e.kind == "keyfile") && e.path == path;
    });
}

bool InstallManifest::HasEbook(const std::string& path) const {
    return std::find(m_entries.begin(), m_entries.end(), Entry{"ebook", path, {}, {}}) != m_entries.end();
}

// Only the first matching record is erased; Add keeps records distinct, so there is at most one.
bool InstallManifest::ForgetEbook(const std::string& path) {
    auto it = std::find(m_entries.begin(), m_entries.end(), Entry{"ebook", path, {}, {}});
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    return true;
}

// Lines go first so that a keyfile we created is judged by what is left in it after our own line
// is gone.
bool InstallManifest::RemoveAll() {
    bool ok = true;
    for (const auto& e : m_entries)
        if (e.kind == "line" && Exists(e.path)) ok = RemoveKeyFileLine(e.path, e.section, e.line) && ok;
    for (const auto& e : m_entries) {
        // An ebook is the user's reading, not something the desktop integration made.
        if (e.kind == "line" || e.kind == "ebook" || !Exists(e.path)) continue;
        // A keyfile is removed only when no key line remains, leaving settings another program
        // added after ours.
        if (e.kind == "keyfile" && KeyFileHasKeys(e.path)) continue; // someone else's settings live there now
        std::error_code ec;
        fs::remove(e.path, ec);
        if (Exists(e.path)) ok = false;
    }
    m_entries.clear();
    // The entries are cleared even when some removal failed, and saving the empty list deletes the
    // manifest file.
    return Save() && ok;
}

bool InstallManifest::AddKeyFileLine(const std::string& path, const std::string& section,
                                     const std::string& line) {
    std::vector<std::string> lines;
    // A missing file reads as no lines, so the file is created holding only the new section and
    // line.
    ReadLines(path, lines);
    auto [begin, end] = SectionRange(lines, section);
    if (begin == std::string::npos) {
        // A blank line separates the new section from text already in the file.
        if (!lines.empty() && !lines.back().empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    } else {
        if (std::find(lines.begin() + static_cast<long>(begin), lines.begin() + static_cast<long>(end),
                      line) != lines.begin() + static_cast<long>(end))
            return true;
        // Insert after the last non-blank line of the section, so blank separators stay put.
        std::size_t at = end;
        while (at > begin && lines[at - 1].empty()) --at;
        lines.insert(lines.begin() + static_cast<long>(at), line);
    }
    return WriteFileAtomically(path, JoinLines(lines));
}

bool InstallManifest::RemoveKeyFileLine(const std::string& path, const std::string& section,
                                        const std::string& line) {
    std::vector<std::string> lines;
    // A missing file, section or line means there is nothing to remove, which counts as success.
    if (!ReadLines(path, lines)) return true;
    auto [begin, end] = SectionRange(lines, section);
    if (begin == std::string::npos) return true;
    auto it =
        std::find(lines.begin() + static_cast<long>(begin), lines.begin() + static_cast<long>(end), line);
    if (it == lines.begin() + static_cast<long>(end)) return true;
    lines.erase(it);
    return WriteFileAtomically(path, JoinLines(lines));
}

bool InstallManifest::KeyFileHasKeys(const std::string& path) {
    std::vector<std::string> lines;
    ReadLines(path, lines);
    return std::any_of(lines.begin(), lines.end(), IsKeyLine);
}

std::string InstallManifest::KeyFileValue(const std::string& path, const std::string& section,
                                          const std::string& key) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) return {};
    auto [begin, end] = SectionRange(lines, section);
    if (begin == std::string::npos) return {};
    for (std::size_t i = begin; i < end; ++i) {
        const auto& l = lines[i];
        auto eq = l.find('=');
        // The '#' test is safe because a line holding '=' is never empty.
        if (eq == std::string::npos || l[0] == '#') continue;
        std::string k = l.substr(0, eq);
        while (!k.empty() && k.back() == ' ') k.pop_back();
        // Spaces are trimmed on the right of the key and the left of the value; the first matching
        // key in the section wins.
        if (k == key) {
            std::string v = l.substr(eq + 1);
            while (!v.empty() && v.front() == ' ') v.erase(0, 1);
            return v;
        }
    }
    return {};
}

} // namespace morvell
