// Bringing a database of an earlier version up to the installation's
// definitions. Earlier versions compared the text of most columns with case
// (a destination coded 'milano' was not the customer's 'MILANO') and kept
// the weights of containers, pallets and articles with decimals of a
// kilogram. Their tables are made anew as the installation defines them,
// every row kept; a weight becomes the nearest whole kilogram (halves to
// the even one), and one that no whole-number column can hold (beyond
// 2,147,483,647 kg, typed by mistake) is left without a value, which every
// reader takes as 0.
#pragma once

#include "services/databasecheck.h"

#include <QString>
#include <QStringList>

namespace jet {
class Connection;
}

namespace SchemaUpgrade {

// Rebuilds, in one transaction on `cn`, each table that is defined as an
// earlier version defined it and otherwise as the installation's database of
// `kind` defines it. Tables defined in any other way are left as they are,
// and a database that is up to date is not written at all. Returns the names
// of the tables rebuilt. When the rebuild fails the database is left as it
// was, and the failure thrown: the layer's jet::Error when the disk or
// another program is the cause, otherwise AppError naming the file and why.
QStringList bringUpToDate(jet::Connection& cn, DatabaseCheck::Kind kind);

// Brings the file at `path`, found sound by DatabaseCheck::requireSound, up
// to date as bringUpToDate does, and checks it again when a table was
// rebuilt.
void bringFileUpToDate(const QString& path, DatabaseCheck::Kind kind);

// For a file that is to become a database (a backup's copy, a saved result's
// copy): DatabaseCheck::requireSound, then bringFileUpToDate.
void requireSoundAndUpToDate(const QString& path, DatabaseCheck::Kind kind);

} // namespace SchemaUpgrade
