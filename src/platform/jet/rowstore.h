// RowStore: the rows of one snapshot, shared by a recordset and its clones.
// Rows are never freed while the store lives (a deleted row is only marked),
// so cursors can hold plain pointers; `version` changes whenever rows are
// added or deleted, which tells the other cursors to rebuild their view.
// Internal to the database layer.
#pragma once

#include "platform/jet/fieldinfo.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <deque>
#include <memory>
#include <vector>

namespace jet {

// A NULL is always stored as an invalid QVariant (never a typed null), so
// hot loops test isValid(), which is far cheaper than isNull().
struct Row {
    std::vector<QVariant> values;
    std::vector<QVariant> edit; // the pending edit, empty when none
    std::vector<bool> changed;  // which fields the pending edit set
    qint64 serial = 0;          // identity of rows without a key
    bool deleted = false;
    bool isNew = false;   // added, not yet stored
    bool refused = false; // the last store of the pending edit failed
};

struct RowStore {
    std::vector<FieldInfo> fields;
    QHash<QString, int> byName; // upper-case name -> first field of that name
    QHash<QString, int> byExactName;
    std::deque<Row> rows; // a deque: rows never move when more are added
    QString table;        // the table written to; empty: read-only or disconnected
    int keyColumn = -1;   // the field that identifies a row (bookmark, writes)
    quint64 version = 0;
    qint64 nextSerial = 1;

    // Names as written are found without building an upper-case copy;
    // any other spelling falls back to the case-insensitive table.
    int indexOf(const QString& name) const {
        const auto exact = byExactName.constFind(name);
        return exact != byExactName.constEnd() ? exact.value() : byName.value(name.toUpper(), -1);
    }
    void addField(const FieldInfo& f) {
        // A join may name a column twice; the first one answers, as in ADO.
        const QString upper = f.name.toUpper();
        if (!byName.contains(upper))
            byName.insert(upper, int(fields.size()));
        if (!byExactName.contains(f.name))
            byExactName.insert(f.name, int(fields.size()));
        fields.push_back(f);
    }
};

} // namespace jet
