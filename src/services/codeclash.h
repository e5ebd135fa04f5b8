// Two rows whose values in a column that takes no repeated value are one
// value under the program's text collation, which ignores the case of every
// letter: codes that an earlier version, or another program, told apart by
// the case of an accented letter ("CANTÙ" and "cantù").
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace jet {
class Connection;
}

namespace CodeClash {

struct Clash {
    QString table;
    QString column;
    QString first; // the two values, in the order of their rows
    QString second;
};

// The first clash in the single-column unique keys of `tables` of the
// database on `cn`, read by whole-table scans, so that an index built in
// another order does not hide it; nothing when there is none.
std::optional<Clash> find(jet::Connection& cn, const QStringList& tables);

// The row of `table` of the database on `cn` that a row with the values
// `row` (keyed by column) meets in a single column that takes no repeated
// value: that row's value first, `row`'s second; nothing when it meets none.
// Read inside the transaction whose write the database refused, it finds
// the row written before the refused one.
std::optional<Clash> met(jet::Connection& cn, const QString& table, const QVariantMap& row);

// The clash in the planner's words, to follow a sentence that names the file.
QString text(const Clash& clash);

} // namespace CodeClash
