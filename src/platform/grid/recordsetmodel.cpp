// Reads the cells from the recordset on demand and keeps the row count in
// step with the recordset's events.
#include "platform/grid/recordsetmodel.h"

#include "platform/jet/error.h"
#include "platform/jet/recordset.h"

#include <QVarLengthArray>

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordsetModel::~RecordsetModel() {
    setRecordset(nullptr);
}

void RecordsetModel::setRecordset(jet::Recordset* recordset) {
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_recordset = recordset;
    if (recordset) {
        m_connections << connect(recordset, &jet::Recordset::MoveComplete, this,
                                 &RecordsetModel::onMoveComplete);
        m_connections << connect(recordset, &jet::Recordset::RecordsetChanged, this,
                                 &RecordsetModel::onRecordsetChanged);
        m_connections << connect(
            recordset, &jet::Recordset::RecordChanged, this,
            [this](jet::EventReason reason, long position) { onRecordChanged(reason, position); });
        m_connections << connect(recordset, &jet::Recordset::readApartFailed, this,
                                 &RecordsetModel::readApartFailed);
        m_connections << connect(recordset, &QObject::destroyed, this,
                                 [this] { setRecordset(nullptr); });
    }
    reload();
}

void RecordsetModel::setColumns(const QStringList& fields) {
    beginResetModel();
    m_fields = fields;
    resolveFields();
    endResetModel();
    reload();
}

void RecordsetModel::resolveFields() {
    m_fieldIndexes.assign(m_fields.size(), -1);
    if (!m_recordset || m_recordset->State() != jet::adStateOpen)
        return;
    for (int c = 0; c < m_fields.size(); ++c) {
        if (!m_fields[c].isEmpty())
            m_fieldIndexes[c] = m_recordset->Fields().indexOf(m_fields[c]);
    }
}

int RecordsetModel::fieldIndex(int column) const {
    return column >= 0 && column < int(m_fieldIndexes.size()) ? m_fieldIndexes[column] : -1;
}

bool RecordsetModel::isOpen() const {
    return m_recordset && m_recordset->State() == jet::adStateOpen;
}

void RecordsetModel::reload() {
    if (isOpen() && m_recordset->editMode() != jet::adEditNone && m_rowCount > 0) {
        // The recordset stores a pending edit before its rows change, so the
        // rows are still the ones shown; a reset would only close the cell
        // being edited. Repainting shows the edit.
        if (columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit rowsReread();
        return;
    }
    beginResetModel();
    m_rowCount = 0;
    m_rowByKey.clear();
    m_rowByKeyBuilt = false;
    m_pendingRow = -1;
    m_currentRow = -1;
    resolveFields();
    if (isOpen() && m_recordset->rowsRead()) {
        m_rowCount = int(m_recordset->RecordCount());
        // A row being added is always the recordset's last.
        if (m_recordset->editMode() == jet::adEditAdd)
            m_pendingRow = m_rowCount - 1;
    }
    endResetModel();
    emit rowsReread();
    onMoveComplete();
}

void RecordsetModel::columnChanged(int column) {
    if (m_rowCount > 0 && column >= 0 && column < columnCount())
        emit dataChanged(index(0, column), index(m_rowCount - 1, column));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant RecordsetModel::value(int row, int column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_fields.size()))
        return {};
    const int field = m_fieldIndexes[column];
    if (field < 0) {
        if (m_fields[column].isEmpty() && m_unboundFetch)
            return m_unboundFetch(bookmark(row), column);
        return {};
    }
    const int position = positionOf(row);
    if (position < 0)
        return {};
    try {
        return m_recordset->valueAt(position, field);
    } catch (const jet::Error&) {
        // A recordset closed or changed behind the model shows empty cells
        // until its event brings the model back in step.
        return {};
    }
}

void RecordsetModel::values(int row, std::span<const int> columns, QVariant* values) const {
    const bool inRange = row >= 0 && row < m_rowCount;
    const int position = inRange ? positionOf(row) : -1;
    const auto unboundAt = [this](int column) {
        return m_fieldIndexes[column] < 0 && m_fields[column].isEmpty();
    };
    QVarLengthArray<int, 64> fields(qsizetype(columns.size()), -1);
    bool unbound = false;
    bool bound = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = columns[i];
        if (inRange && column >= 0 && column < int(m_fields.size())) {
            if (position >= 0)
                fields[i] = m_fieldIndexes[column];
            unbound = unbound || unboundAt(column);
        }
        // The recordset gives the bound cells theirs.
        if (fields[i] < 0)
            values[i] = QVariant();
        bound = bound || fields[i] >= 0;
    }
    if (bound) {
        try {
            m_recordset->valuesAt(position, fields, values);
        } catch (const jet::Error&) {
            // As value: empty cells until the recordset's event comes.
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (fields[i] >= 0)
                    values[i] = QVariant();
        }
    }
    if (!unbound || !m_unboundFetch)
        return;
    const QVariant rowBookmark = bookmark(row);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] >= 0 && columns[i] < int(m_fields.size()) && unboundAt(columns[i]))
            values[i] = m_unboundFetch(rowBookmark, columns[i]);
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_captions.value(section);
    if (section != m_currentRow || !m_recordset)
        return QString();
    return m_recordset->editMode() == jet::adEditNone ? QStringLiteral("▶") : QStringLiteral("✎");
}

void RecordsetModel::setCaptions(const QStringList& captions) {
    m_captions = captions;
    if (!captions.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(captions.size()) - 1);
}

QVariant RecordsetModel::bookmark(int row) const {
    if (row < 0 || row >= m_rowCount)
        return {};
    const int position = positionOf(row);
    if (position < 0)
        return {};
    try {
        QVariant found = m_recordset->bookmarkAt(position);
        m_namedRow = row;
        return found;
    } catch (const jet::Error&) {
        return {};
    }
}

bool RecordsetModel::rowHolds(int row, const QVariant& bookmark) const {
    return row >= 0 && row < m_rowCount && keyOf(this->bookmark(row)) == keyOf(bookmark);
}

int RecordsetModel::rowOf(const QVariant& bookmark) const {
    // The owner of a grid asks for a row by bookmark while that row is
    // painted or printed, right after the model named it, or for the row it
    // stands on: one read each answers those, whatever the number of rows.
    for (const int row : {m_namedRow, m_currentRow})
        if (rowHolds(row, bookmark))
            return row;
    if (!m_rowByKeyBuilt) {
        // Built on the first other look-up after a change of rows, so
        // binding, filtering and painting never pay for it.
        m_rowByKey.clear();
        m_rowByKey.reserve(m_rowCount);
        for (int r = 0; r < m_rowCount; ++r)
            m_rowByKey.insert(keyOf(this->bookmark(r)), r);
        m_rowByKeyBuilt = true;
    }
    return m_rowByKey.value(keyOf(bookmark), -1);
}

int RecordsetModel::recordsetPosition(int row) const {
    return row >= 0 && row < m_rowCount ? positionOf(row) : -1;
}

int RecordsetModel::positionOf(int row) const {
    if (m_removedRow < 0 || row < m_removedRow)
        return row;
    return row == m_removedRow ? -1 : row - 1;
}

int RecordsetModel::rowAt(long position) const {
    return m_removedRow >= 0 && position >= m_removedRow ? int(position) + 1 : int(position);
}

void RecordsetModel::removeRow(int row) {
    // The recordset has already dropped the row; until the view has heard
    // of the removal, rows after it are one position further on.
    m_removedRow = row;
    m_rowByKeyBuilt = false;
    beginRemoveRows({}, row, row);
    m_removedRow = -1;
    m_rowByKeyBuilt = false;
    --m_rowCount;
    if (m_currentRow > row)
        --m_currentRow;
    else if (m_currentRow == row)
        m_currentRow = -1;
    endRemoveRows();
}

void RecordsetModel::setCurrent(int row) {
    const int old = m_currentRow;
    m_currentRow = row;
    const int last = columnCount() - 1;
    if (old >= 0 && old < rowCount() && last >= 0)
        emit dataChanged(index(old, 0), index(old, last));
    if (old != row) {
        if (row >= 0 && last >= 0)
            emit dataChanged(index(row, 0), index(row, last));
        // Each row apart: the header walks every row of a range it is told
        // of, and the two may lie a million rows apart.
        if (old >= 0 && old < rowCount())
            emit headerDataChanged(Qt::Vertical, old, old);
        if (row >= 0)
            emit headerDataChanged(Qt::Vertical, row, row);
    }
    emit currentRowChanged(row);
}

void RecordsetModel::onMoveComplete() {
    // Rows not yet read are shown as none: asking for them would read them.
    if (!isOpen() || !m_recordset->rowsRead()) {
        setCurrent(-1);
        return;
    }
    if (m_removedRow >= 0) {
        // The view answers a removal by making the next row current, which
        // moves the recordset there before the model has dropped the row:
        // follow it in the rows as the view still has them.
        const bool none = m_recordset->BOF() || m_recordset->EOF_();
        setCurrent(none ? -1 : rowAt(m_recordset->AbsolutePosition() - 1));
        return;
    }
    const jet::EditMode mode = m_recordset->editMode();
    if (mode == jet::adEditAdd && m_pendingRow < 0) {
        // A new row being added: the recordset shows it last until it is
        // stored.
        const int row = m_rowCount;
        beginInsertRows({}, row, row);
        ++m_rowCount;
        m_pendingRow = row;
        m_rowByKeyBuilt = false;
        endInsertRows();
    } else if (mode != jet::adEditAdd && m_pendingRow >= 0) {
        // The new row was given up (a stored one is no longer pending:
        // onRecordChanged has kept it).
        const int row = m_pendingRow;
        m_pendingRow = -1;
        removeRow(row);
    }
    const int count = int(m_recordset->RecordCount());
    if (count != m_rowCount && mode == jet::adEditNone) {
        // Rows added or deleted through another cursor over the same rows
        // raise no event here: read the rows again (which comes back here).
        reload();
        return;
    }
    if (m_recordset->BOF() || m_recordset->EOF_()) {
        setCurrent(-1);
        return;
    }
    const int row = rowAt(m_recordset->AbsolutePosition() - 1);
    setCurrent(row < m_rowCount ? row : -1);
}

void RecordsetModel::onRecordsetChanged() {
    reload();
}

void RecordsetModel::onRecordChanged(int reason, long position) {
    if (!m_recordset || position < 0 || position >= m_rowCount)
        return;
    const int row = int(position);
    // A stored new row takes its key as bookmark; a deleted one leaves.
    m_rowByKeyBuilt = false;
    if (reason == jet::adRsnDelete) {
        removeRow(row);
        if (m_pendingRow > row)
            --m_pendingRow;
        m_currentRow = -1;
        return;
    }
    // A stored row: the recordset still stands on it.
    if (reason == jet::adRsnAddNew)
        m_pendingRow = -1;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
