// The installation step: lays out a data folder with everything the program
// expects to find there and never creates itself — the four databases with
// every table, seed row and stored query, the prints and help folders, the
// ribbon definition and the other files shipped with the program.
#pragma once

#include <QString>
#include <QStringList>

namespace Installation {

// The database files of a data folder, in the order they are created.
QStringList databaseFileNames();

// Builds the database `fileName` (one of databaseFileNames()) in `folder`
// from its creation script, unless a file of that name is there already.
// Returns false with a message naming the file when it fails.
bool installDatabase(const QString& folder, const QString& fileName, QString* error);

// Lays out `folder` (created with its parents when missing). Files that
// already exist are left exactly as they are, so a second installation into
// the same folder changes nothing. A database is built under a temporary name
// and renamed into place only when complete.
// Returns false with a message naming the folder or file when it fails.
bool installDataFolder(const QString& folder, QString* error);

} // namespace Installation
