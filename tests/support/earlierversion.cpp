// The earlier definitions are written over the stored ones in the schema
// table itself.
#include "support/earlierversion.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <functional>
#include <tuple>
#include <vector>

namespace EarlierVersion {
namespace {

// The collation the program declares now, and SQLite's own name, which
// both earlier versions declared.
const QString kNow = QStringLiteral(" COLLATE BRIMLO_NOCASE");
const QString kNocase = QStringLiteral(" COLLATE NOCASE");

QString previousDefinition(QString sql) {
    // A load plan's box named its pallet by a decimal number.
    return sql.replace(QStringLiteral("PC03_BOXID_MG02 BIGINT"),
                       QStringLiteral("PC03_BOXID_MG02 DOUBLE"));
}

QString lastDefinition(QString sql) {
    // A placed box named its pallet by a 32-bit id.
    sql.replace(QStringLiteral("MG04_BOXID_MG02 BIGINT"), QStringLiteral("MG04_BOXID_MG02 LONG"));
    return previousDefinition(sql).replace(kNow, kNocase);
}

QString earliestDefinition(const QString& type, QString sql) {
    if (type == QLatin1String("table")) {
        // The unique codes (keys and the container name) compared without
        // case already.
        static const QRegularExpression withoutCase(
            QStringLiteral(R"( COLLATE (BRIMLO_)?NOCASE(?! (PRIMARY|UNIQUE)))"));
        sql.remove(withoutCase);
        static const QRegularExpression weight(
            QStringLiteral(R"(\b(MG01_MAXWEIGHT|MG02_WEIGHT|MG03_WEIGHTPALL) LONG\b)"));
        sql.replace(weight, QStringLiteral("\\1 DOUBLE"));
    }
    return lastDefinition(sql);
}

bool run(sqlite3* db, const QByteArray& sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

// Opens `file` on a bare connection: SQLite's own functions and collations.
sqlite3* openBare(const QString& file, QString* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK)
        return db;
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return nullptr;
}

// Writes each table's and index's definition as `definition` gives it over
// the stored one, in the schema table itself: the rows, kept as they are,
// read the same under both.
bool rewrite(const QString& file,
             const std::function<QString(const QString& type, const QString& sql)>& definition,
             QString* error) {
    sqlite3* db = openBare(file, error);
    if (!db)
        return false;
    std::vector<std::tuple<QString, QString, QString>> entries;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', "
                       "'index') AND sql IS NOT NULL",
                       -1, &list, nullptr);
    while (list && sqlite3_step(list) == SQLITE_ROW)
        entries.emplace_back(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))),
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1))),
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 2))));
    sqlite3_finalize(list);
    bool ok = run(db, "PRAGMA writable_schema = ON", error);
    for (const auto& [type, name, sql] : entries) {
        const QString earlier = definition(type, sql);
        if (!ok || earlier == sql)
            continue;
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ?1 WHERE name = ?2", -1, &update,
                           nullptr);
        const QByteArray text = earlier.toUtf8();
        const QByteArray entry = name.toUtf8();
        sqlite3_bind_text(update, 1, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, entry.constData(), -1, SQLITE_TRANSIENT);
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
    ok = ok && run(db, "PRAGMA schema_version = " + QByteArray::number(version + 1), error);
    sqlite3_close(db);
    return ok;
}

} // namespace

bool makeOf(const QString& file, QString* error) {
    if (!rewrite(file, earliestDefinition, error))
        return false;
    sqlite3* db = openBare(file, error);
    const bool ok = db && run(db, "REINDEX", error);
    sqlite3_close(db);
    return ok;
}

bool makeOfLast(const QString& file, QString* error) {
    return rewrite(
        file, [](const QString&, const QString& sql) { return lastDefinition(sql); }, error);
}

bool makeOfPrevious(const QString& file, QString* error) {
    return rewrite(
        file, [](const QString&, const QString& sql) { return previousDefinition(sql); }, error);
}

} // namespace EarlierVersion
