// The earlier definitions are written over the stored ones in the schema
// table itself: the rows, kept as they are, read the same under both.
#include "support/earlierversion.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace EarlierVersion {
namespace {

QString earlierDefinition(QString sql) {
    // The unique codes (keys and the container name) compared without case
    // already.
    static const QRegularExpression withoutCase(
        QStringLiteral(R"( COLLATE NOCASE(?! (PRIMARY|UNIQUE)))"));
    sql.remove(withoutCase);
    static const QRegularExpression weight(
        QStringLiteral(R"(\b(MG01_MAXWEIGHT|MG02_WEIGHT|MG03_WEIGHTPALL) LONG\b)"));
    sql.replace(weight, QStringLiteral("\\1 DOUBLE"));
    return sql;
}

bool run(sqlite3* db, const char* sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

} // namespace

bool makeOf(const QString& file, QString* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    std::vector<std::pair<QString, QString>> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table'", -1, &list,
                       nullptr);
    while (list && sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))),
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1))));
    sqlite3_finalize(list);
    bool ok = run(db, "PRAGMA writable_schema = ON", error);
    for (const auto& [name, sql] : tables) {
        const QString earlier = earlierDefinition(sql);
        if (!ok || earlier == sql)
            continue;
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ?1 WHERE name = ?2", -1, &update,
                           nullptr);
        const QByteArray text = earlier.toUtf8();
        const QByteArray table = name.toUtf8();
        sqlite3_bind_text(update, 1, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, table.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(update) == SQLITE_DONE;
        if (!ok && error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(update);
    }
    // The schema cookie moves on, so that the schema is read anew.
    ok = ok && run(db, "PRAGMA writable_schema = OFF", error);
    sqlite3_stmt* cookie = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &cookie, nullptr);
    const int version =
        cookie && sqlite3_step(cookie) == SQLITE_ROW ? sqlite3_column_int(cookie, 0) : 0;
    sqlite3_finalize(cookie);
    const QByteArray bump = "PRAGMA schema_version = " + QByteArray::number(version + 1);
    ok = ok && run(db, bump.constData(), error);
    sqlite3_close(db);
    return ok;
}

} // namespace EarlierVersion
