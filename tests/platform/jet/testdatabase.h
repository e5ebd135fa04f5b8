// TestDatabase: a temporary SQLite file built from a few statements, for
// tests that need tables of their own beside the installed schema.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestDatabase {
public:
    // Creates "test.mdb" in a temporary folder and runs the statements
    // (plain SQLite, with the program's text collation) on it; aborts the
    // test on failure.
    explicit TestDatabase(const QStringList& statements);

    // Runs `sql` (plain SQLite, one or more statements) as another program
    // would, through a connection of its own outside the program's; fails
    // the test when it fails.
    void byAnotherProgram(const char* sql) const;

    QString path() const { return m_dir.filePath(QStringLiteral("test.mdb")); }
    QString connectionString() const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;"
QString jetConnectionString(const QString& path);
