// A table model over a jet::Recordset that follows the recordset both ways.
//
// The model copies nothing: row r of the model is the recordset's visible
// row at position r, and each cell is read when it is asked for through the
// recordset's direct reads, which never move the bound recordset (so a
// pending edit shows at once, on whichever row it is). Binding, a filter or
// a sort therefore cost no more than counting the rows. The model keeps its
// row count in step with the recordset's events (rows added, given up,
// deleted, or the whole set changed). A row is looked up by bookmark at the
// cost of one read when it is one the model has just named (the row being
// painted or printed, whose owner asks for it back by bookmark) or the
// current row; any other bookmark is found through an index built only when
// such a look-up is first asked for.
//
// Columns are given by field name; an empty name makes an unbound column,
// whose values the fetch callback supplies (the grid's UnboundColumnFetch).
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

namespace jet {
class Recordset;
}

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using UnboundFetch = std::function<QVariant(const QVariant& bookmark, int column)>;

    explicit RecordsetModel(QObject* parent = nullptr);
    ~RecordsetModel() override;

    // Binds the recordset (null unbinds). The model does not own it; the
    // recordset must outlive the binding or be unbound first.
    void setRecordset(jet::Recordset* recordset);
    jet::Recordset* recordset() const { return m_recordset; }

    // The fields shown, one per column ("" for an unbound column). Field
    // names the recordset lacks show as empty columns.
    void setColumns(const QStringList& fields);
    QStringList columns() const { return m_fields; }
    void setUnboundFetch(UnboundFetch fetch) { m_unboundFetch = std::move(fetch); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Every cell offers editing; the grid decides which edits it allows.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Qt::EditRole gives the raw value; the grid formats it for display.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Captions across; down, the record selector of each row: a mark on
    // the current row, a pencil while it has a pending edit.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void setCaptions(const QStringList& captions);

    QVariant value(int row, int column) const;
    // The values of several columns of a row, each into the value of
    // `values` at its place, as value gives them but with the row read
    // once: for a loop over many rows. Texts are valid only until the
    // recordset's rows next change.
    void values(int row, std::span<const int> columns, QVariant* values) const;
    QVariant bookmark(int row) const;
    // The model row with the bookmark, -1 when none.
    int rowOf(const QVariant& bookmark) const;
    // The recordset's 0-based position of a model row, -1 when the row is
    // out of range or is the one being removed.
    int recordsetPosition(int row) const;
    // The model row the recordset stands on, -1 when at BOF/EOF or unbound.
    int currentRow() const { return m_currentRow; }
    // The field index of a column in the recordset, -1 for unbound or
    // unknown fields.
    int fieldIndex(int column) const;

    // Reads every row again (the grid's Refresh).
    void reload();
    // Tells the view that every cell of a column may show another value
    // (an unbound column whose fetch answers otherwise now); the view reads
    // again only the cells it paints.
    void columnChanged(int column);

signals:
    // The recordset moved to another row (or to none: -1).
    void currentRowChanged(int row);
    // Every row was read again (a requery, a resync, a refresh).
    void rowsReread();
    // The recordset's read of its rows apart ended without them (see
    // jet::Recordset::readApartFailed): no row to show, and none coming.
    void readApartFailed();

private:
    void onMoveComplete();
    void onRecordsetChanged();
    void onRecordChanged(int reason, long position);
    void resolveFields();
    bool isOpen() const;
    void setCurrent(int row);
    // Recordset position of a model row and back (they differ only while a
    // row the recordset has dropped is being removed from the model).
    int positionOf(int row) const;
    int rowAt(long position) const;
    // Whether the model row holds the bookmark.
    bool rowHolds(int row, const QVariant& bookmark) const;
    void removeRow(int row);
    static QString keyOf(const QVariant& bookmark) { return bookmark.toString(); }

    jet::Recordset* m_recordset = nullptr;
    QStringList m_fields;
    QStringList m_captions;
    std::vector<int> m_fieldIndexes;
    int m_rowCount = 0;
    // Bookmark -> row, built by rowOf and dropped whenever rows change.
    mutable QHash<QString, int> m_rowByKey;
    mutable bool m_rowByKeyBuilt = false;
    // The row whose bookmark was handed out last, -1 when none.
    mutable int m_namedRow = -1;
    int m_currentRow = -1;
    // The row being added (the recordset's last), -1 when none.
    int m_pendingRow = -1;
    // The row being removed while the view hears of it, -1 otherwise.
    int m_removedRow = -1;
    UnboundFetch m_unboundFetch;
    QList<QMetaObject::Connection> m_connections;
};
