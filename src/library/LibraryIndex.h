#pragma once
// The user's library: a full-text index of every ebook the user opened or added, kept in one
// SQLite database ($MORVELL_DATA_DIR/library.sqlite, else $XDG_DATA_HOME/morvell/...).
//
// Every page in use is one row of an FTS5 table (its title and its plain text, the text the
// word search tests, in UTF-8); a second table holds each ebook's path, title, author, page
// count, size and modification time. An ebook is read again only when its size or
// modification time changed. Each ebook goes in with one transaction taken with BEGIN
// IMMEDIATE on a WAL database with a long busy timeout, so two indexers never interleave their
// pages and a process killed halfway leaves the previous state of that ebook, never half of it.
//
// The database is a cache of the ebooks: when SQLite finds it damaged it is set aside (renamed
// with ".damaged") and a fresh one is started, as the options store does.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace morvell {

class RecordingMessages;

// What a snippet marks the matched words with. Neither byte is left in the indexed text.
inline constexpr char kMatchStart = '\x02';
inline constexpr char kMatchEnd = '\x03';

struct LibraryEbook {
    std::string path;   // as indexed: absolute, symbolic links resolved
    std::string title;  // UTF-8
    std::string author; // UTF-8
    std::int32_t pages = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0; // modification time, nanoseconds since the epoch
};

enum class IndexStatus { Indexed, Unchanged, Failed };

// "indexed", "unchanged", "failed".
const char* IndexStatusName(IndexStatus status);

struct IndexOutcome {
    std::string path;
    std::int32_t pages = 0;
    IndexStatus status = IndexStatus::Failed;
    std::string error; // why it failed, UTF-8; empty otherwise
};

struct LibraryHit {
    std::string path;
    std::int32_t page = -1;
    std::string title;   // UTF-8
    std::string snippet; // UTF-8, matches between kMatchStart and kMatchEnd
    double rank = 0;     // bm25 as FTS5 gives it: smaller is better
};

enum class QueryStatus { Ok, Empty, Invalid, Failed };

struct SearchResult {
    QueryStatus status = QueryStatus::Ok;
    std::vector<LibraryHit> hits; // best first
    std::string error;            // for Failed: what went wrong with the database
};

class LibraryIndex {
public:
    // The location the environment names now.
    static std::filesystem::path DefaultPath();
    // The path an ebook is stored under: absolute, "." and ".." and symbolic links resolved as
    // far as the file exists, so one file reached through two names is indexed once.
    static std::string IndexedPath(const std::string& path);

    explicit LibraryIndex(std::filesystem::path file = DefaultPath());
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex&) = delete;
    LibraryIndex& operator=(const LibraryIndex&) = delete;

    // Opens (creating folder, file and tables when missing). False when the index cannot be
    // used at all; LastError() says why.
    bool Open();
    const std::string& LastError() const { return m_lastError; }
    const std::filesystem::path& File() const { return m_file; }

    // Indexes one ebook unless it is indexed with its present size and modification time.
    // `cancel`, when set during the work, rolls the ebook back and reports it failed.
    IndexOutcome Add(const std::string& path, const std::atomic<bool>* cancel = nullptr);
    // Removes the ebook at `path`, or every ebook below it when it names a folder. Returns how
    // many ebooks went; -1 when the index cannot be written.
    int Remove(const std::string& path);
    // Drops the ebooks whose files are gone; returns how many.
    int DropVanished();
    // Every indexed ebook, by path.
    std::vector<LibraryEbook> Ebooks();
    // Pages answering an FTS5 query (words, "phrases", prefix*, AND/OR/NOT, NEAR), best first.
    SearchResult Search(const std::string& query, int limit);

private:
    bool Ensure();
    bool SetAsideAndReopen();
    IndexOutcome AddOnce(const std::string& path, const std::atomic<bool>* cancel, RecordingMessages& boxes,
                         bool& damaged);

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    std::string m_lastError;
};

// Every ebook below `paths`: a named file is taken whatever its name; folders are walked
// recursively for files ending in ".ovk" (any letter case), following symbolic links but never
// into a folder already walked, so a link loop ends. Files of one folder come in name order.
// Folders that cannot be read are reported through `onProblem` and skipped; a named path that
// does not exist comes out as a file, so that whoever indexes it reports it missing.
void CollectEbooks(const std::vector<std::string>& paths, const std::function<void(const std::string&)>& onEbook,
                   const std::function<void(const std::string& path, const std::string& error)>& onProblem);

} // namespace morvell
