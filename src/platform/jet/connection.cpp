// jet::Connection: the handle over ConnectionCore, schema rowsets and compact.
#include "platform/jet/connection.h"

#include "platform/jet/checkheadway.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/filelock.h"
#include "platform/jet/recordset.h"
#include "platform/jet/replacementhold.h"
#include "platform/jet/sqlitestatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace jet {

namespace {

// The value of "Data Source=" in a connection string ("key=value;" pairs,
// keys without regard to case, the value optionally in quotes).
QString dataSourceOf(const QString& connectionString) {
    const QStringList items = connectionString.split(u';');
    for (const QString& item : items) {
        const int eq = int(item.indexOf(u'='));
        if (eq < 0)
            continue;
        const QString key = item.left(eq).simplified();
        if (key.compare(u"Data Source", Qt::CaseInsensitive) != 0)
            continue;
        QString value = item.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

bool matches(const QVariantList& restrictions, int index, const QString& value) {
    if (index >= restrictions.size())
        return true;
    const QVariant& r = restrictions[index];
    if (r.isNull() || !r.isValid() || r.toString().isEmpty())
        return true;
    return r.toString().compare(value, Qt::CaseInsensitive) == 0;
}

QString text(sqlite3_stmt* s, int col) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)));
}

} // namespace

Connection::Connection() = default;

Connection::Connection(const QString& connectionString) {
    Open(connectionString);
}

QString Connection::ConnectionString() const {
    return m_connectionString;
}

void Connection::setConnectionString(const QString& connectionString) {
    if (State() == adStateOpen)
        throw Error(Error::ObjectOpen, ErrorText::connectionOpen());
    m_connectionString = connectionString;
}

void Connection::Open(const QString& connectionString) {
    if (State() == adStateOpen)
        throw Error(Error::ObjectOpen, ErrorText::connectionOpen());
    const QString cs = connectionString.isEmpty() ? m_connectionString : connectionString;
    auto core = std::make_shared<ConnectionCore>(dataSourceOf(cs));
    m_connectionString = cs;
    m_core = std::move(core);
}

void Connection::Close() {
    if (m_core)
        m_core->close();
    m_core.reset();
}

ObjectState Connection::State() const {
    return m_core && m_core->isOpen() ? adStateOpen : adStateClosed;
}

QString Connection::DataSource() const {
    return dataSourceOf(m_connectionString);
}

void Connection::requireOpen() const {
    if (State() != adStateOpen)
        throw Error(Error::ObjectClosed, ErrorText::connectionClosed());
}

std::shared_ptr<Recordset> Connection::Execute(const QString& sql, long* recordsAffected) {
    requireOpen();
    if (recordsAffected)
        *recordsAffected = 0;
    // A statement that yields rows becomes a snapshot; anything else runs.
    const QString head = sql.trimmed().left(12).toUpper();
    const bool query =
        head.startsWith(u"SELECT") || head.startsWith(u"PRAGMA") || head.startsWith(u"WITH");
    if (query && !sql.contains(QLatin1String(" INTO "), Qt::CaseInsensitive)) {
        auto rs = std::make_shared<Recordset>();
        rs->Open(sql, *this);
        return rs;
    }
    const long changed = m_core->executeJet(sql);
    if (recordsAffected)
        *recordsAffected = changed;
    return nullptr;
}

std::shared_ptr<Recordset> Connection::Execute(const QString& sql, const QVariantList& parameters) {
    requireOpen();
    auto rs = std::make_shared<Recordset>();
    rs->Open(sql, *this, parameters);
    return rs;
}

long Connection::BeginTrans() {
    requireOpen();
    return m_core->begin();
}

void Connection::CommitTrans() {
    requireOpen();
    m_core->commit();
}

void Connection::RollbackTrans() {
    requireOpen();
    m_core->rollback();
}

void Connection::RequireWritable() {
    requireOpen();
    m_core->requireWritable();
}

void Connection::RequireColumns(const QString& table, const QStringList& columns) {
    requireOpen();
    const std::shared_ptr<const TableInfo> info = m_core->table(table);
    if (!info)
        throw Error(Error::CommandError,
                    QStringLiteral("La tabella \"") + table + QStringLiteral("\" non esiste più."));
    for (const QString& column : columns)
        if (std::none_of(info->columns.begin(), info->columns.end(), [&](const FieldInfo& f) {
                return f.name.compare(column, Qt::CaseInsensitive) == 0;
            }))
            throw Error(Error::ColumnGone,
                        ErrorText::columnGone(m_core->path(), info->name, column));
}

bool Connection::OthersWaitForTheFile() const {
    requireOpen();
    return m_core->othersWaitForTheFile();
}

Connection::WithoutWaiting::WithoutWaiting(const Connection& connection)
    : m_core(connection.m_core) {
    connection.requireOpen();
    m_waitedBefore = m_core->waitsForTheFile();
    m_core->setWaitsForTheFile(false);
}

Connection::WithoutWaiting::~WithoutWaiting() {
    m_core->setWaitsForTheFile(m_waitedBefore);
}

void Connection::WaitForTheFile(const QString& connectionString) {
    Connection own(connectionString);
    // Taken for itself: only then has every reader let the file go, as a
    // commit needs it.
    own.m_core->begin(true);
    own.m_core->rollback();
}

std::shared_ptr<Recordset> Connection::OpenSchema(SchemaEnum schema,
                                                  const QVariantList& restrictions) {
    requireOpen();
    auto rs = std::make_shared<Recordset>();
    FieldCollection& f = rs->Fields();
    std::vector<std::pair<QString, QString>> objects; // name, type
    {
        SqliteStatement list(*m_core,
                             QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN "
                                            "('table','view') ORDER BY name COLLATE NOCASE"));
        while (list.step()) {
            const QString name = text(list.handle(), 0);
            const bool system = name.startsWith(u"sqlite_", Qt::CaseInsensitive);
            objects.emplace_back(name, system ? QStringLiteral("SYSTEM TABLE")
                                       : text(list.handle(), 1) == u"view"
                                           ? QStringLiteral("VIEW")
                                           : QStringLiteral("TABLE"));
        }
    }
    if (schema == adSchemaTables) {
        f.Append(QStringLiteral("TABLE_CATALOG"), adVarWChar, 128);
        f.Append(QStringLiteral("TABLE_SCHEMA"), adVarWChar, 128);
        f.Append(QStringLiteral("TABLE_NAME"), adVarWChar, 128);
        f.Append(QStringLiteral("TABLE_TYPE"), adVarWChar, 128);
        f.Append(QStringLiteral("DESCRIPTION"), adVarWChar, 255);
        rs->Open();
        for (const auto& [name, type] : objects) {
            if (!matches(restrictions, 2, name) || !matches(restrictions, 3, type))
                continue;
            rs->AddNew();
            rs->Fields(QStringLiteral("TABLE_NAME")).setValue(name);
            rs->Fields(QStringLiteral("TABLE_TYPE")).setValue(type);
            rs->Update();
        }
    } else if (schema == adSchemaColumns) {
        f.Append(QStringLiteral("TABLE_CATALOG"), adVarWChar, 128);
        f.Append(QStringLiteral("TABLE_SCHEMA"), adVarWChar, 128);
        f.Append(QStringLiteral("TABLE_NAME"), adVarWChar, 128);
        f.Append(QStringLiteral("COLUMN_NAME"), adVarWChar, 128);
        f.Append(QStringLiteral("ORDINAL_POSITION"), adInteger);
        f.Append(QStringLiteral("COLUMN_HASDEFAULT"), adBoolean);
        f.Append(QStringLiteral("COLUMN_DEFAULT"), adVarWChar, 255);
        f.Append(QStringLiteral("IS_NULLABLE"), adBoolean);
        f.Append(QStringLiteral("DATA_TYPE"), adSmallInt);
        f.Append(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), adInteger);
        f.Append(QStringLiteral("NUMERIC_PRECISION"), adSmallInt);
        rs->Open();
        for (const auto& [name, type] : objects) {
            if (type == u"SYSTEM TABLE" || !matches(restrictions, 2, name))
                continue;
            const std::shared_ptr<const TableInfo> info = m_core->table(name);
            if (!info)
                continue;
            int ordinal = 0;
            for (const FieldInfo& c : info->columns) {
                ++ordinal;
                if (!matches(restrictions, 3, c.name))
                    continue;
                const bool text = c.kind == JetKind::Text || c.kind == JetKind::Memo;
                rs->AddNew();
                rs->Fields(QStringLiteral("TABLE_NAME")).setValue(info->name);
                rs->Fields(QStringLiteral("COLUMN_NAME")).setValue(c.name);
                rs->Fields(QStringLiteral("ORDINAL_POSITION")).setValue(ordinal);
                rs->Fields(QStringLiteral("COLUMN_HASDEFAULT")).setValue(c.hasDefault);
                rs->Fields(QStringLiteral("IS_NULLABLE"))
                    .setValue((c.attributes & adFldIsNullable) != 0);
                // Jet reports text and memo columns as adWChar in its rowsets.
                rs->Fields(QStringLiteral("DATA_TYPE")).setValue(int(text ? adWChar : c.type));
                if (text)
                    rs->Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))
                        .setValue(qlonglong(c.kind == JetKind::Memo ? 0 : c.definedSize));
                else if (c.precision > 0)
                    rs->Fields(QStringLiteral("NUMERIC_PRECISION")).setValue(c.precision);
                rs->Update();
            }
        }
    } else {
        throw Error(Error::NotSupported,
                    QStringLiteral("Lo schema %1 non è supportato.").arg(int(schema)));
    }
    rs->MoveFirst();
    return rs;
}

QString CompactionCopyOf(const QString& targetPath) {
    const QFileInfo target(targetPath);
    return target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                         QStringLiteral(".compact.tmp"));
}

QString JournalOf(const QString& databasePath) {
    return databasePath + QStringLiteral("-journal");
}

namespace {

// Which file a VACUUM INTO that failed with `extendedCode` failed on: the
// source it reads (another program writes it, a damaged page, a failing
// read), or the copy it writes.
CompactionFailure::Side sideOfCopyFailure(int extendedCode) {
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return CompactionFailure::Source;
    case SQLITE_IOERR:
        return extendedCode == SQLITE_IOERR_READ || extendedCode == SQLITE_IOERR_SHORT_READ
                   ? CompactionFailure::Source
                   : CompactionFailure::Target;
    default:
        return CompactionFailure::Target;
    }
}

// Whether the user can act on a failure of this number, which is then kept.
bool actionable(long number) {
    switch (number) {
    case Error::FileInUse:
    case Error::DiskFull:
    case Error::ReadOnly:
    case Error::DiskError:
    case Error::PathNotFound:
    case Error::LockRefused:
        return true;
    default:
        return false;
    }
}

} // namespace

void CompactDatabase(const QString& sourcePath, const QString& targetPath) {
    const QFileInfo target(targetPath);
    const QString temp = CompactionCopyOf(targetPath);
    using Side = CompactionFailure::Side;
    // Nobody may hold the target while it is replaced: a process that kept
    // it open would go on writing into the old, unlinked file. The lock's
    // own words name the target or the lock file beside it.
    std::unique_ptr<FileLock> held;
    try {
        held = FileLock::exclusive(targetPath);
    } catch (const Error& e) {
        throw CompactionFailure(e.number(), e.description(), CompactionFailure::Target, targetPath);
    }
    const bool inPlace =
        QFileInfo(sourcePath).canonicalFilePath() == target.canonicalFilePath() && target.exists();
    // Nor may another program be writing or reading it, one that keeps no
    // lock file included: it is taken as a write takes it and kept until it
    // has been replaced, so nobody takes it between this check and the
    // rename. Taken at once, before anything is written; in place, once the
    // source has been read, since the hold keeps every other connection out.
    std::unique_ptr<ReplacementHold> taken;
    const auto takeTarget = [&] {
        try {
            taken = ReplacementHold::take(targetPath);
        } catch (const Error& e) {
            QFile::remove(temp);
            throw CompactionFailure(e.number(), e.description(), CompactionFailure::Target,
                                    targetPath);
        }
    };
    if (!inPlace)
        takeTarget();
    QFile::remove(temp);
    // A file in use, a full disk or a read-only folder keep their number, so
    // the caller can tell the user what to do about it, and about which file.
    auto fail = [&](Side side, long number, const QString& why) {
        QFile::remove(temp);
        throw CompactionFailure(actionable(number) ? number : Error::ProviderError,
                                QStringLiteral("Impossibile compattare il database \"") +
                                    sourcePath + QStringLiteral("\": ") + why,
                                side, side == CompactionFailure::Source ? sourcePath : targetPath);
    };
    std::unique_ptr<ConnectionCore> source;
    try {
        source = std::make_unique<ConnectionCore>(
            sourcePath, inPlace ? ConnectionCore::Lock::None : ConnectionCore::Lock::Shared);
    } catch (const Error& e) {
        fail(CompactionFailure::Source, e.number(), e.description());
    }
    try {
        SqliteStatement vacuum(*source, QStringLiteral("VACUUM INTO ?"));
        vacuum.bind(1, temp);
        vacuum.step();
    } catch (const Error& e) {
        fail(sideOfCopyFailure(sqlite3_extended_errcode(source->db())), e.number(),
             e.description());
    }
    source.reset();
    if (inPlace)
        takeTarget();
    try {
        ConnectionCore check(temp, ConnectionCore::Lock::None);
        SqliteStatement integrity(check, QStringLiteral("PRAGMA integrity_check"));
        const CheckTold told(check.db());
        if (!integrity.step() || text(integrity.handle(), 0) != u"ok")
            fail(CompactionFailure::Target, Error::ProviderError,
                 QStringLiteral("la copia compattata non ha superato il controllo."));
    } catch (const CompactionFailure&) {
        throw;
    } catch (const Error& e) {
        fail(CompactionFailure::Target, e.number(), e.description());
    }
    // The journal of a write to the old file that was cut short would be
    // played back into the copy. In place, the source's open has played it
    // back already.
    QFile::remove(JournalOf(target.absoluteFilePath()));
    // rename(2) replaces the target in one step; the old file stays intact
    // until then.
    if (::rename(QFile::encodeName(temp).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int refusal = errno;
        fail(CompactionFailure::Target, numberOfSystemError(refusal),
             QStringLiteral("la copia compattata non ha potuto sostituire il file di "
                            "destinazione: ") +
                 ErrorText::ofSystem(refusal) + u'.');
    }
}

} // namespace jet
