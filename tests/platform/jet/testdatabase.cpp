// TestDatabase: temporary SQLite files for the database layer's tests.
#include "testdatabase.h"

#include "platform/jet/sqlfunctions.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

TestDatabase::TestDatabase(const QStringList& statements) {
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path());
    if (sqlite3_open(file.constData(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot create " << file.constData();
        return;
    }
    // Tables may declare the program's text collation.
    jet::SqlFunctions::registerAll(db);
    for (const QString& sql : statements) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << qPrintable(sql) << ": " << message;
        sqlite3_free(message);
    }
    sqlite3_close(db);
}

QString TestDatabase::connectionString() const {
    return jetConnectionString(path());
}

QString jetConnectionString(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}
