// The installation step: lays out a data folder with everything the program
// expects to find there and never creates itself — the four databases with
// every table, seed row and stored query, the prints and help folders, the
// ribbon definition and the other files shipped with the program.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Installation {

// The database files of a data folder, in the order they are created.
QStringList databaseFileNames();

// Builds the database `fileName` (one of databaseFileNames()) in `folder`
// from its creation script, unless a file of that name is there already.
// Returns false with a message naming the file when it fails.
bool installDatabase(const QString& folder, const QString& fileName, QString* error);

// One entry of a database's schema table: a table, an index, a view or a
// trigger, with the statement that makes it (empty for the indexes SQLite
// makes for a table's own keys).
struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

// The schema-table entries of the database `fileName` (one of
// databaseFileNames()) as its creation script makes it, built in memory:
// nothing is written. Returns false with a message when the script fails.
bool schemaOf(const QString& fileName, QList<SchemaEntry>* entries, QString* error);

// Lays out `folder` (created with its parents when missing). Files that
// already exist are left exactly as they are, so a second installation into
// the same folder changes nothing. A database is built under a temporary name
// and renamed into place only when complete.
// Returns false with a message naming the folder or file when it fails.
bool installDataFolder(const QString& folder, QString* error);

} // namespace Installation
