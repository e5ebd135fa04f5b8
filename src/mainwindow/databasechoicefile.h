// The database-choice file "LayoutDataChoose.dll" of the data folder: three
// lines of single-byte text, each a 14-character label and the choice of
// one table (1 the local database, any other value the default one), each
// ended by CR LF. Start-up reads it (StartupFiles::applyChoiceLines); the
// main window writes it.
#pragma once

#include <QByteArray>
#include <QString>

namespace DatabaseChoiceFile {

inline constexpr char kFileName[] = "LayoutDataChoose.dll";

// The file's exact content for the three choices.
QByteArray text(qint16 container, qint16 pallet, qint16 articoli);

// Writes the file: into a temporary file beside it first, then renamed over
// it, so a failure leaves the old file whole; a replaced file keeps its
// permissions, and one the user made read-only is not written. False with
// *error naming the file and the cause when it could not be written.
bool write(const QString& path, qint16 container, qint16 pallet, qint16 articoli, QString* error);

} // namespace DatabaseChoiceFile
