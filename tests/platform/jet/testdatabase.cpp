// TestDatabase: temporary SQLite files for the database layer's tests.
#include "testdatabase.h"

#include "platform/jet/sqlfunctions.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Runs the statements on the file through a plain SQLite connection of its
// own, with the program's text collation and functions.
void runOn(const QString& path, const QStringList& statements) {
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open(file.constData(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file.constData();
        sqlite3_close(db);
        return;
    }
    jet::SqlFunctions::registerAll(db);
    for (const QString& sql : statements) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << qPrintable(sql) << ": " << message;
        sqlite3_free(message);
    }
    sqlite3_close(db);
}

} // namespace

TestDatabase::TestDatabase(const QStringList& statements) {
    runOn(path(), statements);
}

void TestDatabase::byAnotherProgram(const char* sql) const {
    runOn(path(), {QString::fromUtf8(sql)});
}

QString TestDatabase::connectionString() const {
    return jetConnectionString(path());
}

QString jetConnectionString(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}
