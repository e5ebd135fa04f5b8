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
    // How many times SQLite has prepared the statement again since it was
    // prepared: at a step after the schema changed (through any connection,
    // another workstation's too), an ATTACH or a DETACH. The columns and the
    // rows it reads may then be other than at first.
    int timesPreparedAgain() const;
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    ConnectionCore& m_core;
    sqlite3_stmt* m_stmt = nullptr;
};

// Resets a statement kept for reuse when it leaves scope, failures
// included: a statement left active would keep a lock on the file, and a
// value left bound would go into its next use.
class ResetAfterUse {
public:
    explicit ResetAfterUse(SqliteStatement& statement) : m_statement(statement) {}
    ~ResetAfterUse() { m_statement.reset(); }
    ResetAfterUse(const ResetAfterUse&) = delete;
    ResetAfterUse& operator=(const ResetAfterUse&) = delete;

private:
    SqliteStatement& m_statement;
};

// A table or column name as SQL text takes it: "[name]".
inline QString quotedName(const QString& name) {
    return u'[' + name + u']';
}

} // namespace jet
