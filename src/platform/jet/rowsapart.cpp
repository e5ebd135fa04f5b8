// jet::RowsApart: the preparation on the recordset's thread, the read on a
// connection of its own, and the rows as the hand-over takes them.
#include "platform/jet/rowsapart.h"

#include "platform/jet/connection.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/errortext.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sourceplan.h"
#include "platform/jet/sourcerows.h"
#include "platform/jet/sqlitestatement.h"

#include <sqlite3.h>

namespace jet {

namespace {

// Whether a source read on another connection gives the fields the
// recordset's connection described: the table may have been defined anew in
// between.
bool sameFields(const std::vector<FieldInfo>& read, const std::vector<FieldInfo>& described) {
    if (read.size() != described.size())
        return false;
    for (size_t c = 0; c < read.size(); ++c)
        if (read[c].name != described[c].name || read[c].kind != described[c].kind ||
            read[c].baseColumn.compare(described[c].baseColumn, Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// How many times a whole table is read a part at a time before it is read
// in one statement, while writes keep coming between the parts.
constexpr int kTriesByParts = 3;

long countRows(ConnectionCore& core, const QString& table) {
    SqliteStatement count(core, QStringLiteral("SELECT count(*) FROM ") + quotedName(table));
    return count.step() ? long(sqlite3_column_int64(count.handle(), 0)) : 0;
}

} // namespace

std::shared_ptr<RowsApart> RowsApart::prepare(const QString& source, const Connection& connection) {
    if (connection.State() != adStateOpen)
        throw Error(Error::ObjectClosed, ErrorText::connectionClosed());
    return prepare(source, {}, connection.core());
}

std::shared_ptr<RowsApart> RowsApart::prepare(const QString& source, const QVariantList& parameters,
                                              const std::shared_ptr<ConnectionCore>& core) {
    if (!core || !core->isOpen())
        throw Error(Error::ObjectClosed, ErrorText::connectionClosed());
    if (core->transactionDepth() > 0)
        return nullptr;
    const std::shared_ptr<SourcePlan> plan = core->sourcePlan(source);
    std::shared_ptr<RowsApart> apart(new RowsApart);
    apart->m_source = source;
    apart->m_parameters = parameters;
    apart->m_path = core->path();
    apart->m_core = core;
    apart->m_fields = plan->fields;
    apart->m_table = plan->table;
    apart->m_keyColumn = plan->keyColumn;
    apart->m_wholeTable = plan->wholeTable;
    // Taken before the rows are read, as the recordset's own read takes it;
    // only a whole table's rows are ever known to match it.
    if (plan->wholeTable)
        apart->m_mark = core->changeMark(plan->table);
    return apart;
}

RowsApart::~RowsApart() = default;

std::shared_ptr<RowStore> RowsApart::emptyRows() const {
    auto rows = std::make_shared<RowStore>();
    rows->fields = m_fields;
    rows->table = m_table;
    rows->keyColumn = m_keyColumn;
    rows->wholeTable = m_wholeTable;
    return rows;
}

void RowsApart::read() {
    try {
        if (!m_cancelled.load()) {
            ConnectionCore core(m_path, ConnectionCore::Lock::None);
            const std::shared_ptr<SourcePlan> plan = core.sourcePlan(m_source);
            if (!sameFields(plan->fields, m_fields))
                throw Error(Error::CommandError,
                            QStringLiteral("Le colonne di \"") + m_source +
                                QStringLiteral("\" sono cambiate mentre le righe venivano lette."));
            const SourceRows::Going going = [this](long rowsRead) {
                m_rowsRead.store(rowsRead, std::memory_order_relaxed);
                return !m_cancelled.load(std::memory_order_relaxed);
            };
            const TableInfo* table = m_wholeTable ? core.table(m_table) : nullptr;
            // Counted once, for the progress alone: the count walks the table.
            if (table)
                m_rowsToRead.store(countRows(core, m_table), std::memory_order_relaxed);
            for (int tries = 1;; ++tries) {
                std::shared_ptr<RowStore> rows = emptyRows();
                // A whole table is read a part at a time, so that a write of
                // the window's waits for one part at most; read while the
                // table was written, the parts may not be of one state of it,
                // and are read again, at the last try in one statement.
                bool whole = false;
                if (table && !table->withoutRowid && tries < kTriesByParts) {
                    const ChangeMark mark = core.changeMark(m_table);
                    whole = SourceRows::readByRowNumber(core, m_table, *rows, going);
                    if (whole && !core.unchangedSince(mark))
                        continue;
                } else {
                    whole = SourceRows::read(*plan, m_parameters, *rows, going);
                }
                if (whole)
                    m_rows = std::move(rows);
                break;
            }
        }
    } catch (const Error& e) {
        m_failure = e;
    } catch (const std::exception& e) {
        m_failure = Error(Error::ProviderError, QString::fromLocal8Bit(e.what()));
    }
    m_ended.store(true, std::memory_order_release);
    m_ended.notify_all();
}

void RowsApart::cancel() {
    m_cancelled.store(true);
}

bool RowsApart::ended() const {
    return m_ended.load(std::memory_order_acquire);
}

void RowsApart::wait() const {
    while (!m_ended.load(std::memory_order_acquire))
        m_ended.wait(false, std::memory_order_acquire);
}

bool RowsApart::isOf(const QString& source, const Connection& connection) const {
    return isOf(source, {}, connection.core());
}

bool RowsApart::isOf(const QString& source, const QVariantList& parameters,
                     const std::shared_ptr<ConnectionCore>& core) const {
    const std::shared_ptr<ConnectionCore> own = m_core.lock();
    return own && own == core && own->isOpen() && m_source == source && m_parameters == parameters;
}

std::shared_ptr<RowStore> RowsApart::takeRows() {
    wait();
    if (m_failure)
        throw *m_failure;
    if (!m_rows)
        throw Error(Error::ObjectClosed, QStringLiteral("La lettura delle righe di \"") + m_source +
                                             QStringLiteral("\" è stata interrotta."));
    std::shared_ptr<RowStore> rows = std::move(m_rows);
    rows->mark = m_mark;
    return rows;
}

} // namespace jet
