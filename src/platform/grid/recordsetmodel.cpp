// Keeps the model's copy of the rows in step with the recordset's events.
#include "platform/grid/recordsetmodel.h"

#include "platform/jet/error.h"
#include "platform/jet/recordset.h"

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
        m_connections << connect(recordset, &jet::Recordset::RecordChanged, this,
                                 [this](jet::EventReason reason) { onRecordChanged(reason); });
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

RecordsetModel::CachedRow RecordsetModel::readCurrent() const {
    CachedRow row;
    row.bookmark = m_recordset->Bookmark();
    row.values.resize(m_fieldIndexes.size());
    for (size_t c = 0; c < m_fieldIndexes.size(); ++c) {
        if (m_fieldIndexes[c] >= 0)
            row.values[c] = m_recordset->fieldValue(m_fieldIndexes[c]);
    }
    return row;
}

void RecordsetModel::reload() {
    if (m_recordset && m_recordset->State() == jet::adStateOpen &&
        m_recordset->editMode() != jet::adEditNone && !m_rows.empty()) {
        // Reading through a second cursor would store the pending edit of
        // the bound recordset first; the rows are re-read once it is stored
        // (the recordset then reports its changed rows).
        if (columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    m_rows.clear();
    m_rowByKey.clear();
    m_pendingRow = -1;
    m_currentRow = -1;
    resolveFields();
    if (m_recordset && m_recordset->State() == jet::adStateOpen) {
        try {
            // A cursor of our own reads the rows: the bound recordset never
            // moves for the model's sake and raises no events for it.
            std::shared_ptr<jet::Recordset> reader = m_recordset->Clone();
            if (!m_recordset->Filter().isEmpty())
                reader->setFilter(m_recordset->Filter());
            if (!m_recordset->Sort().isEmpty())
                reader->setSort(m_recordset->Sort());
            m_rows.reserve(size_t(reader->RecordCount()));
            for (; !reader->EOF_(); reader->MoveNext()) {
                CachedRow row;
                row.bookmark = reader->Bookmark();
                row.values.resize(m_fieldIndexes.size());
                for (size_t c = 0; c < m_fieldIndexes.size(); ++c) {
                    if (m_fieldIndexes[c] >= 0)
                        row.values[c] = reader->fieldValue(m_fieldIndexes[c]);
                }
                m_rowByKey.insert(keyOf(row.bookmark), int(m_rows.size()));
                m_rows.push_back(std::move(row));
            }
        } catch (const jet::Error&) {
            // A recordset that cannot be read shows no rows; the owner hears
            // of the failure from its own calls.
            m_rows.clear();
            m_rowByKey.clear();
        }
    }
    endResetModel();
    onMoveComplete();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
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
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_fields.size()))
        return {};
    const int field = m_fieldIndexes[column];
    if (field < 0) {
        if (m_fields[column].isEmpty() && m_unboundFetch)
            return m_unboundFetch(m_rows[row].bookmark, column);
        return {};
    }
    if (row == m_currentRow && m_recordset) {
        try {
            return m_recordset->fieldValue(field);
        } catch (const jet::Error&) {
            // Fall back to the copy when the recordset lost its row.
        }
    }
    return m_rows[row].values[column];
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
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].bookmark : QVariant();
}

int RecordsetModel::rowOf(const QVariant& bookmark) const {
    return m_rowByKey.value(keyOf(bookmark), -1);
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
        emit headerDataChanged(Qt::Vertical, qMax(0, qMin(old, row)), qMax(old, row));
    }
    emit currentRowChanged(row);
}

void RecordsetModel::onMoveComplete() {
    if (!m_recordset || m_recordset->State() != jet::adStateOpen || m_recordset->BOF() ||
        m_recordset->EOF_()) {
        m_currentBookmark = QVariant();
        setCurrent(-1);
        return;
    }
    if (m_recordset->editMode() == jet::adEditAdd && m_pendingRow < 0) {
        // A new row being added: it shows at the end until it is stored.
        const int row = int(m_rows.size());
        beginInsertRows({}, row, row);
        m_rows.push_back(readCurrent());
        m_rowByKey.insert(keyOf(m_rows.back().bookmark), row);
        m_pendingRow = row;
        endInsertRows();
    } else if (m_recordset->editMode() != jet::adEditAdd && m_pendingRow >= 0) {
        // The new row was given up (or stored and left): drop it unless it
        // was stored, in which case onRecordChanged has already kept it.
        const int row = m_pendingRow;
        m_pendingRow = -1;
        beginRemoveRows({}, row, row);
        m_rowByKey.remove(keyOf(m_rows[row].bookmark));
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    m_currentBookmark = m_recordset->Bookmark();
    setCurrent(rowOf(m_currentBookmark));
}

void RecordsetModel::onRecordsetChanged() {
    reload();
}

void RecordsetModel::onRecordChanged(int reason) {
    if (!m_recordset)
        return;
    if (reason == jet::adRsnDelete) {
        const int row = rowOf(m_currentBookmark);
        if (row < 0)
            return;
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        m_rowByKey.clear();
        for (int r = 0; r < int(m_rows.size()); ++r)
            m_rowByKey.insert(keyOf(m_rows[r].bookmark), r);
        if (m_pendingRow > row)
            --m_pendingRow;
        m_currentRow = -1;
        return;
    }
    // A stored row: the recordset still stands on it. A new row takes its
    // key as bookmark now.
    int row = reason == jet::adRsnAddNew ? m_pendingRow : rowOf(m_currentBookmark);
    if (row < 0)
        return;
    try {
        m_rowByKey.remove(keyOf(m_rows[row].bookmark));
        m_rows[row] = readCurrent();
        m_rowByKey.insert(keyOf(m_rows[row].bookmark), row);
    } catch (const jet::Error&) {
        return;
    }
    if (reason == jet::adRsnAddNew) {
        m_pendingRow = -1;
        m_currentBookmark = m_rows[row].bookmark;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
