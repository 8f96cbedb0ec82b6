#pragma once
// Fixture ebooks for the library tests, and a check that the index holds every ebook whole.

#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace morvell::test {

struct PageSpec {
    std::string title, text; // UTF-8
};

inline void WriteEbook(const std::filesystem::path& path, const std::string& title, const std::vector<PageSpec>& pages,
                const std::string& charSet = "windows-1252") {
    ovkbuild::Builder b;
    b.SetCharSet(charSet);
    b.Header().SetTitle(b.Encode(title));
    b.Header().SetAuthor(b.Encode("Anna Bianchi"));
    for (const auto& p : pages) ovkbuild::AddPage(b, p.title, b.Encode("<Z S0 >" + p.text));
    b.Write(path);
}

// Counts the pages each indexed ebook has rows for, against the count its ebook row records.
inline bool Consistent(const std::filesystem::path& db) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT e.page_count, (SELECT count(*) FROM pages WHERE rowid >> 32 = e.id) FROM ebooks e";
    bool ok = sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) ok = sqlite3_column_int(st, 0) == sqlite3_column_int(st, 1);
    ok = ok && rc == SQLITE_DONE;
    // No page rows of an ebook the table does not know.
    sqlite3_stmt* orphans = nullptr;
    ok = ok && sqlite3_prepare_v2(h, "SELECT count(*) FROM pages WHERE rowid >> 32 NOT IN (SELECT id FROM ebooks)",
                                  -1, &orphans, nullptr) == SQLITE_OK &&
         sqlite3_step(orphans) == SQLITE_ROW && sqlite3_column_int(orphans, 0) == 0;
    sqlite3_finalize(orphans);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return ok;
}

} // namespace morvell::test
