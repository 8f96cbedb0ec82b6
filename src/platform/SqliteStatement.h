/*
 * Wraps one prepared SQLite statement, finalized by its destructor; Bind fills parameters, Step
 * runs it, Column reads results, and Reset readies it for the next set of values.
 */
#pragma once
// One prepared SQLite statement, finalized on scope exit; binds and reads text as bytes.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace morvell {

class SqliteStatement {
public:
    // Ok() is false both when preparing fails and when preparing yields no statement.
    SqliteStatement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    bool Ok() const { return m_rc == SQLITE_OK && m_stmt; }
    SqliteStatement& Bind(int index, const std::string& text) {
        // The explicit length keeps embedded NUL bytes, and SQLITE_TRANSIENT makes SQLite copy the
        // bytes, so `text` may end before Step.
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStatement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    int Step() { return sqlite3_step(m_stmt); }
    // Ready to run again with new values.
    void Reset() {
        sqlite3_reset(m_stmt);
        // Reset alone would keep the old values bound; clearing sets every parameter to NULL.
        sqlite3_clear_bindings(m_stmt);
    }
    std::string Column(int index) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        // The length is read after the text pointer so it counts the text's bytes; a NULL column
        // gives "".
        const int n = sqlite3_column_bytes(m_stmt, index);
        return text ? std::string(text, static_cast<std::size_t>(n)) : std::string();
    }
    std::int64_t ColumnInt(int index) { return sqlite3_column_int64(m_stmt, index); }
    double ColumnDouble(int index) { return sqlite3_column_double(m_stmt, index); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

} // namespace morvell
