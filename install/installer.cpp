#include "installer.h"

#include "platform/jet/sqlfunctions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace Installation {
namespace {

// Creation scripts are compiled in as resources under :/schema, the files
// copied as they are under :/datafolder.
const char* const kSchemaPrefix = ":/schema/";
const char* const kFolderPrefix = ":/datafolder";

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

// Opens (creating it) the database at `location`, a path or ":memory:", and
// runs `script` on it in one transaction. Returns the open database, or null
// with a message naming `shownName`.
sqlite3* built(const QByteArray& location, const QString& shownName, const QByteArray& script,
               QString* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(location.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        fail(error, QStringLiteral("Cannot create database \"%1\": %2").arg(shownName, text));
        return nullptr;
    }
    // The text columns are declared with the program's own collation.
    rc = jet::SqlFunctions::registerTextCollation(db);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        fail(error, QStringLiteral("Cannot build database \"%1\": %2")
                        .arg(shownName, QString::fromUtf8(sqlite3_errstr(rc))));
        return nullptr;
    }
    char* message = nullptr;
    const QByteArray wrapped = "BEGIN;\n" + script + "\nCOMMIT;";
    rc = sqlite3_exec(db, wrapped.constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return db;
    const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    sqlite3_close(db);
    fail(error, QStringLiteral("Cannot build database \"%1\": %2").arg(shownName, text));
    return nullptr;
}

bool runScript(const QString& databasePath, const QByteArray& script, QString* error) {
    sqlite3* db = built(QFile::encodeName(databasePath), QDir::toNativeSeparators(databasePath),
                        script, error);
    sqlite3_close(db);
    return db != nullptr;
}

QString textAt(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// A creation script with its "-- include: <file>" lines replaced by the
// scripts they name, so tables that several databases share are written once.
bool readScript(const QString& name, QByteArray* script, QString* error) {
    QFile file(QLatin1String(kSchemaPrefix) + name);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("The creation script \"%1\" is missing.").arg(name));
    static const QByteArray includeMark = "-- include: ";
    script->clear();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.startsWith(includeMark)) {
            script->append(line);
            continue;
        }
        QByteArray included;
        const QString includedName = QString::fromUtf8(line.mid(includeMark.size()).trimmed());
        if (!readScript(includedName, &included, error))
            return false;
        script->append(included);
    }
    return true;
}

bool creationScript(const QString& fileName, QByteArray* script, QString* error) {
    return readScript(QFileInfo(fileName).completeBaseName() + QStringLiteral(".sql"), script,
                      error);
}

bool installDatabaseIn(const QDir& dir, const QString& fileName, QString* error) {
    const QString target = dir.filePath(fileName);
    if (QFileInfo::exists(target))
        return true;
    QByteArray script;
    if (!creationScript(fileName, &script, error))
        return false;

    const QString temporary = target + QStringLiteral(".install-tmp");
    QFile::remove(temporary);
    if (!runScript(temporary, script, error)) {
        QFile::remove(temporary);
        return false;
    }
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        return fail(error, QStringLiteral("Cannot write \"%1\" in the folder \"%2\".")
                               .arg(fileName, QDir::toNativeSeparators(dir.path())));
    }
    return true;
}

bool copyShippedFiles(const QDir& dir, QString* error) {
    const QString prefix = QLatin1String(kFolderPrefix);
    QDirIterator it(prefix, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(prefix.size() + 1);
        const QString target = dir.filePath(relative);
        if (QFileInfo::exists(target))
            continue;
        const QString parent = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(error, QStringLiteral("Cannot create the folder \"%1\".")
                                   .arg(QDir::toNativeSeparators(parent)));
        if (!QFile::copy(source, target))
            return fail(
                error,
                QStringLiteral("Cannot write \"%1\".").arg(QDir::toNativeSeparators(target)));
        // Resource files are read-only; the copy must be the user's to change.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
    }
    return true;
}

} // namespace

QStringList databaseFileNames() {
    return {QStringLiteral("BrimloData.mdb"), QStringLiteral("BrimloDataTemp.mdb"),
            QStringLiteral("BrimloData3D.mdb"), QStringLiteral("BoxData.mdb")};
}

bool installDatabase(const QString& folder, const QString& fileName, QString* error) {
    return installDatabaseIn(QDir(folder), fileName, error);
}

bool schemaOf(const QString& fileName, QList<SchemaEntry>* entries, QString* error) {
    QByteArray script;
    if (!creationScript(fileName, &script, error))
        return false;
    sqlite3* db = built(":memory:", fileName, script, error);
    if (!db)
        return false;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &list,
                       nullptr);
    entries->clear();
    while (sqlite3_step(list) == SQLITE_ROW)
        entries->append({textAt(list, 0), textAt(list, 1), textAt(list, 2), textAt(list, 3)});
    sqlite3_finalize(list);
    sqlite3_close(db);
    return true;
}

bool installDataFolder(const QString& folder, QString* error) {
    if (folder.isEmpty())
        return fail(error, QStringLiteral("No data folder was given."));
    QDir dir(folder);
    if (!QDir().mkpath(dir.absolutePath()))
        return fail(error, QStringLiteral("Cannot create the data folder \"%1\".")
                               .arg(QDir::toNativeSeparators(dir.absolutePath())));
    const QFileInfo info(dir.absolutePath());
    if (!info.isDir() || !info.isWritable())
        return fail(error, QStringLiteral("Cannot write in the data folder \"%1\".")
                               .arg(QDir::toNativeSeparators(dir.absolutePath())));

    for (const char* sub : {"Stampe", "Help"}) {
        if (!dir.mkpath(QLatin1String(sub)))
            return fail(error,
                        QStringLiteral("Cannot create the folder \"%1\".")
                            .arg(QDir::toNativeSeparators(dir.filePath(QLatin1String(sub)))));
    }
    for (const QString& name : databaseFileNames()) {
        if (!installDatabaseIn(dir, name, error))
            return false;
    }
    return copyShippedFiles(dir, error);
}

} // namespace Installation
