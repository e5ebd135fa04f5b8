// SqliteStatement: one prepared SQLite statement, finalized on destruction.
// Every failure becomes a jet::Error through ConnectionCore::raise.
#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace jet {

class ConnectionCore;

class SqliteStatement {
public:
    // Prepares sql (plain SQLite text); throws CommandError on failure.
    SqliteStatement(ConnectionCore& core, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds a value by 1-based position: null, bool (-1/0), integers,
    // doubles, QDateTime (ISO text), anything else as text.
    void bind(int position, const QVariant& value);
    // Advances; true while a row is available. Throws on failure.
    bool step();
    void reset();
    int columnCount() const;
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    ConnectionCore& m_core;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace jet
