// The state is taken while the transaction is under way, copying the file
// and its journal, and put back once the transaction has been rolled back.
#include "support/cutshortwrite.h"

#include "platform/jet/sqlfunctions.h"

#include <QFile>

#include <sqlite3.h>

namespace CutShortWrite {
namespace {

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

QByteArray contentOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool write(const QString& file, const QByteArray& content) {
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(content) == content.size() && out.flush();
}

} // namespace

bool leave(const QString& file, const char* sql, QString* error) {
    const QString journal = file + QStringLiteral("-journal");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return fail(error, QStringLiteral("cannot open ") + file);
    }
    // The program's write, with the collation of its tables. A cache this
    // small makes SQLite write changed pages into the file before the
    // transaction ends, as it does with a large one.
    jet::SqlFunctions::registerTextCollation(db);
    char* message = nullptr;
    const bool changed =
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN", nullptr, nullptr, &message) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK;
    const QString why = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    const QByteArray halfWritten = contentOf(file);
    const QByteArray oldPages = contentOf(journal);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!changed)
        return fail(error, why);
    if (oldPages.isEmpty() || halfWritten == contentOf(file))
        return fail(error, QStringLiteral("the statement changed too little to reach the file"));
    if (!write(file, halfWritten) || !write(journal, oldPages))
        return fail(error, QStringLiteral("cannot write ") + file);
    return true;
}

} // namespace CutShortWrite
