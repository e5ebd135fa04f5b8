// A table model over a jet::Recordset that follows the recordset both ways.
//
// The model keeps a copy of the visible rows' values, read through a clone
// of the recordset (so painting never moves the bound recordset), and
// rebuilds it whenever the recordset's set or order of rows changes. The row
// the recordset stands on is read live from the recordset, so a pending
// edit shows at once. Rows are matched to the recordset by bookmark, never
// by position, so a row of the model always names the row it shows.
//
// Columns are given by field name; an empty name makes an unbound column,
// whose values the fetch callback supplies (the grid's UnboundColumnFetch).
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <functional>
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

    // While held, changes of the recordset's rows keep the column layout
    // (the rows are read again, the columns stay as they are).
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
    QVariant bookmark(int row) const;
    // The model row with the bookmark, -1 when none.
    int rowOf(const QVariant& bookmark) const;
    // The model row the recordset stands on, -1 when at BOF/EOF or unbound.
    int currentRow() const { return m_currentRow; }
    // The field index of a column in the recordset, -1 for unbound or
    // unknown fields.
    int fieldIndex(int column) const;

    // Reads every row again (the grid's Refresh).
    void reload();

signals:
    // The recordset moved to another row (or to none: -1).
    void currentRowChanged(int row);

private:
    struct CachedRow {
        QVariant bookmark;
        std::vector<QVariant> values;
    };

    void onMoveComplete();
    void onRecordsetChanged();
    void onRecordChanged(int reason);
    void resolveFields();
    CachedRow readCurrent() const;
    void setCurrent(int row);
    static QString keyOf(const QVariant& bookmark) { return bookmark.toString(); }

    jet::Recordset* m_recordset = nullptr;
    QStringList m_fields;
    QStringList m_captions;
    std::vector<int> m_fieldIndexes;
    std::vector<CachedRow> m_rows;
    QHash<QString, int> m_rowByKey;
    int m_currentRow = -1;
    QVariant m_currentBookmark;
    int m_pendingRow = -1;
    UnboundFetch m_unboundFetch;
    QList<QMetaObject::Connection> m_connections;
};
