// Bringing a database of an earlier version up to the installation's
// definitions. The version before this one compared text without case under
// SQLite's name NOCASE, which every other program reading the file has as
// SQLite defines it; the one before that compared most text columns with
// case (a destination coded 'milano' was not the customer's 'MILANO') and
// kept the weights of containers, pallets and articles with decimals of a
// kilogram. Their tables are made anew as the installation defines them,
// every row kept; a weight becomes the nearest whole kilogram (halves to
// the even one), and one that no whole-number column can hold (beyond
// 2,147,483,647 kg, typed by mistake) is left without a value, which every
// reader takes as 0, and is named to the planner.
#pragma once

#include "services/databasecheck.h"

#include <QString>
#include <QStringList>

namespace jet {
class Connection;
}

namespace SchemaUpgrade {

// What bringing a database up to date did.
struct Outcome {
    QStringList rebuilt;    // the tables made anew
    QStringList notCarried; // the values left without one, each naming its table and row
};

// The planner's words for the values that bringing `file` up to date left
// without a value; empty when it carried every one.
QString notCarriedText(const QString& file, const Outcome& outcome);

// Rebuilds, in one transaction on `cn`, each table that is defined as an
// earlier version defined it and otherwise as the installation's database of
// `kind` defines it. Tables defined in any other way are left as they are,
// and a database that is up to date is not written at all. When the rebuild
// fails the database is left as it was, and the failure thrown: the layer's
// jet::Error when the disk or another program is the cause, otherwise
// AppError naming the file (`named`, the connection's own when empty) and
// why, with the two values that meet when two rows of a column that takes
// no repeated value are now one.
Outcome bringUpToDate(jet::Connection& cn, DatabaseCheck::Kind kind, const QString& named = {});

// Brings the file at `path`, found sound by DatabaseCheck::requireSound
// (columns of its own as `own` says), up to date as bringUpToDate does, and
// checks it again so when a table was rebuilt. Failures name `named`, `path`
// when empty.
Outcome
bringFileUpToDate(const QString& path, DatabaseCheck::Kind kind, const QString& named = {},
                  DatabaseCheck::ColumnsOfItsOwn own = DatabaseCheck::ColumnsOfItsOwn::Refused);

// For a file that is to become a database (a backup's copy, a saved result's
// copy): DatabaseCheck::requireSound, then bringFileUpToDate.
Outcome requireSoundAndUpToDate(const QString& path, DatabaseCheck::Kind kind,
                                const QString& named = {});

} // namespace SchemaUpgrade
