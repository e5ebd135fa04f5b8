// jet::Recordset: cursor, filter/sort views, events, writes and re-reads.
#include "platform/jet/recordset.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/filterexpression.h"
#include "platform/jet/freedbeside.h"
#include "platform/jet/heldcolumns.h"
#include "platform/jet/rowmatcher.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/rowwriter.h"
#include "platform/jet/sortorder.h"
#include "platform/jet/sourceplan.h"
#include "platform/jet/sourcerows.h"
#include "platform/jet/sqlitestatement.h"
#include "platform/jet/valueconvert.h"

#include <sqlite3.h>

#include <algorithm>

namespace jet {

namespace {

// RAII depth counter for nested events.
struct EventDepth {
    int& depth;
    explicit EventDepth(int& d) : depth(d) { ++depth; }
    ~EventDepth() { --depth; }
};

} // namespace

Recordset::Recordset(QObject* parent) : QObject(parent), m_fields(this) {}

Recordset::~Recordset() {
    dropRowsApart();
    // The rows of a large store nobody else shares are freed beside the
    // window: a million of them keep the allocator busy for a second.
    constexpr size_t rowsFreedBeside = 10000;
    if (m_store && m_store.use_count() == 1 && m_store->rows.size() >= rowsFreedBeside)
        freeBeside([store = std::move(m_store)]() mutable { store.reset(); });
}

ObjectState Recordset::State() const {
    return m_open ? adStateOpen : adStateClosed;
}

const std::vector<FieldInfo>& Recordset::fieldInfos() const {
    return m_store ? m_store->fields : m_definedFields;
}

int Recordset::fieldIndex(const QString& name) const {
    if (m_store)
        return m_store->indexOf(name);
    for (size_t i = 0; i < m_definedFields.size(); ++i)
        if (m_definedFields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Recordset::appendField(const FieldInfo& info) {
    m_definedFields.push_back(info);
}

void Recordset::defineNumeric(int index, int precision, int numericScale) {
    if (m_open)
        throw Error(
            Error::ObjectOpen,
            QStringLiteral("I campi di un recordset aperto non possono essere ridefiniti."));
    FieldInfo& f = m_definedFields.at(size_t(index));
    f.precision = precision;
    f.numericScale = numericScale;
}

// ---- view and position ----------------------------------------------------

void Recordset::requireOpen() const {
    if (!m_open)
        throw Error(Error::ObjectClosed, ErrorText::recordsetClosed());
}

void Recordset::syncView() const {
    if (!m_open)
        return;
    readRowsOnUse();
    if (m_viewVersion == m_store->version)
        return;
    // Another cursor added or deleted rows, keeping the current row. Rows
    // only added are shown after the others, where a rebuild would show
    // them: adding them costs what they are, not the whole table.
    Row* keep = currentRowUnchecked();
    auto* self = const_cast<Recordset*>(this);
    if (!m_filter && m_sortKeys.empty() && m_viewDrops == m_store->drops &&
        m_viewRows <= m_store->rows.size() &&
        (!m_pending || (!m_view.empty() && m_view.back() == m_pending)))
        self->extendView(keep);
    else
        self->rebuildView(keep);
}

Row* Recordset::currentRowUnchecked() const {
    if (m_pos < 0 || m_pos >= long(m_view.size()))
        return nullptr;
    return m_view[m_pos];
}

void Recordset::rebuildView(Row* keep) {
    m_view.clear();
    // Room for rows added later (an import adds a tenth of a large table),
    // so adding them moves none of the others.
    m_view.reserve(m_store->rows.size() + m_store->rows.size() / 8 + 1);
    appendRows(0);
    if (!m_sortKeys.empty())
        SortOrder::apply(m_view, m_sortKeys);
    if (m_pending)
        m_view.push_back(m_pending);
    viewBuilt(keep);
}

void Recordset::extendView(Row* keep) {
    if (m_pending)
        m_view.pop_back();
    appendRows(m_viewRows);
    if (m_pending)
        m_view.push_back(m_pending);
    viewBuilt(keep);
}

void Recordset::appendRows(size_t first) {
    // The pallets selected among a million are found by their keys, not by
    // the filter looking at every row.
    if (first == 0 && m_filter && appendRowsOfKeys())
        return;
    std::deque<Row>& rows = m_store->rows;
    for (size_t r = first; r < rows.size(); ++r) {
        Row& row = rows[r];
        if (!row.deleted && (!m_filter || m_filter->matches(row)))
            m_view.push_back(&row);
    }
}

void Recordset::viewBuilt(Row* keep) {
    m_viewVersion = m_store->version;
    m_viewRows = m_store->rows.size();
    m_viewDrops = m_store->drops;
    if (keep) {
        // Rows before the current one usually stay where they were.
        if (m_pos >= 0 && m_pos < long(m_view.size()) && m_view[m_pos] == keep)
            return;
        const auto it = std::find(m_view.begin(), m_view.end(), keep);
        if (it != m_view.end()) {
            m_pos = long(it - m_view.begin());
            return;
        }
    }
    m_pos = std::min<long>(std::max<long>(m_pos, m_view.empty() ? -1 : 0), long(m_view.size()));
}

Row* Recordset::currentRow() const {
    requireOpen();
    syncView();
    Row* row = currentRowUnchecked();
    if (!row || row->deleted)
        throw Error(Error::NoCurrentRecord, ErrorText::noCurrentRecord());
    return row;
}

void Recordset::requireCurrent() const {
    currentRow();
}

bool Recordset::BOF() const {
    requireOpen();
    syncView();
    return m_view.empty() || m_pos < 0;
}

bool Recordset::EOF_() const {
    requireOpen();
    syncView();
    return m_view.empty() || m_pos >= long(m_view.size());
}

long Recordset::RecordCount() const {
    requireOpen();
    syncView();
    return long(m_view.size());
}

long Recordset::AbsolutePosition() const {
    if (BOF())
        return adPosBOF;
    if (EOF_())
        return adPosEOF;
    return m_pos + 1;
}

void Recordset::setAbsolutePosition(long position) {
    requireOpen();
    syncView();
    if (position < 1 || position > long(m_view.size()))
        throw Error(Error::InvalidArgument,
                    QStringLiteral("La posizione %1 è fuori dall'intervallo.").arg(position));
    moveTo(position - 1, adRsnMove);
}

void Recordset::moveTo(long index, EventReason reason) {
    storePending();
    m_pos = std::clamp<long>(index, -1, long(m_view.size()));
    emitMove(reason);
}

void Recordset::MoveFirst() {
    requireOpen();
    syncView();
    storePending();
    moveTo(m_view.empty() ? -1 : 0, adRsnMoveFirst);
}

void Recordset::MoveLast() {
    requireOpen();
    syncView();
    storePending();
    moveTo(m_view.empty() ? long(m_view.size()) : long(m_view.size()) - 1, adRsnMoveLast);
}

void Recordset::MoveNext() {
    requireOpen();
    syncView();
    if (EOF_())
        throw Error(Error::NoCurrentRecord, ErrorText::noCurrentRecord());
    storePending();
    moveTo(m_pos + 1, adRsnMoveNext);
}

void Recordset::MovePrevious() {
    requireOpen();
    syncView();
    if (BOF())
        throw Error(Error::NoCurrentRecord, ErrorText::noCurrentRecord());
    storePending();
    moveTo(m_pos - 1, adRsnMovePrevious);
}

QVariant Recordset::valueAt(long position, int field) const {
    requireOpen();
    syncView();
    if (position < 0 || position >= long(m_view.size()) || field < 0 ||
        field >= int(m_store->fields.size()))
        throw Error(Error::InvalidArgument,
                    QStringLiteral("Nessuna riga %1, campo %2.").arg(position).arg(field));
    const Row* row = m_view[position];
    return row->edit ? row->edit->values[field] : row->values.value(field);
}

void Recordset::valuesAt(long position, std::span<const int> fields, QVariant* values) const {
    requireOpen();
    syncView();
    const int count = int(m_store->fields.size());
    if (position < 0 || position >= long(m_view.size()) ||
        std::any_of(fields.begin(), fields.end(), [count](int f) { return f < -1 || f >= count; }))
        throw Error(Error::InvalidArgument, QStringLiteral("Nessuna riga %1.").arg(position));
    const Row* row = m_view[position];
    if (!row->edit) {
        row->values.peek(fields, values);
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] >= 0)
            values[i] = row->edit->values[fields[i]];
}

QVariant Recordset::bookmarkAt(long position) const {
    requireOpen();
    syncView();
    if (position < 0 || position >= long(m_view.size()))
        throw Error(Error::InvalidArgument, QStringLiteral("Nessuna riga %1.").arg(position));
    const Row* row = m_view[position];
    m_namedPosition = position;
    if (m_store->keyColumn >= 0 && !row->isNew)
        return row->values.value(m_store->keyColumn);
    return qint64(row->serial);
}

QVariant Recordset::Bookmark() const {
    const Row* row = currentRow();
    if (m_store->keyColumn >= 0 && !row->isNew)
        return row->values.value(m_store->keyColumn);
    return qint64(row->serial);
}

void Recordset::setBookmark(const QVariant& bookmark) {
    requireOpen();
    syncView();
    const long position = positionOf(bookmark);
    if (position < 0)
        throw Error(Error::InvalidArgument,
                    QStringLiteral("Il segnalibro \"") + bookmark.toString() +
                        QStringLiteral("\" non indica alcuna riga visibile."));
    moveTo(position, adRsnMove);
}

void Recordset::setFilter(const QString& filter) {
    requireOpen();
    std::shared_ptr<FilterExpression> compiled;
    if (!filter.trimmed().isEmpty())
        compiled = FilterExpression::compile(filter, *m_store);
    storePending();
    m_filter = std::move(compiled);
    m_filterText = filter.trimmed().isEmpty() ? QString() : filter;
    // Unread rows are read under the filter and stand on its first row, as
    // a filter would leave them now: a routine that only clears a filter
    // reads nothing.
    if (m_rowsUnread)
        return;
    rebuildView(nullptr);
    m_pos = m_view.empty() ? -1 : 0;
    emitChanged(adRsnMove);
    emitMove(adRsnMove);
}

void Recordset::setFilter(FilterGroup) {
    setFilter(QString());
}

void Recordset::setSort(const QString& sort) {
    requireOpen();
    readRows();
    SortOrder::Keys keys = SortOrder::parse(sort, *m_store);
    storePending();
    Row* keep = currentRowUnchecked();
    m_sortKeys = std::move(keys);
    m_sortText = m_sortKeys.empty() ? QString() : sort;
    rebuildView(keep);
    emitChanged(adRsnMove);
    emitMove(adRsnMove);
}

std::shared_ptr<Recordset> Recordset::Clone() {
    requireOpen();
    readRows();
    storePending();
    auto clone = std::make_shared<Recordset>();
    clone->m_core = m_core;
    clone->m_store = m_store;
    clone->m_definedFields = m_definedFields;
    clone->m_source = m_source;
    clone->m_parameters = m_parameters;
    clone->m_isClone = true;
    clone->m_open = true;
    // The clone's view is made at its first use, standing on the first row
    // then: a clone filtered at once (the selected pallets among a million)
    // does not walk every row first. A version the store has left behind,
    // never to come again, has syncView make it.
    clone->m_viewVersion = m_store->version - 1;
    clone->m_viewRows = 0;
    clone->m_viewDrops = m_store->drops;
    clone->m_pos = -1;
    return clone;
}

// ---- events ---------------------------------------------------------------

void Recordset::emitMove(EventReason reason) {
    // Clones are silent; one nested event lets a handler move the recordset
    // back onto a row and see the result, deeper ones are dropped.
    if (m_isClone || m_eventDepth >= 2)
        return;
    EventDepth depth(m_eventDepth);
    emit MoveComplete(reason, this);
}

void Recordset::emitChanged(EventReason reason) {
    if (!m_isClone)
        emit RecordsetChanged(reason);
}

// ---- editing --------------------------------------------------------------

EditMode Recordset::editMode() const {
    if (!m_open)
        return adEditNone;
    if (m_pending)
        return adEditAdd;
    const Row* row = currentRowUnchecked();
    return row && row->edit ? adEditInProgress : adEditNone;
}

bool Recordset::editRefused() const {
    if (!m_open)
        return false;
    const Row* row = m_pending ? m_pending : currentRowUnchecked();
    return row && row->edit && row->edit->refused;
}

QVariant Recordset::fieldValue(int index) const {
    const Row* row = currentRow();
    return row->edit ? row->edit->values[index] : row->values.value(index);
}

QVariant Recordset::originalFieldValue(int index) const {
    return currentRow()->values.value(index);
}

void Recordset::setFieldValue(int index, const QVariant& value) {
    Row* row = currentRow();
    const FieldInfo& f = m_store->fields[index];
    if (m_core && !(f.attributes & adFldUpdatable))
        throw Error(Error::InvalidValue, QStringLiteral("Il campo \"") + f.name +
                                             QStringLiteral("\" non può essere modificato."));
    const QVariant converted = ValueConvert::coerce(value, f);
    if (!row->edit) {
        const int fields = int(m_store->fields.size());
        row->edit = std::make_unique<RowEdit>();
        row->edit->values = row->values.all(fields);
        row->edit->changed.assign(size_t(fields), false);
    }
    row->edit->values[index] = converted;
    row->edit->changed[index] = true;
}

void Recordset::AddNew() {
    requireOpen();
    syncView();
    storePending();
    if (m_core && m_store->table.isEmpty())
        throw Error(Error::NotSupported,
                    QStringLiteral("Non è possibile aggiungere righe a questo recordset: ") +
                        m_source);
    m_posBeforeAdd = m_pos;
    m_pendingOwner = std::make_unique<Row>();
    m_pending = m_pendingOwner.get();
    m_pending->isNew = true;
    m_pending->serial = m_store->nextSerial++;
    m_pending->edit = std::make_unique<RowEdit>();
    m_pending->edit->values.assign(m_store->fields.size(), QVariant());
    m_pending->edit->changed.assign(m_store->fields.size(), false);
    m_view.push_back(m_pending);
    m_pos = long(m_view.size()) - 1;
    emitMove(adRsnAddNew);
}

void Recordset::Update() {
    requireOpen();
    storePending();
}

void Recordset::UpdateBatch(AffectEnum) {
    requireOpen();
    storePending();
}

void Recordset::CancelUpdate() {
    requireOpen();
    if (m_pending) {
        const auto it = std::find(m_view.begin(), m_view.end(), m_pending);
        if (it != m_view.end())
            m_view.erase(it);
        m_pending = nullptr;
        m_pendingOwner.reset();
        m_pos = std::clamp<long>(m_posBeforeAdd, m_view.empty() ? -1 : 0, long(m_view.size()));
        emitMove(adRsnUndoAddNew);
        return;
    }
    if (Row* row = currentRowUnchecked())
        row->edit.reset();
}

void Recordset::storePending() {
    if (!m_open)
        return;
    Row* row = m_pending ? m_pending : currentRowUnchecked();
    if (!row || !row->edit)
        return;
    try {
        storeRow(row);
    } catch (...) {
        // The edit stays pending as typed, for correction or to be given up.
        row->edit->refused = true;
        throw;
    }
}

std::shared_ptr<const TableInfo> Recordset::tableWritten() const {
    std::shared_ptr<const TableInfo> table = m_core->table(m_store->table);
    if (!table)
        throw Error(Error::CommandError, QStringLiteral("La tabella \"") + m_store->table +
                                             QStringLiteral("\" non esiste più."));
    return table;
}

void Recordset::storeRow(Row* row) {
    const bool adding = row->isNew;
    const RowEdit& edit = *row->edit;
    if (!adding && m_store->keyColumn >= 0 && edit.changed[size_t(m_store->keyColumn)])
        m_store->forgetKeyOrder();
    if (m_core && !m_store->table.isEmpty()) {
        ConnectionCore& core = *m_core;
        const std::shared_ptr<const TableInfo> table = tableWritten();
        // Jet refuses a row that leaves a required column empty.
        for (const FieldInfo& column : table->columns) {
            if (!column.required)
                continue;
            int index = -1;
            for (size_t c = 0; c < m_store->fields.size(); ++c)
                if (m_store->fields[c].baseColumn.compare(column.name, Qt::CaseInsensitive) == 0)
                    index = int(c);
            const bool empty = index < 0 ? adding : edit.values[index].isNull();
            if (empty && (adding || (index >= 0 && edit.changed[index])))
                throw Error(Error::InvalidValue, QStringLiteral("Il campo \"") + column.name +
                                                     QStringLiteral("\" non può restare vuoto."));
        }
        // The fields the store sets, in order.
        std::vector<int> setFields;
        QByteArray set(qsizetype(m_store->fields.size()), '0');
        for (size_t c = 0; c < m_store->fields.size(); ++c) {
            const FieldInfo& f = m_store->fields[c];
            if (!edit.changed[c] || f.baseTable.isEmpty() ||
                (adding && f.autoIncrement && edit.values[c].isNull()))
                continue;
            setFields.push_back(int(c));
            set[qsizetype(c)] = '1';
        }
        const quint64 before = core.writesTo(m_store->mark);
        if (adding) {
            row->values = RowWriter::insert(core, *table, *m_store, edit, setFields, set);
            core.noteOwnWrite(m_store->mark, before);
        } else if (!setFields.empty()) {
            RowWriter::update(core, *table, *m_store, *row, setFields);
            core.noteOwnWrite(m_store->mark, before);
        } else {
            row->values = RowValues(edit.values);
        }
    } else {
        row->values = RowValues(edit.values);
    }
    row->edit.reset();
    if (adding) {
        row->isNew = false;
        // The row moves into the store; the view then points at its new place.
        Row& kept = m_store->rows.emplace_back(std::move(*m_pendingOwner));
        // The added row is usually where AddNew put it; a search over the
        // whole view per row made filling a large recordset quadratic.
        if (m_pos >= 0 && m_pos < long(m_view.size()) && m_view[m_pos] == m_pending)
            m_view[m_pos] = &kept;
        else
            std::replace(m_view.begin(), m_view.end(), m_pending, &kept);
        m_pendingOwner.reset();
        m_pending = nullptr;
        ++m_store->version;
        m_viewVersion = m_store->version; // this view already shows the row
        m_viewRows = m_store->rows.size();
    }
    if (!m_isClone)
        emit RecordChanged(adding ? adRsnAddNew : adRsnUpdate, m_pos);
}

void Recordset::Delete() {
    Row* row = currentRow();
    if (row->isNew) {
        CancelUpdate();
        return;
    }
    if (m_core) {
        if (m_store->table.isEmpty())
            throw Error(Error::NotSupported,
                        QStringLiteral("Non è possibile eliminare righe da questo recordset: ") +
                            m_source);
        const std::shared_ptr<const TableInfo> table = tableWritten();
        const quint64 before = m_core->writesTo(m_store->mark);
        try {
            RowWriter::remove(*m_core, *table, *m_store, *row);
        } catch (const Error& e) {
            // Gone from its table already: it goes from the rows as well,
            // and the caller hears whose delete it was.
            if (e.number() == Error::RowDeleted)
                dropCurrentRow(*row);
            throw;
        }
        m_core->noteOwnWrite(m_store->mark, before);
    }
    dropCurrentRow(*row);
}

void Recordset::dropCurrentRow(Row& row) {
    row.deleted = true;
    row.edit.reset();
    ++m_store->version;
    ++m_store->drops;
    m_view.erase(m_view.begin() + m_pos);
    m_viewVersion = m_store->version;
    m_viewDrops = m_store->drops;
    const long position = m_pos;
    if (!m_isClone)
        emit RecordChanged(adRsnDelete, position);
    emitMove(adRsnDelete);
}

void Recordset::Requery() {
    requireOpen();
    storePending();
    if (!m_core) {
        MoveFirst();
        return;
    }
    // Run anew here, the source's rows as they are now: a read apart under
    // way gives nothing.
    dropRowsApart();
    loadFromSource();
    m_rowsUnread = false;
    showRowsRequeried();
}

void Recordset::showRowsRequeried(const QVariant& keep) {
    // Field positions may differ after a schema change: filter and sort are
    // read again against the new fields.
    m_filter = m_filterText.isEmpty() ? nullptr : FilterExpression::compile(m_filterText, *m_store);
    m_sortKeys = SortOrder::parse(m_sortText, *m_store);
    m_pos = -1;
    rebuildView(nullptr);
    m_pos = m_view.empty() ? -1 : 0;
    const int key = m_store->keyColumn;
    if (keep.isValid() && key >= 0)
        for (size_t i = 0; i < m_view.size(); ++i)
            if (sameKey(m_view[i]->values.peek(key), keep)) {
                m_pos = long(i);
                break;
            }
    emitChanged(adRsnRequery);
    emitMove(adRsnRequery);
}

bool Recordset::beginResync() {
    requireOpen();
    if (m_rowsUnread) {
        // Rows read now are the table's as it is.
        readRows();
        return false;
    }
    storePending();
    return m_core != nullptr;
}

void Recordset::Resync(AffectEnum affect, ResyncEnum, RowsNotHeld notHeld) {
    if (!beginResync())
        return;
    if (m_store->keyColumn < 0)
        throw Error(Error::NotSupported,
                    QStringLiteral(
                        "Le righe di questo recordset non hanno una chiave con cui rileggerle: ") +
                        m_source);
    syncView();
    Row* current = currentRowUnchecked();
    if (affect == adAffectCurrent && !current)
        throw Error(Error::NoCurrentRecord, ErrorText::noCurrentRecord());
    if (rowsMatchTable()) {
        resynced(false);
        return;
    }
    const std::optional<Reread> reread = affect != adAffectCurrent ? rereadRows(nullptr, notHeld)
                                         : m_store->wholeTable
                                             ? rereadRow(*current)
                                             : rereadRows(current, RowsNotHeld::LeftOut);
    if (!reread) {
        // A field held is gone from the source, or the source was defined
        // anew as it was read: the rows are read under its description as
        // it is now, standing on the same row while the table still has it.
        requeryKeeping(current);
        return;
    }
    resynced(showRowsReread(current, *reread));
}

void Recordset::resynced(bool moved) {
    emitChanged(adRsnResynch);
    if (moved)
        emitMove(adRsnResynch);
}

bool Recordset::rowsMatchTable() const {
    if (!m_open || !m_core)
        return false;
    // Rows read now are the table's as it is.
    if (m_rowsUnread)
        return true;
    return m_store->wholeTable && m_core->unchangedSince(m_store->mark);
}

bool Recordset::showRowsDropped(Row* current) {
    ++m_store->version;
    ++m_store->drops;
    // A current row that left gives its place to the next row the view
    // showed, else to the last: the grid keeps a row to stand on.
    const bool moved = current && current->deleted;
    const auto kept = moved ? std::find_if(m_view.begin() + m_pos, m_view.end(),
                                           [](const Row* r) { return !r->deleted; })
                            : m_view.end();
    rebuildView(!moved ? current : kept == m_view.end() ? nullptr : *kept);
    if (moved && m_pos >= long(m_view.size()))
        m_pos = long(m_view.size()) - 1;
    return moved;
}

bool Recordset::showRowsReread(Row* current, const Reread& reread) {
    if (reread.dropped)
        return showRowsDropped(current);
    if (reread.added) {
        // Rows only added: the view shows them after the others.
        ++m_store->version;
        syncView();
    }
    return false;
}

bool Recordset::givesHeldFields() const {
    return HeldColumns::find(m_core->sourcePlan(m_source)->fields, m_store->fields).has_value();
}

bool Recordset::joinRows(std::vector<RowValues> rows) {
    for (RowValues& values : rows)
        m_store->append(std::move(values));
    return !rows.empty();
}

std::optional<Recordset::Reread> Recordset::rereadRows(Row* only, RowsNotHeld notHeld) {
    ConnectionCore& core = *m_core;
    // Taken before the rows are read, as when they were first read.
    const bool whole = !only && m_store->wholeTable;
    const ChangeMark mark = whole ? core.changeMark(m_store->table) : ChangeMark();
    const std::shared_ptr<SourcePlan> plan = core.sourcePlan(m_source);
    const std::optional<HeldColumns> columns = HeldColumns::find(plan->fields, m_store->fields);
    if (!columns)
        return std::nullopt;
    std::vector<RowValues> joining;
    RowMatcher matcher(*m_store, only, notHeld == RowsNotHeld::Joined ? &joining : nullptr);
    bool unmatched = false; // a row of the source the recordset does not hold
    {
        const std::vector<JetKind> kinds = SourceRows::kindsOf(m_store->fields);
        SqliteStatement& statement = *plan->statement;
        SourceRun run(statement, m_parameters);
        sqlite3_stmt* s = statement.handle();
        const int prepared = statement.timesPreparedAgain();
        RowValues::Builder builder;
        bool more = statement.step();
        // Prepared again at its first step, the statement reads a table
        // defined anew since it was described: its columns may be other than
        // those the fields were found at.
        if (statement.timesPreparedAgain() != prepared)
            return std::nullopt;
        for (; more; more = statement.step()) {
            SourceRows::packValues(s, kinds, *columns, builder);
            if (!matcher.match(builder))
                unmatched = true;
        }
    }
    Reread reread;
    reread.dropped = matcher.dropUnseen();
    reread.added = joinRows(std::move(joining));
    // Every row of the table read, each one held: the rows are the table's.
    if (whole && (!unmatched || notHeld == RowsNotHeld::Joined))
        m_store->mark = mark;
    return reread;
}

std::optional<Recordset::Reread> Recordset::rereadRow(Row& row) {
    if (!givesHeldFields())
        return std::nullopt;
    const RowStore& store = *m_store;
    const std::shared_ptr<SqliteStatement> select = m_core->cachedStatement(
        QStringLiteral("SELECT ") + columnList(store.fields) + QStringLiteral(" FROM ") +
        quotedName(store.table) + QStringLiteral(" WHERE ") +
        quotedName(store.fields[size_t(store.keyColumn)].baseColumn) + QStringLiteral(" = ?"));
    ResetAfterUse reset(*select);
    select->bind(1, row.values.value(store.keyColumn));
    Reread reread;
    if (!select->step()) {
        row.deleted = true;
        reread.dropped = true;
        return reread;
    }
    RowValues::Builder builder;
    row.values =
        SourceRows::readValues(select->handle(), SourceRows::kindsOf(store.fields), builder);
    return reread;
}

} // namespace jet
