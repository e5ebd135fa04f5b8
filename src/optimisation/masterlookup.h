// The customers or destinations a run's pallets name, looked up by code in
// the window's recordset of that table: among its rows when it has read
// them, else in its table, which then holds the same rows. A run never reads
// a whole address book for the few codes its pallets name.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace MasterLookup {

// A master table as the window holds it: its recordset ("select * from"
// the table, read whole) and the connection it was opened on.
struct Master {
    jet::Recordset* rows = nullptr;
    jet::Connection* connection = nullptr;
};

using Row = QHash<QString, QVariant>;

// The key of a code as the run compares codes: its text, case folded.
QString codeKey(const QVariant& code);

// The `fields` of the rows of `table` whose `keyField` is one of `wanted`
// (keys as codeKey makes them), by key; the first row of a key wins.
QHash<QString, Row> rowsByCode(const Master& master, const QString& table, const QString& keyField,
                               const QStringList& fields, const QSet<QString>& wanted);

} // namespace MasterLookup
