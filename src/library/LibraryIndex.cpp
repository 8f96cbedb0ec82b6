#include "library/LibraryIndex.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/AnsiCase.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SqliteStatement.h"
#include "search/PageTest.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace morvell {

namespace {

constexpr const char* kFileName = "library.sqlite";
// A writer waits this long for another one: indexing a very large ebook holds the write lock
// for the whole ebook, which can take tens of seconds.
constexpr int kBusyTimeoutMs = 300000;
constexpr int kSwitchAttempts = 500; // 5 s of 10 ms waits
// Page rows are numbered (ebook id << 32) | page index, so an ebook's pages are one rowid range
// and replacing or removing them needs no scan of the whole table.
constexpr int kPageBits = 32;
constexpr std::int64_t kPageMask = 0xFFFFFFFFLL;
constexpr int kSchemaVersion = 1;
// Titles weigh more than body text: a page named after the words is the page to read first.
constexpr const char* kRankFunction = "bm25(4.0, 1.0)";
constexpr int kSnippetTokens = 14;

using Statement = SqliteStatement;

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool IsDamage(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// The file's size and modification time, or the errno of the failed stat.
struct FileStamp {
    int error = 0;
    bool regular = false;
    bool folder = false;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
};

FileStamp Stamp(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        s.error = errno;
        return s;
    }
    s.regular = S_ISREG(st.st_mode);
    s.folder = S_ISDIR(st.st_mode);
    s.size = st.st_size;
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// A box text on one line, as a reason in a list.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// Page text in UTF-8 for the index: paragraph ends (CR LF) become line feeds, and the snippet
// markers cannot come from the ebook.
std::string IndexText(const std::string& bytes, const std::string& charSet) {
    std::string text = CodePage::ToUtf8(bytes, charSet);
    std::size_t out = 0;
    for (char c : text) {
        if (c == '\r') continue;
        text[out++] = (c == kMatchStart || c == kMatchEnd) ? ' ' : c;
    }
    text.resize(out);
    return text;
}

std::int64_t FirstRow(std::int64_t ebookId) { return ebookId << kPageBits; }
std::int64_t LastRow(std::int64_t ebookId) { return (ebookId << kPageBits) | kPageMask; }

bool DeleteEbookRows(sqlite3* db, std::int64_t id) {
    Statement pages(db, "DELETE FROM pages WHERE rowid BETWEEN ?1 AND ?2");
    Statement ebook(db, "DELETE FROM ebooks WHERE id = ?1");
    if (!pages.Ok() || !ebook.Ok()) return false;
    pages.Bind(1, FirstRow(id)).Bind(2, LastRow(id));
    ebook.Bind(1, id);
    return pages.Step() == SQLITE_DONE && ebook.Step() == SQLITE_DONE;
}

// Runs `body` between BEGIN IMMEDIATE and COMMIT, rolling back when it fails. BEGIN IMMEDIATE
// takes the write lock first, so a second indexer waits on the busy timeout instead of failing
// on a lock upgrade halfway through an ebook.
template <typename Body> int InTransaction(sqlite3* db, Body body) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (!body()) {
        rc = sqlite3_errcode(db);
        Exec(db, "ROLLBACK");
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Exec(db, "ROLLBACK");
    return rc;
}

int CreateSchema(sqlite3* db) {
    int rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL lets searches go on while an indexer writes. synchronous=NORMAL keeps the database
    // whole through a crash; a power cut may lose the last ebook indexed, which the next
    // indexing puts back.
    // Two readers opening a new index at once both read its header and then want it alone to
    // switch it to WAL; SQLite answers one of them "busy" at once instead of waiting, since
    // waiting could deadlock. By the time the other has switched, trying again just works.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        for (int attempt = 1; rc == SQLITE_BUSY && attempt < kSwitchAttempts; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            rc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        }
    }
    if (rc != SQLITE_OK) return rc;
    return InTransaction(db, [db] {
        Statement existing(db, "SELECT 1 FROM sqlite_master WHERE name = 'pages'");
        if (!existing.Ok()) return false;
        const int found = existing.Step();
        if (found != SQLITE_ROW && found != SQLITE_DONE) return false;
        if (found == SQLITE_ROW) return true;
        const std::string rank =
            std::string("INSERT INTO pages(pages, rank) VALUES('rank', '") + kRankFunction + "')";
        const std::string version = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
        return Exec(db, "CREATE TABLE IF NOT EXISTS ebooks("
                        "id INTEGER PRIMARY KEY,"
                        "path TEXT NOT NULL UNIQUE,"
                        "title TEXT NOT NULL,"
                        "author TEXT NOT NULL,"
                        "page_count INTEGER NOT NULL,"
                        "size INTEGER NOT NULL,"
                        "mtime INTEGER NOT NULL)") &&
               Exec(db, "CREATE VIRTUAL TABLE pages USING fts5(title, body, "
                        "tokenize = 'unicode61 remove_diacritics 2')") &&
               Exec(db, rank.c_str()) && Exec(db, version.c_str());
    });
}

} // namespace

const char* IndexStatusName(IndexStatus status) {
    switch (status) {
    case IndexStatus::Indexed:
        return "indexed";
    case IndexStatus::Unchanged:
        return "unchanged";
    case IndexStatus::Failed:
        return "failed";
    }
    return "failed";
}

fs::path LibraryIndex::DefaultPath() {
    const char* dir = std::getenv("MORVELL_DATA_DIR");
    if (dir && *dir) return fs::path(dir) / kFileName;
    return fs::path(XdgFolder("XDG_DATA_HOME", ".local/share")) / "morvell" / kFileName;
}

std::string LibraryIndex::IndexedPath(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec) absolute = fs::path(path);
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) resolved = absolute.lexically_normal();
    std::string out = resolved.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

LibraryIndex::LibraryIndex(fs::path file) : m_file(std::move(file)) {}

LibraryIndex::~LibraryIndex() { sqlite3_close_v2(m_db); }

bool LibraryIndex::Open() { return Ensure(); }

bool LibraryIndex::Ensure() {
    if (m_db) return true;
    std::error_code ec;
    if (m_file.has_parent_path()) fs::create_directories(m_file.parent_path(), ec);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = CreateSchema(m_db);
        if (rc == SQLITE_OK) return true;
        m_lastError = m_db ? sqlite3_errmsg(m_db) : "cannot open " + m_file.string();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (!IsDamage(rc)) return false;
        // A damaged index would fail every search; keep it for whoever wants to look at it and
        // start again; the ebooks are still where they were.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const fs::path from = m_file.string() + suffix;
            if (fs::exists(from, ec)) fs::rename(from, m_file.string() + ".damaged" + suffix, ec);
        }
    }
    return false;
}

bool LibraryIndex::SetAsideAndReopen() {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = m_file.string() + suffix;
        if (fs::exists(from, ec)) fs::rename(from, m_file.string() + ".damaged" + suffix, ec);
    }
    return Ensure();
}

IndexOutcome LibraryIndex::Add(const std::string& path, const std::atomic<bool>* cancel) {
    // Whatever the document has to say while it is read (why it does not open, a block it
    // cannot read) stays on this thread: the indexer runs beside the reader's window.
    RecordingMessages boxes;
    ThreadMessages scoped(boxes);
    bool damaged = false;
    IndexOutcome outcome = AddOnce(path, cancel, boxes, damaged);
    if (damaged && SetAsideAndReopen()) outcome = AddOnce(path, cancel, boxes, damaged);
    return outcome;
}

IndexOutcome LibraryIndex::AddOnce(const std::string& path, const std::atomic<bool>* cancel,
                                   RecordingMessages& boxes, bool& damaged) {
    IndexOutcome outcome;
    outcome.path = IndexedPath(path);
    const auto fail = [&outcome](std::string why) {
        outcome.status = IndexStatus::Failed;
        outcome.error = std::move(why);
        return outcome;
    };
    if (!Ensure()) return fail("the library index cannot be opened: " + m_lastError);
    const auto note = [&](int rc) {
        damaged = IsDamage(rc);
        m_lastError = sqlite3_errmsg(m_db);
        return fail("the library index cannot be written: " + m_lastError);
    };

    const FileStamp stamp = Stamp(outcome.path);
    // What the index holds for this path, if anything.
    struct Known {
        std::int64_t id = 0, size = -1, mtimeNs = -1;
        std::int32_t pages = 0;
    };
    const auto lookUp = [this, &outcome](Known& known) {
        Statement st(m_db, "SELECT id, size, mtime, page_count FROM ebooks WHERE path = ?1");
        if (!st.Ok()) return sqlite3_errcode(m_db);
        st.Bind(1, outcome.path);
        const int rc = st.Step();
        if (rc == SQLITE_ROW) {
            known = {st.ColumnInt(0), st.ColumnInt(1), st.ColumnInt(2), static_cast<std::int32_t>(st.ColumnInt(3))};
            return SQLITE_OK;
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    Known known;
    if (const int rc = lookUp(known); rc != SQLITE_OK) return note(rc);
    const auto forget = [&] {
        if (known.id) InTransaction(m_db, [&] { return DeleteEbookRows(m_db, known.id); });
    };
    if (stamp.error) {
        forget(); // it was indexed and has gone
        return fail(std::strerror(stamp.error));
    }
    if (stamp.folder) return fail("is a folder");
    if (!stamp.regular) return fail("not a regular file");
    if (known.id && known.size == stamp.size && known.mtimeNs == stamp.mtimeNs) {
        outcome.pages = known.pages;
        outcome.status = IndexStatus::Unchanged;
        return outcome;
    }

    // The document explains a failed open in its boxes; the first one is the reason listed.
    boxes.Clear();
    auto document = std::make_unique<TOVKset>();
    if (!document->SetOVKFileName(outcome.path)) {
        forget(); // what was indexed is no longer what the file holds
        const auto& entries = boxes.Entries();
        return fail(entries.empty() ? std::string("cannot be opened") : OneLine(entries.front().text));
    }

    const std::string charSet = document->CharSet();
    const AnsiCase& fold = AnsiCase::For(charSet);
    // The text keeps its letter case: snippets show it as written, and FTS5 folds case itself.
    TQzSearchTypes keepCase;
    keepCase.Set(stMatchCase);
    bool cancelled = false;
    bool unchangedMeanwhile = false;
    std::int32_t pages = 0;
    const int rc = InTransaction(m_db, [&] {
        // Another indexer may have put this very version in while we waited for the lock.
        Known now;
        if (lookUp(now) != SQLITE_OK) return false;
        if (now.id && now.size == stamp.size && now.mtimeNs == stamp.mtimeNs) {
            unchangedMeanwhile = true;
            pages = now.pages;
            return true;
        }
        std::int64_t id = now.id;
        if (!id) {
            Statement insert(m_db, "INSERT INTO ebooks(path, title, author, page_count, size, mtime) "
                                   "VALUES(?1, '', '', 0, -1, -1)");
            if (!insert.Ok()) return false;
            insert.Bind(1, outcome.path);
            if (insert.Step() != SQLITE_DONE) return false;
            id = sqlite3_last_insert_rowid(m_db);
        } else {
            Statement old(m_db, "DELETE FROM pages WHERE rowid BETWEEN ?1 AND ?2");
            if (!old.Ok()) return false;
            old.Bind(1, FirstRow(id)).Bind(2, LastRow(id));
            if (old.Step() != SQLITE_DONE) return false;
        }
        Statement row(m_db, "INSERT INTO pages(rowid, title, body) VALUES(?1, ?2, ?3)");
        if (!row.Ok()) return false;
        const std::int32_t count = document->PageCount();
        for (std::int32_t a = 0; a < count; ++a) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                cancelled = true;
                return false;
            }
            const TOVKoggetto* page = document->Object(TOggettiHel::testoHtml, a);
            if (!page || page->IsFree()) continue;
            row.Reset();
            row.Bind(1, FirstRow(id) | a)
                .Bind(2, IndexText(page->DisplayName(), charSet))
                .Bind(3, IndexText(GetSearchText(*page, keepCase, fold), charSet));
            if (row.Step() != SQLITE_DONE) return false;
            ++pages;
        }
        Statement ebook(m_db, "UPDATE ebooks SET title = ?2, author = ?3, page_count = ?4, size = ?5, mtime = ?6 "
                              "WHERE id = ?1");
        if (!ebook.Ok()) return false;
        ebook.Bind(1, id)
            .Bind(2, IndexText(document->Header().Title(), charSet))
            .Bind(3, IndexText(document->Header().Author(), charSet))
            .Bind(4, pages)
            .Bind(5, stamp.size)
            .Bind(6, stamp.mtimeNs);
        return ebook.Step() == SQLITE_DONE;
    });
    if (cancelled) return fail("cancelled");
    if (rc != SQLITE_OK) return note(rc);
    outcome.pages = pages;
    outcome.status = unchangedMeanwhile ? IndexStatus::Unchanged : IndexStatus::Indexed;
    return outcome;
}

int LibraryIndex::Remove(const std::string& path) {
    if (!Ensure()) return -1;
    const std::string target = IndexedPath(path);
    const std::string below = target == "/" ? target : target + "/";
    std::vector<std::int64_t> ids;
    {
        Statement st(m_db, "SELECT id FROM ebooks WHERE path = ?1 OR substr(path, 1, length(?2)) = ?2");
        if (!st.Ok()) return -1;
        st.Bind(1, target).Bind(2, below);
        for (int rc; (rc = st.Step()) != SQLITE_DONE;) {
            if (rc != SQLITE_ROW) return -1;
            ids.push_back(st.ColumnInt(0));
        }
    }
    if (ids.empty()) return 0;
    const int rc = InTransaction(m_db, [&] {
        return std::all_of(ids.begin(), ids.end(), [this](std::int64_t id) { return DeleteEbookRows(m_db, id); });
    });
    if (rc != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return -1;
    }
    return static_cast<int>(ids.size());
}

int LibraryIndex::DropVanished() {
    int dropped = 0;
    for (const LibraryEbook& e : Ebooks()) {
        if (Stamp(e.path).error == ENOENT && Remove(e.path) > 0) ++dropped;
    }
    return dropped;
}

std::vector<LibraryEbook> LibraryIndex::Ebooks() {
    std::vector<LibraryEbook> out;
    if (!Ensure()) return out;
    Statement st(m_db, "SELECT path, title, author, page_count, size, mtime FROM ebooks WHERE size >= 0 ORDER BY path");
    if (!st.Ok()) return out;
    while (st.Step() == SQLITE_ROW) {
        out.push_back({st.Column(0), st.Column(1), st.Column(2),
                       static_cast<std::int32_t>(st.ColumnInt(3)), st.ColumnInt(4), st.ColumnInt(5)});
    }
    return out;
}

SearchResult LibraryIndex::Search(const std::string& query, int limit) {
    SearchResult result;
    if (query.find_first_not_of(" \t\r\n") == std::string::npos) {
        result.status = QueryStatus::Empty;
        return result;
    }
    if (!Ensure()) {
        result.status = QueryStatus::Failed;
        result.error = m_lastError;
        return result;
    }
    Statement st(m_db, "SELECT ebooks.path, pages.rowid, pages.title, "
                       "snippet(pages, -1, char(2), char(3), '…', ?3), rank "
                       "FROM pages JOIN ebooks ON ebooks.id = (pages.rowid >> 32) "
                       "WHERE pages MATCH ?1 ORDER BY rank LIMIT ?2");
    if (!st.Ok()) {
        result.status = QueryStatus::Failed;
        result.error = sqlite3_errmsg(m_db);
        return result;
    }
    st.Bind(1, query).Bind(2, limit > 0 ? limit : -1).Bind(3, kSnippetTokens);
    for (;;) {
        const int rc = st.Step();
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_ROW) {
            result.hits.push_back({st.Column(0), static_cast<std::int32_t>(st.ColumnInt(1) & kPageMask),
                                   st.Column(2), st.Column(3), st.ColumnDouble(4)});
            continue;
        }
        result.hits.clear();
        if ((rc & 0xFF) == SQLITE_ERROR) {
            // FTS5 rejects the query itself (a stray quote or operator, an unknown column);
            // the database is fine.
            result.status = QueryStatus::Invalid;
            return result;
        }
        result.status = QueryStatus::Failed;
        result.error = sqlite3_errmsg(m_db);
        if (IsDamage(rc)) {
            SetAsideAndReopen();
            result.error = "the library index was damaged and has been set aside; add the ebooks again";
        }
        return result;
    }
    return result;
}

// --- collecting the ebooks below folders -----------------------------------------------------------

namespace {

bool HasEbookExtension(const fs::path& name) {
    std::string ext = name.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".ovk";
}

class EbookWalk {
public:
    EbookWalk(const std::function<void(const std::string&)>& onEbook,
              const std::function<void(const std::string&, const std::string&)>& onProblem)
        : m_onEbook(onEbook), m_onProblem(onProblem) {}

    void Folder(const fs::path& folder) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) return;
        // A folder is walked once, whatever the name it is reached by: links that point back up
        // the tree end here.
        if (!m_walked.insert({st.st_dev, st.st_ino}).second) return;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) {
            m_onProblem(folder.string(), ec.message());
            return;
        }
        std::vector<fs::path> files, folders;
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) {
                m_onProblem(folder.string(), ec.message());
                break;
            }
            std::error_code statError;
            const fs::file_status status = it->status(statError); // follows links
            if (statError) continue; // a dangling link
            if (fs::is_directory(status))
                folders.push_back(it->path());
            else if (HasEbookExtension(it->path().filename()))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        for (const fs::path& f : files) m_onEbook(f.string());
        for (const fs::path& f : folders) Folder(f);
    }

private:
    const std::function<void(const std::string&)>& m_onEbook;
    const std::function<void(const std::string&, const std::string&)>& m_onProblem;
    std::set<std::pair<dev_t, ino_t>> m_walked;
};

} // namespace

void CollectEbooks(const std::vector<std::string>& paths, const std::function<void(const std::string&)>& onEbook,
                   const std::function<void(const std::string& path, const std::string& error)>& onProblem) {
    EbookWalk walk(onEbook, onProblem);
    for (const std::string& path : paths) {
        std::error_code ec;
        if (fs::is_directory(path, ec))
            walk.Folder(path);
        else
            onEbook(path);
    }
}

} // namespace morvell
