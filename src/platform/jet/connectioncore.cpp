// ConnectionCore: opening, error mapping, Jet statement execution, table
// metadata and transactions of one SQLite database.
#include "platform/jet/connectioncore.h"

#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/filelock.h"
#include "platform/jet/hookobserver.h"
#include "platform/jet/missingcolumn.h"
#include "platform/jet/sourceplan.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/sqlitestatement.h"
#include "platform/jet/sqltranslator.h"
#include "platform/jet/writewatch.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <iterator>

#include <sqlite3.h>

namespace jet {

namespace {

// Unless told otherwise before it starts, SQLite counts every allocation
// under a lock of its own; nothing here reads those counts. Told as the
// program loads, before anything (the installation, a Qt SQL driver) can
// start it.
[[maybe_unused]] const bool withoutMemoryCounts = [] {
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}();

} // namespace

ConnectionCore::ConnectionCore(const QString& path, Lock lock) : m_path(path) {
    if (path.isEmpty())
        throw Error(Error::ProviderError,
                    QStringLiteral("La stringa di connessione non indica alcun database."));
    if (!QFileInfo(path).isFile())
        throw Error(Error::ProviderError,
                    ErrorText::notADatabaseFile(path).value_or(ErrorText::fileNotFound(path)));
    if (lock == Lock::Shared)
        m_lock = FileLock::shared(path, kBusyTimeoutMs);
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(Error::ProviderError, QStringLiteral("Impossibile aprire il database \"") +
                                              path + QStringLiteral("\": ") +
                                              ErrorText::ofSqlite(rc, message));
    }
    // Watched before anything is written through it.
    m_writes = std::make_unique<WriteWatch>(m_db, path);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, waitForTheFile, this);
    // Reading the schema proves the file is a database. A file that another
    // program keeps locked past the busy time-out is in use, not damaged; so
    // is one whose write cut short cannot be undone now, at this first read,
    // for a full disk, a folder that cannot be written or a failing disk.
    rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    doneWaiting();
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        const long refused = primary == SQLITE_FULL       ? Error::DiskFull
                             : primary == SQLITE_READONLY ? Error::ReadOnly
                             : primary == SQLITE_IOERR    ? Error::DiskError
                                                          : 0;
        const QString refusedText =
            refused != 0 ? refusedWriteText(refused, QStringLiteral("ora non può essere aperto."))
                         : QString();
        close();
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw Error(Error::FileInUse,
                        FileLock::inUse(path) + QStringLiteral(" e ora non può essere aperto."));
        if (refused != 0)
            throw Error(refused, refusedText);
        throw Error(Error::ProviderError,
                    QStringLiteral("Il file \"") + path +
                        QStringLiteral("\" non è un database riconosciuto (formato sconosciuto o "
                                       "file danneggiato)."));
    }
    try {
        rc = SqlFunctions::registerAll(m_db);
        if (rc == SQLITE_OK && writtenWithNocaseOfEveryLetter())
            rc = SqlFunctions::foldEveryLetterInNocase(m_db);
        if (rc != SQLITE_OK)
            throw Error(Error::ProviderError,
                        QStringLiteral("Impossibile preparare le funzioni del database."));
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        installTextChecks();
    } catch (const Error&) {
        // No destructor runs for a constructor that throws.
        close();
        throw;
    }
}

// The version before this one gave NOCASE the comparison of the text
// collation and declared it on every text column; the version before that
// declared SQLite's own NOCASE, and on the unique codes alone (followed by
// their PRIMARY KEY or UNIQUE). The indexes of a file of the former are in
// order under its NOCASE only, which its connections keep until the file's
// tables are made anew under the text collation.
bool ConnectionCore::writtenWithNocaseOfEveryLetter() {
    static const QRegularExpression beyondTheCodes(QStringLiteral(R"(\bCOLLATE\s+NOCASE\s*[,)])"),
                                                   QRegularExpression::CaseInsensitiveOption);
    SqliteStatement tables(*this,
                           QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table'"));
    while (tables.step())
        if (beyondTheCodes
                .match(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(tables.handle(), 0))))
                .hasMatch())
            return true;
    return false;
}

int ConnectionCore::waitForTheFile(void* core, int attempts) {
    // The pauses of SQLite's own busy time-out: short at first, then a
    // tenth of a second, until the time-out is spent.
    static constexpr int pauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kinds = int(std::size(pauses));
    auto* self = static_cast<ConnectionCore*>(core);
    if (!self->m_waitsForTheFile || self->m_pausing)
        return 0;
    if (attempts == 0 && self->m_lock) {
        self->m_lock->setWaiting(true);
        self->m_waiting = true;
    }
    int waited = 0;
    for (int i = 0; i < attempts; ++i)
        waited += pauses[qMin(i, kinds - 1)];
    const int pause = qMin(pauses[qMin(attempts, kinds - 1)], kBusyTimeoutMs - waited);
    if (pause <= 0) {
        self->doneWaiting();
        return 0;
    }
    if (!self->m_wait)
        self->m_wait.emplace(self->m_path);
    sqlite3* db = self->m_db;
    // While the window's loop turns through the pause, nothing may use this
    // connection: its statement is still under way.
    self->m_pausing = true;
    bool waits = false;
    try {
        waits = self->m_wait->pause(pause, [db] {
            if (const HookObserver* observer = hookObserver(); observer && observer->busy)
                observer->busy(db);
        });
    } catch (...) {
        // Nothing may leave SQLite's callback: the statement gives up.
    }
    self->m_pausing = false;
    if (!waits) {
        self->doneWaiting();
        return 0;
    }
    return 1;
}

void ConnectionCore::stopWaiting() {
    if (m_waiting && m_lock)
        m_lock->setWaiting(false);
    m_waiting = false;
    m_wait.reset();
}

void ConnectionCore::refuseWhilePausing() const {
    if (m_pausing)
        throw Error(Error::FileInUse,
                    FileLock::inUse(m_path) + QStringLiteral(": riprovare più tardi."));
}

bool ConnectionCore::othersWaitForTheFile() const {
    return !m_lock || m_lock->othersWaiting();
}

ConnectionCore::~ConnectionCore() {
    close();
}

void ConnectionCore::close() {
    if (!m_db) {
        m_lock.reset();
        return;
    }
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_transactionDepth = 0;
    m_changesAtBegin.clear();
    m_ended.reset();
    m_schemaVersionQuery.reset();
    m_schemaCheck.reset();
    m_schemaCaughtUp = -1;
    m_checksSchema = -1;
    m_checksInTransaction = false;
    m_statements.clear();
    m_sources.clear();
    m_writes.reset();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_tables.clear();
    m_lock.reset();
}

sqlite3* ConnectionCore::db() const {
    if (!m_db)
        throw Error(Error::ObjectClosed, ErrorText::connectionClosed());
    return m_db;
}

QString ConnectionCore::lastMessage() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

void ConnectionCore::raise(int rc, const QString& context) const {
    raise(rc, context,
          m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc)));
}

void ConnectionCore::raise(int rc, const QString& context, const QString& message) const {
    const QString said = ErrorText::ofSqlite(rc, message);
    const int primary = rc & 0xff;
    // A value the table refuses is the planner's to mend and reaches the
    // planner on every path that stores a row: said without the statement.
    if (primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH) {
        switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            throw Error(Error::DuplicateKey, said);
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            throw Error(Error::ProviderError, said);
        default:
            throw Error(Error::InvalidValue, said);
        }
    }
    // A file that another workstation holds, a full disk, a file that
    // cannot be written or a failing disk are the planner's to act on: said
    // with the file, without the statement.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw Error(Error::FileInUse,
                    refusedWriteText(Error::FileInUse, QStringLiteral("riprovare più tardi.")));
    if (primary == SQLITE_FULL)
        throw Error(Error::DiskFull,
                    refusedWriteText(Error::DiskFull,
                                     QStringLiteral("il database non può essere scritto.")));
    if (primary == SQLITE_READONLY)
        throw Error(Error::ReadOnly,
                    refusedWriteText(Error::ReadOnly, QStringLiteral("non può essere scritto.")));
    if (primary == SQLITE_IOERR)
        throw Error(Error::DiskError,
                    refusedWriteText(Error::DiskError, QStringLiteral("l'operazione non è "
                                                                      "riuscita.")));
    // A column another workstation dropped or renamed is the planner's to
    // hear of, by its table and name, without the statement.
    if (primary == SQLITE_ERROR)
        if (const std::optional<MissingColumn> missing = MissingColumn::of(message, context))
            throw Error(Error::ColumnGone,
                        ErrorText::columnGone(m_path, missing->table, missing->column));
    const QString text = said + QStringLiteral(" Istruzione: ") + context.simplified();
    if (primary == SQLITE_ERROR)
        throw Error(Error::CommandError, text);
    throw Error(Error::ProviderError, text);
}

void ConnectionCore::requireWritable() {
    sqlite3* handle = db();
    if (sqlite3_db_readonly(handle, "main") == 1)
        throw Error(Error::ReadOnly, QStringLiteral("Il database \"") + m_path +
                                         QStringLiteral("\" è di sola lettura."));
    if (m_transactionDepth > 0)
        return; // a write is under way on this connection
    int version = 0;
    {
        SqliteStatement read(*this, QStringLiteral("PRAGMA user_version"));
        if (read.step())
            version = sqlite3_column_int(read.handle(), 0);
    }
    // A write that is rolled back: it puts a page into the journal beside
    // the file, which a full disk or a folder that cannot be written refuses.
    // A file another program writes takes writes: no need to wait for it.
    int rc = SQLITE_OK;
    {
        const WithoutWaiting notHere(*this);
        rc = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return; // another program is writing it: the file takes writes
    if (rc != SQLITE_OK)
        raise(rc, QStringLiteral("BEGIN IMMEDIATE"));
    struct RollBack {
        sqlite3* handle;
        ~RollBack() {
            if (!sqlite3_get_autocommit(handle))
                sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } rollBack{handle};
    const QByteArray write = "PRAGMA user_version = " + QByteArray::number(version);
    rc = sqlite3_exec(handle, write.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return;
    if ((rc & 0xff) == SQLITE_CANTOPEN)
        throw Error(Error::ReadOnly, QStringLiteral("Impossibile scrivere nella cartella del "
                                                    "database \"") +
                                         m_path +
                                         QStringLiteral("\": non vi si possono creare i file "
                                                        "di lavoro del database."));
    raise(rc, QString::fromLatin1(write));
}

void ConnectionCore::exec(const QString& sql) {
    SqliteStatement statement(*this, sql);
    while (statement.step()) {
    }
}

long ConnectionCore::executeJet(const QString& jetSql) {
    requireLiveTransaction();
    const TranslatedSql t = SqlTranslator::translate(jetSql);
    keepTextChecksWith(schemaVersion());
    struct Detach {
        ConnectionCore* core = nullptr;
        ~Detach() {
            if (core && core->m_db)
                sqlite3_exec(core->m_db, "DETACH DATABASE jet_in", nullptr, nullptr, nullptr);
        }
    } detach;
    if (!t.attachPath.isEmpty()) {
        if (!QFileInfo(t.attachPath).isFile())
            throw Error(Error::ProviderError, ErrorText::notADatabaseFile(t.attachPath)
                                                  .value_or(ErrorText::fileNotFound(t.attachPath)));
        SqliteStatement attach(*this, QStringLiteral("ATTACH DATABASE ? AS ") +
                                          QLatin1String(SqlTranslator::attachedSchema));
        attach.bind(1, t.attachPath);
        attach.step();
        detach.core = this;
    }
    SqliteStatement statement(*this, t.sql);
    // The text check of a row fails without undoing the rows the statement
    // wrote before it, so a statement that writes rows runs all or none.
    const QString verb = t.sql.trimmed().left(7).toUpper();
    const bool writesRows = !sqlite3_stmt_readonly(statement.handle()) &&
                            (verb.startsWith(u"INSERT") || verb.startsWith(u"UPDATE") ||
                             verb.startsWith(u"REPLACE") || verb.startsWith(u"WITH"));
    if (writesRows) {
        runAllOrNone(statement);
    } else {
        while (statement.step()) {
        }
    }
    const long changed = sqlite3_changes(db());
    if (t.changesSchema)
        installTextChecks();
    return changed;
}

namespace {

// The one number a pragma answers, prepared at its first use.
int pragmaValue(std::unique_ptr<SqliteStatement>& query, ConnectionCore& core, const char* pragma) {
    if (!query)
        query = std::make_unique<SqliteStatement>(core, QString::fromLatin1(pragma));
    ResetAfterUse reset(*query);
    return query->step() ? sqlite3_column_int(query->handle(), 0) : 0;
}

} // namespace

int ConnectionCore::schemaVersion() {
    return pragmaValue(m_schemaVersionQuery, *this, "PRAGMA schema_version");
}

void ConnectionCore::catchUpWithSchema(int schema) {
    if (schema == m_schemaCaughtUp)
        return;
    // A read of the schema table checks the cookie at its first step, and
    // reads the schema anew when it moved.
    if (!m_schemaCheck)
        m_schemaCheck = std::make_unique<SqliteStatement>(
            *this, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
    ResetAfterUse reset(*m_schemaCheck);
    m_schemaCheck->step();
    m_schemaCaughtUp = schema;
}

qint64 ConnectionCore::changes() const {
    return qint64(sqlite3_total_changes64(db()));
}

ChangeMark ConnectionCore::changeMark(const QString& table) {
    const std::shared_ptr<const TableInfo> info = this->table(table);
    ChangeMark mark;
    if (info && !info->withoutRowid && m_writes)
        mark = m_writes->mark(info->name);
    mark.rollbacks = m_rollbacks;
    mark.schema = schemaVersion();
    return mark;
}

bool ConnectionCore::unchangedSince(const ChangeMark& mark) {
    return m_writes && mark.rollbacks == m_rollbacks && mark.schema == schemaVersion() &&
           m_writes->unchanged(mark);
}

quint64 ConnectionCore::writesTo(const ChangeMark& mark) const {
    return WriteWatch::writesTo(mark);
}

void ConnectionCore::recordWrites(const QString& table, std::vector<qint64>* rowids) {
    if (m_writes)
        m_writes->record(table, rowids);
}

void ConnectionCore::noteOwnWrite(ChangeMark& mark, quint64 before) const {
    if (mark.table && mark.writes == before && mark.rollbacks == m_rollbacks &&
        mark.table->count == before + 1)
        mark.writes = before + 1;
}

std::shared_ptr<SourcePlan> ConnectionCore::sourcePlan(const QString& source) {
    const int schema = schemaVersion();
    // Prepared after the text checks are made for the schema: a plan
    // prepared before they changed would be prepared again at its next
    // read, as if its table had been defined anew.
    keepTextChecksWith(schema);
    if (const auto found = m_sources.constFind(source);
        found != m_sources.constEnd() && found.value()->schema == schema &&
        found.value()->checks == m_checksMade &&
        !sqlite3_stmt_busy(found.value()->statement->handle()))
        return found.value();
    // The sources of one session are few; a bound keeps look-ups with
    // their values written in from piling up.
    constexpr qsizetype kept = 64;
    if (m_sources.size() >= kept)
        m_sources.clear();
    catchUpWithSchema(schema);
    std::shared_ptr<SourcePlan> plan = SourcePlan::build(*this, source);
    plan->schema = schema;
    plan->checks = m_checksMade;
    m_sources.insert(source, plan);
    return plan;
}

std::shared_ptr<const TableInfo> ConnectionCore::table(const QString& name) {
    const int schemaVersion = this->schemaVersion();
    if (schemaVersion != m_cachedSchemaVersion) {
        m_tables.clear();
        m_cachedSchemaVersion = schemaVersion;
    }
    // Every write of a table asks for its description first: the text
    // checks are made anew for the table as the file describes it before
    // any write could meet checks of columns that are gone.
    keepTextChecksWith(schemaVersion);
    const QString key = name.toUpper();
    auto found = m_tables.constFind(key);
    if (found != m_tables.constEnd())
        return found.value();
    TableInfo info;
    SqliteStatement columns(*this, QStringLiteral("PRAGMA table_info(\"") +
                                       QString(name).replace(u'"', QStringLiteral("\"\"")) +
                                       QStringLiteral("\")"));
    QString createSql;
    {
        SqliteStatement master(
            *this,
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('table','view') "
                           "AND name = ? COLLATE NOCASE"));
        master.bind(1, name);
        if (!master.step())
            return nullptr;
        info.name = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(master.handle(), 0)));
        createSql = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(master.handle(), 1)));
    }
    static const QRegularExpression withoutRowid(QStringLiteral(R"(\bWITHOUT\s+ROWID\b)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    info.withoutRowid = withoutRowid.match(createSql).hasMatch();
    int pkCount = 0;
    while (columns.step()) {
        sqlite3_stmt* s = columns.handle();
        const QString column =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        const QString type =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        FieldInfo f = fieldInfoForDeclaredType(type);
        f.name = column;
        f.baseTable = info.name;
        f.baseColumn = column;
        const bool notNull = sqlite3_column_int(s, 3) != 0;
        f.hasDefault = sqlite3_column_type(s, 4) != SQLITE_NULL;
        const int pk = sqlite3_column_int(s, 5);
        if (pk > 0) {
            ++pkCount;
            f.unique = true;
            f.attributes |= adFldKeyColumn;
            if (type.compare(u"INTEGER", Qt::CaseInsensitive) == 0) {
                info.rowidColumn = int(info.columns.size());
                const FieldInfo counter = fieldInfoForKind(JetKind::Counter);
                f.kind = counter.kind, f.type = counter.type, f.definedSize = counter.definedSize;
                f.precision = counter.precision;
                f.autoIncrement = true;
            }
        }
        info.affinities.push_back(affinityOf(type));
        info.leftOutValues.push_back(
            literalDefault(f.hasDefault ? QVariant(QString::fromUtf8(reinterpret_cast<const char*>(
                                              sqlite3_column_text(s, 4))))
                                        : QVariant()));
        f.required = notNull && !f.hasDefault && !f.autoIncrement;
        if (notNull)
            f.attributes &= ~long(adFldIsNullable | adFldMayBeNull);
        if (f.autoIncrement)
            f.attributes &= ~long(adFldUpdatable);
        info.columns.push_back(f);
    }
    {
        SqliteStatement triggers(*this,
                                 QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                "'trigger' AND tbl_name = ? COLLATE NOCASE"));
        triggers.bind(1, info.name);
        info.ownTriggers = triggers.step();
    }
    if (pkCount > 1) { // a composite key: none of its columns is unique alone
        for (FieldInfo& f : info.columns)
            if (f.attributes & adFldKeyColumn)
                f.unique = false;
        info.rowidColumn = -1;
    }
    if (!createSql.startsWith(u"CREATE VIEW", Qt::CaseInsensitive)) {
        SqliteStatement indexes(*this, QStringLiteral("PRAGMA index_list(\"") + info.name +
                                           QStringLiteral("\")"));
        QStringList uniqueIndexes;
        while (indexes.step())
            if (sqlite3_column_int(indexes.handle(), 2) != 0)
                uniqueIndexes << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(indexes.handle(), 1)));
        for (const QString& index : uniqueIndexes) {
            SqliteStatement columnsOfIndex(*this, QStringLiteral("PRAGMA index_info(\"") + index +
                                                      QStringLiteral("\")"));
            QStringList names;
            while (columnsOfIndex.step())
                names << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(columnsOfIndex.handle(), 2)));
            if (names.size() == 1)
                for (FieldInfo& f : info.columns)
                    if (f.name.compare(names.front(), Qt::CaseInsensitive) == 0)
                        f.unique = true;
        }
        info.keyColumn = info.rowidColumn;
        for (int i = 0; info.keyColumn < 0 && i < int(info.columns.size()); ++i)
            if (info.columns[i].attributes & adFldKeyColumn && info.columns[i].unique)
                info.keyColumn = i;
        for (int i = 0; info.keyColumn < 0 && i < int(info.columns.size()); ++i)
            if (info.columns[i].unique)
                info.keyColumn = i;
    }
    auto described = std::make_shared<const TableInfo>(std::move(info));
    m_tables.insert(key, described);
    return described;
}

std::shared_ptr<SqliteStatement> ConnectionCore::cachedStatement(const QString& sql) {
    if (const auto found = m_statements.constFind(sql); found != m_statements.constEnd())
        return found.value();
    // The writes of one recordset need a handful; a bound keeps a long
    // session of different edits from piling them up.
    constexpr qsizetype kept = 64;
    if (m_statements.size() >= kept)
        m_statements.clear();
    auto statement = std::make_shared<SqliteStatement>(*this, sql);
    m_statements.insert(sql, statement);
    return statement;
}

void ConnectionCore::execKept(const QString& sql) {
    const std::shared_ptr<SqliteStatement> statement = cachedStatement(sql);
    ResetAfterUse reset(*statement);
    while (statement->step()) {
    }
}

} // namespace jet
