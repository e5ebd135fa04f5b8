// RowStore: the rows of one snapshot, shared by a recordset and its clones.
// Rows are never freed while the store lives (a deleted row is only marked),
// so cursors can hold plain pointers; `version` changes whenever rows are
// added or deleted, which tells the other cursors to bring their view up to
// date: to add the rows added at the end, or to build it anew.
// Internal to the database layer.
#pragma once

#include "platform/jet/addedrow.h"
#include "platform/jet/changemark.h"
#include "platform/jet/fieldinfo.h"
#include "platform/jet/rowvalues.h"

#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace jet {

// A row being edited: its values as typed, which fields the edit set, and
// whether the table refused to store it. Only rows with a pending edit carry
// one, so the many rows that are only read cost none of it.
struct RowEdit {
    std::vector<QVariant> values;
    std::vector<bool> changed;
    bool refused = false; // the last store of the pending edit failed
};

// A row costs its values and 24 bytes more: a million of them are held.
struct Row {
    RowValues values;              // as the table holds them (or last stored)
    std::unique_ptr<RowEdit> edit; // the pending edit, null when none
    // Identity of rows without a key: a store numbers its rows from 1, and
    // never holds as many as 32 bits could not number.
    quint32 serial = 0;
    bool deleted = false;
    bool isNew = false; // added, not yet stored
};
static_assert(sizeof(Row) <= 24, "a row's bookkeeping grows with every row held");

struct RowStore {
    std::vector<FieldInfo> fields;
    // The values of the rows read from the source; declared before the rows,
    // which it outlives.
    RowValues::Room room;
    std::deque<Row> rows;    // a deque: rows never move when more are added
    QString table;           // the table written to; empty: read-only or disconnected
    int keyColumn = -1;      // the field that identifies a row (bookmark, writes)
    bool wholeTable = false; // the rows are every row and column of `table`
    ChangeMark mark;         // when the rows last matched the table
    // What the writes know of `table` (RowWriter): found at the first write
    // under each schema cookie (`columnsSchema`), from the table as the file
    // describes it then, and found anew after any schema change, also one
    // another workstation made. Per field, the column of the table it reads
    // (-1: none, or its column is gone) and whether that column still holds
    // the field's kind; the statements that add rows (by the fields they
    // set), read them back and read a stored row by its key before a write,
    // built on those columns.
    int columnsSchema = -1;
    std::vector<int> tableColumns;
    std::vector<bool> sameKind;
    QHash<QByteArray, QString> insertSql;
    QString rereadSql;
    QString keySelectSql;
    // Per field, for the rows the store adds (see AddedRow): whether it
    // reads the table's rowid, how its column converts values, what it
    // holds when an insert leaves it out; `addsAsGiven` false: every added
    // row is read back.
    struct AddedField {
        bool rowid = false;
        Affinity affinity = Affinity::Blob;
        std::optional<QVariant> leftOut;
    };
    std::vector<AddedField> addedFields;
    bool addsAsGiven = false;
    quint64 version = 0;
    // Moves with version whenever rows are deleted (not when rows are only
    // added): a view of the rows is then built anew, not extended.
    quint64 drops = 0;
    quint32 nextSerial = 1;
    // What Recordset::missingKeys has learnt of the rows' order: rows
    // [0, keysAscendingUpTo) lie in ascending order of a whole-number key,
    // unless keysOutOfOrder. Rows are only ever added at the end, so what
    // was learnt holds for the rows it was learnt of.
    size_t keysAscendingUpTo = 0;
    bool keysOutOfOrder = false;
    // A row's key changed in place (an edit of its key field): what was
    // learnt of the order is learnt again.
    void forgetKeyOrder() {
        keysAscendingUpTo = 0;
        keysOutOfOrder = false;
    }

    // A row read from the table after the rows held, numbered as they are.
    Row& append(RowValues values) {
        Row& row = rows.emplace_back();
        row.values = std::move(values);
        row.serial = nextSerial++;
        return row;
    }

    // Names as written are found without building an upper-case copy;
    // any other spelling falls back to the case-insensitive table. The
    // tables are made at the first look-up: a snapshot opened only to see
    // whether a row exists never needs them.
    int indexOf(const QString& name) const {
        if (m_namedFields != fields.size())
            nameFields();
        const auto exact = m_byExactName.constFind(name);
        return exact != m_byExactName.constEnd() ? exact.value()
                                                 : m_byName.value(name.toUpper(), -1);
    }

private:
    void nameFields() const {
        // A join may name a column twice; the first one answers, as in ADO.
        for (; m_namedFields < fields.size(); ++m_namedFields) {
            const QString& name = fields[m_namedFields].name;
            const QString upper = name.toUpper();
            if (!m_byName.contains(upper))
                m_byName.insert(upper, int(m_namedFields));
            if (!m_byExactName.contains(name))
                m_byExactName.insert(name, int(m_namedFields));
        }
    }

    mutable QHash<QString, int> m_byName; // upper-case name -> first field of that name
    mutable QHash<QString, int> m_byExactName;
    mutable size_t m_namedFields = 0;
};

// Whether two bookmarks name one row: as numbers when both are, else as
// texts, case ignored; an empty one names no row.
bool sameKey(const QVariant& a, const QVariant& b);

} // namespace jet
