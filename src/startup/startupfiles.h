// The small text files start-up reads to choose its databases: the
// database-choice file "LayoutDataChoose.dll" (which database serves the
// containers, pallets and articles tables) and the default-database file
// "Layout3D.dll" (local, or the path of a shared database file). Both are
// UTF-8 text; lines may end in CR LF or LF, and every settings file of
// lines is split the same way.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace StartupFiles {

// The lines of UTF-8 text, without their line ends (LF or CR LF); a final
// line end closes the last line and opens no empty one.
QStringList splitLines(const QByteArray& content);

// The lines of a text file, as splitLines gives them. Throws AppError when
// the file cannot be opened.
QStringList readLines(const QString& path);

// The per-table database choice: 1 the local database, any other value the
// default one.
struct DatabaseChoice {
    qint16 container = 1;
    qint16 pallet = 1;
    qint16 articoli = 2;
};

// Applies the lines of a choice file to `choice`: a line whose first 13
// characters are "Container...:", "Pallet......:" or "Articoli....:" sets
// that table's choice to the number the rest of the line begins with (0 when
// none; a later line wins); other lines are skipped. Throws AppError
// ("Overflow") for a number outside 16 bits.
void applyChoiceLines(const QStringList& lines, DatabaseChoice& choice);

// The default database given the lines of "Layout3D.dll": the local database
// when the first line trimmed is "XXX", blank, or missing (an empty file);
// otherwise the first line exactly as written is the shared database path.
struct DefaultDatabase {
    QString path;
    int condiviso = 0;
};
DefaultDatabase defaultDatabase(const QStringList& lines, const QString& localDatabase);

} // namespace StartupFiles
