// jet::Recordset: opening and closing, and the reading of its rows: at once,
// on first use, apart from its thread (RowsApart), or taken from a read
// ahead of its opening.
#include "platform/jet/recordset.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/filterexpression.h"
#include "platform/jet/rowsapart.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sourceplan.h"
#include "platform/jet/sourcerows.h"
#include "platform/jet/sqlitestatement.h"

#include <sqlite3.h>

#include <utility>

namespace jet {

void Recordset::Open(const QString& source, const Connection& connection) {
    Open(source, connection, QVariantList());
}

void Recordset::Open(const QString& source, const Connection& connection,
                     const QVariantList& parameters) {
    attach(source, connection, parameters);
    loadFromSource();
    m_open = true;
    showRowsRead();
}

void Recordset::Open(const QString& source, const Connection& connection, RowsApart& ahead) {
    // A read that never ran (its thread failed before it) is no read.
    if (!ahead.ended() || !ahead.isOf(source, connection)) {
        Open(source, connection);
        return;
    }
    attach(source, connection, QVariantList());
    std::shared_ptr<RowStore> rows;
    try {
        rows = ahead.takeRows();
    } catch (const Error&) {
        // The read ahead failed: the source runs here, and fails as Open
        // fails if it fails again.
    }
    if (rows) {
        m_store = std::move(rows);
        m_pending = nullptr;
    } else {
        loadFromSource();
    }
    m_open = true;
    showRowsRead();
}

void Recordset::Requery(RowsApart& ahead) {
    requireOpen();
    if (!m_core || editMode() != adEditNone || !ahead.ended() ||
        !ahead.isOf(m_source, m_parameters, m_core)) {
        Requery();
        return;
    }
    std::shared_ptr<RowStore> rows;
    try {
        rows = ahead.takeRows();
    } catch (const Error&) {
        // The read ahead failed: the source runs here, as Requery runs it.
    }
    // Only the rows of a whole table tell whether they are still the
    // table's: a write since the read has the source run here.
    if (!rows || !rows->wholeTable || !m_core->unchangedSince(rows->mark)) {
        Requery();
        return;
    }
    dropRowsApart();
    ahead.m_replaced = std::exchange(m_store, std::move(rows));
    m_pending = nullptr;
    m_rowsUnread = false;
    showRowsRequeried();
}

void Recordset::OpenOnFirstUse(const QString& source, const Connection& connection) {
    attach(source, connection, {});
    // The source is prepared now: a bad one fails here, as with Open, and
    // the fields are known before any row is.
    m_store = SourceRows::emptyStore(*m_core->sourcePlan(m_source));
    m_pending = nullptr;
    m_open = true;
    m_rowsUnread = true;
    if (!m_filterText.isEmpty())
        m_filter = FilterExpression::compile(m_filterText, *m_store);
    rebuildView(nullptr);
    m_pos = -1;
}

void Recordset::attach(const QString& source, const Connection& connection,
                       const QVariantList& parameters) {
    if (m_open)
        throw Error(Error::ObjectOpen, ErrorText::recordsetOpen());
    if (connection.State() != adStateOpen)
        throw Error(Error::ObjectClosed, ErrorText::connectionClosed());
    m_core = connection.core();
    m_source = source;
    m_parameters = parameters;
}

void Recordset::readRows() {
    if (!m_open || !m_rowsUnread)
        return;
    if (const std::shared_ptr<RowsApart> apart = m_apart) {
        if (!apart->ended() && m_awaitApart)
            m_awaitApart();
        try {
            // A read still not ended after the wait will not end for this
            // use: it reads the rows itself.
            if (apart->ended())
                takeRowsApart(*apart);
            else
                dropRowsApart();
        } catch (const Error&) {
            // That read failed: this use reads the rows itself.
        }
        if (!m_rowsUnread)
            return;
    }
    loadFromSource();
    m_rowsUnread = false;
    showRowsRead();
}

long long Recordset::unreadRowsAtMost() const {
    if (!m_open || !m_rowsUnread || !m_core || !m_core->isOpen())
        return -1;
    const ConnectionCore::WithoutWaiting notHere(*m_core);
    try {
        const std::shared_ptr<SourcePlan> plan = m_core->sourcePlan(m_source);
        const std::shared_ptr<const TableInfo> table =
            plan->wholeTable ? m_core->table(plan->table) : nullptr;
        if (!table || table->withoutRowid)
            return -1;
        // The highest row number, found through the table's own order: a
        // rowid table numbers its rows from 1 and never gives one number
        // twice at once.
        const std::shared_ptr<SqliteStatement> highest = m_core->cachedStatement(
            QStringLiteral("SELECT max(_rowid_) FROM ") + quotedName(table->name));
        ResetAfterUse reset(*highest);
        return highest->step() ? sqlite3_column_int64(highest->handle(), 0) : 0;
    } catch (const Error& e) {
        if (e.number() != Error::FileInUse)
            throw;
        return -1;
    }
}

std::shared_ptr<RowsApart> Recordset::readRowsApart(std::function<void()> await) {
    if (!m_open || !m_rowsUnread || m_apart || !m_core)
        return nullptr;
    std::shared_ptr<RowsApart> apart;
    {
        const ConnectionCore::WithoutWaiting notHere(*m_core);
        try {
            apart = RowsApart::prepare(m_source, m_parameters, m_core);
        } catch (const Error& e) {
            if (e.number() != Error::FileInUse)
                throw;
            apart = rowsApartOfHeldFile();
        }
    }
    if (!apart)
        return nullptr;
    m_apart = apart;
    m_awaitApart = std::move(await);
    return apart;
}

std::shared_ptr<RowsApart> Recordset::readRowsApartAgain(const RowsApart& read,
                                                         std::function<void()> await) {
    if (!m_apart || m_apart.get() != &read)
        return nullptr;
    const std::shared_ptr<RowsApart> ended = std::exchange(m_apart, nullptr);
    m_awaitApart = nullptr;
    std::shared_ptr<RowsApart> again;
    try {
        again = readRowsApart(std::move(await));
    } catch (const Error&) {
        emit readApartFailed();
        throw;
    }
    if (!again) {
        // Handed over as the read it was: its error, or its rows.
        m_apart = ended;
        takeRowsApart(*ended);
    }
    return again;
}

std::shared_ptr<RowsApart> Recordset::rowsApartOfHeldFile() const {
    if (m_core->transactionDepth() > 0)
        return nullptr;
    std::shared_ptr<RowsApart> apart(new RowsApart);
    apart->m_source = m_source;
    apart->m_parameters = m_parameters;
    apart->m_path = m_core->path();
    apart->m_core = m_core;
    // The fields, table and key of the source as its opening prepared it; a
    // read that finds other columns says so.
    apart->m_fields = m_store->fields;
    apart->m_table = m_store->table;
    apart->m_keyColumn = m_store->keyColumn;
    apart->m_wholeTable = m_store->wholeTable;
    // No mark: where the table's writes stand cannot be read while another
    // program holds the file, so the rows are never known to match it and
    // the next Resync reads them again.
    return apart;
}

void Recordset::takeRowsApart(const RowsApart& read) {
    if (!m_apart || m_apart.get() != &read)
        return;
    const std::shared_ptr<RowsApart> apart = std::move(m_apart);
    m_awaitApart = nullptr;
    try {
        m_store = apart->takeRows();
    } catch (const Error&) {
        emit readApartFailed();
        throw;
    }
    m_pending = nullptr;
    m_rowsUnread = false;
    showRowsRead();
}

void Recordset::dropRowsApart() {
    if (m_apart)
        m_apart->cancel();
    m_apart.reset();
    m_awaitApart = nullptr;
}

void Recordset::showRowsRead() {
    // Compiled against the fields of the rows just read.
    m_filter = m_filterText.isEmpty() ? nullptr : FilterExpression::compile(m_filterText, *m_store);
    rebuildView(nullptr);
    m_pos = m_view.empty() ? -1 : 0;
    emitChanged(adRsnRequery);
    emitMove(adRsnMove);
}

void Recordset::readRowsOnUse() const {
    if (m_rowsUnread)
        const_cast<Recordset*>(this)->readRows();
}

void Recordset::Open() {
    if (m_open)
        throw Error(Error::ObjectOpen, ErrorText::recordsetOpen());
    if (m_definedFields.empty())
        throw Error(
            Error::InvalidArgument,
            QStringLiteral("Un recordset senza origine richiede prima l'aggiunta dei campi."));
    m_core.reset();
    m_source.clear();
    m_parameters.clear();
    m_store = std::make_shared<RowStore>();
    m_store->fields = m_definedFields;
    m_open = true;
    m_filter.reset();
    m_filterText.clear();
    rebuildView(nullptr);
    m_pos = -1;
    emitChanged(adRsnRequery);
    emitMove(adRsnMove);
}

void Recordset::loadFromSource() {
    ConnectionCore& core = *m_core;
    const std::shared_ptr<SourcePlan> plan = core.sourcePlan(m_source);
    std::shared_ptr<RowStore> store = SourceRows::emptyStore(*plan);
    // Taken before the rows are read, so a change made meanwhile shows
    // later; only a whole table's rows are ever known to match it.
    if (store->wholeTable)
        store->mark = core.changeMark(store->table);
    SourceRows::read(*plan, m_parameters, *store);
    m_store = std::move(store);
    m_pending = nullptr;
}

void Recordset::Close() {
    if (!m_open)
        return;
    dropRowsApart();
    m_open = false;
    m_rowsUnread = false;
    m_store.reset();
    m_view.clear();
    m_pending = nullptr;
    m_pendingOwner.reset();
    m_pos = -1;
    emitChanged(adRsnClose);
}

} // namespace jet
