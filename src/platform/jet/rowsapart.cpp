// jet::RowsApart: the preparation on the recordset's thread, the read on a
// connection of its own, and the rows as the hand-over takes them.
#include "platform/jet/rowsapart.h"

#include "platform/jet/connection.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/errortext.h"
#include "platform/jet/heldcolumns.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sourceplan.h"
#include "platform/jet/sourcerows.h"
#include "platform/jet/sqlitestatement.h"

#include <sqlite3.h>

#include <mutex>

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

// The planner's words for the table of a whole table, else for the source:
// "della tabella "AN04_CLIENTI"", "di "SELECT ..."".
QString ofSource(const QString& source, const QString& table, bool wholeTable) {
    return wholeTable ? QStringLiteral("della tabella \"") + table + u'"'
                      : QStringLiteral("di \"") + source + u'"';
}

// The file's schema cookie, which every change of any table's definition
// moves, through whatever connection.
int schemaCookie(ConnectionCore& core) {
    SqliteStatement cookie(core, QStringLiteral("PRAGMA schema_version"));
    return cookie.step() ? sqlite3_column_int(cookie.handle(), 0) : 0;
}

// Whether the cookie is other than `described` now: the table may have been
// defined anew under a failing read. A file held past the wait cannot tell,
// and counts as moved: the read is worth another try, which waits for the
// file again.
bool schemaMoved(ConnectionCore& core, int described) {
    try {
        return schemaCookie(core) != described;
    } catch (const Error& e) {
        return e.number() == Error::FileInUse;
    }
}

std::mutex betweenPartsLock;
RowsApart::BetweenParts betweenPartsProbe;

void tellBetweenParts(long rowsRead) {
    RowsApart::BetweenParts probe;
    {
        const std::lock_guard hold(betweenPartsLock);
        probe = betweenPartsProbe;
    }
    if (probe)
        probe(rowsRead);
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
    apart->m_schema = plan->schema;
    // Taken before the rows are read, as the recordset's own read takes it;
    // only a whole table's rows are ever known to match it.
    if (plan->wholeTable)
        apart->m_mark = core->changeMark(plan->table);
    return apart;
}

std::shared_ptr<RowsApart> RowsApart::prepareAgain(const QString& source,
                                                   const QVariantList& parameters,
                                                   const std::shared_ptr<ConnectionCore>& core,
                                                   const RowStore& held) {
    std::shared_ptr<RowsApart> apart = prepare(source, parameters, core);
    if (!apart)
        return nullptr;
    apart->m_fields = held.fields;
    apart->m_fieldsByName = true;
    apart->m_table = held.table;
    apart->m_keyColumn = held.keyColumn;
    apart->m_wholeTable = apart->m_wholeTable && held.wholeTable;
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
        if (!m_cancelled.load())
            readOnce();
    } catch (const Error& e) {
        m_failure = e;
    } catch (const std::exception& e) {
        m_failure = Error(Error::ProviderError, QString::fromLocal8Bit(e.what()));
    }
    m_ended.store(true, std::memory_order_release);
    m_ended.notify_all();
}

void RowsApart::readOnce() {
    ConnectionCore core(m_path, ConnectionCore::Lock::None);
    // Fields described while the file was held are as old as the opening
    // that described them: the first try's cookie stands for theirs.
    const int described = m_schema >= 0 ? m_schema : schemaCookie(core);
    try {
        readTries(core);
    } catch (const Error& e) {
        if (e.number() != Error::FileInUse)
            m_overtaken = (m_schema < 0 && m_otherFields) || schemaMoved(core, described);
        throw;
    }
}

void RowsApart::readTries(ConnectionCore& core) {
    const SourceRows::Going going = [this](long rowsRead) {
        m_rowsRead.store(rowsRead, std::memory_order_relaxed);
        return !m_cancelled.load(std::memory_order_relaxed);
    };
    const SourceRows::Going betweenParts = [&going](long rowsRead) {
        tellBetweenParts(rowsRead);
        return going(rowsRead);
    };
    for (int tries = 1;; ++tries) {
        // Seen anew at each try: the table may have been defined anew, or
        // dropped and made again, since the last one. The table's
        // description lasts until the schema changes: only what it tells
        // now is kept.
        const std::shared_ptr<const TableInfo> table = m_wholeTable ? core.table(m_table) : nullptr;
        const bool whole = table != nullptr;
        const bool byParts = whole && !table->withoutRowid && tries < kTriesByParts;
        const ChangeMark mark = whole ? core.changeMark(m_table) : ChangeMark();
        const std::shared_ptr<SourcePlan> plan = core.sourcePlan(m_source);
        const std::optional<HeldColumns> columns =
            m_fieldsByName                       ? HeldColumns::find(plan->fields, m_fields)
            : sameFields(plan->fields, m_fields) ? std::optional(HeldColumns::inOrder())
                                                 : std::nullopt;
        if (!columns) {
            m_otherFields = true;
            throw Error(Error::CommandError,
                        QStringLiteral("Le colonne ") + ofSource(m_source, m_table, m_wholeTable) +
                            QStringLiteral(" sono cambiate mentre le righe venivano lette."));
        }
        // Counted once, for the progress alone: the count walks the table.
        if (whole && m_rowsToRead.load(std::memory_order_relaxed) < 0)
            m_rowsToRead.store(countRows(core, m_table), std::memory_order_relaxed);
        // The rows of a try that goes wrong go with it: no more than one
        // try's rows are ever held.
        std::shared_ptr<RowStore> rows = emptyRows();
        if (byParts) {
            // A part at a time, so that a write of the window's waits for
            // one part at most; read while the table was written, the parts
            // may not be of one state of it, and are read again, at the last
            // try in one statement.
            const SourceRows::PartsRead read =
                SourceRows::readByRowNumber(core, m_table, *rows, betweenParts);
            if (read == SourceRows::PartsRead::Stopped)
                return;
            if (read == SourceRows::PartsRead::TableChanged || !core.unchangedSince(mark))
                continue;
        } else {
            // One statement reads one state of the table; prepared again at
            // its first step, it read a table defined anew after it was
            // described, which the fields may no longer tell.
            const int prepared = plan->statement->timesPreparedAgain();
            if (!SourceRows::read(*plan, m_parameters, *rows, *columns, going))
                return;
            if (plan->statement->timesPreparedAgain() != prepared) {
                m_otherFields = true;
                throw Error(Error::CommandError,
                            QStringLiteral("La definizione ") +
                                ofSource(m_source, m_table, m_wholeTable) +
                                QStringLiteral(" è cambiata mentre le righe venivano lette."));
            }
        }
        m_rows = std::move(rows);
        return;
    }
}

void RowsApart::setBetweenParts(BetweenParts probe) {
    const std::lock_guard hold(betweenPartsLock);
    betweenPartsProbe = std::move(probe);
}

void RowsApart::cancel() {
    m_cancelled.store(true);
}

RowsApart::EndedForNow RowsApart::endedForNow() const {
    if (!ended() || m_rows || !m_failure || m_cancelled.load())
        return EndedForNow::No;
    if (m_failure->number() == Error::FileInUse)
        return EndedForNow::FileHeld;
    return m_overtaken ? EndedForNow::TableDefinedAnew : EndedForNow::No;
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
