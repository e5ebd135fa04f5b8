// The database source of the import over Qt's SQL drivers.
#include "import/sourcedatabase.h"

#include "import/sourcefailure.h"
#include "platform/jet/errortext.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMetaType>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace {

QString errorText(const QSqlError& error) {
    QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Errore sconosciuto del database.") : text;
}

// PostgreSQL type numbers (pg_type oids) to kind numbers.
int postgresKind(int oid) {
    static const QHash<int, int> kinds = {
        {16, 11},    // bool: Boolean
        {17, 205},   // bytea: LongVarBinary
        {18, 129},   // char: Char
        {19, 202},   // name: VarWChar
        {20, 20},    // int8: BigInt
        {21, 2},     // int2: SmallInt
        {23, 3},     // int4: Integer
        {25, 203},   // text: LongVarWChar
        {26, 19},    // oid: UnsignedInt
        {700, 4},    // float4: Single
        {701, 5},    // float8: Double
        {790, 6},    // money: Currency
        {1042, 130}, // bpchar: WChar
        {1043, 202}, // varchar: VarWChar
        {1082, 133}, // date: DBDate
        {1083, 134}, // time: DBTime
        {1114, 135}, // timestamp: DBTimeStamp
        {1184, 135}, // timestamptz: DBTimeStamp
        {1700, 131}, // numeric: Numeric
        {2950, 72},  // uuid: GUID
    };
    return kinds.value(oid, -1);
}

// ODBC SQL type numbers to kind numbers.
int odbcKind(int sqlType) {
    static const QHash<int, int> kinds = {
        {1, 129},  {12, 200}, {-1, 201}, {-8, 130}, {-9, 202}, {-10, 203}, {2, 131},
        {3, 14},   {4, 3},    {5, 2},    {6, 5},    {7, 4},    {8, 5},     {-5, 20},
        {-6, 16},  {-7, 11},  {9, 133},  {91, 133}, {10, 134}, {92, 134},  {11, 135},
        {93, 135}, {-2, 128}, {-3, 204}, {-4, 205}, {-11, 72},
    };
    return kinds.value(sqlType, -1);
}

// What any driver's value type says, when the driver's own number does not.
int metaKind(int metaType) {
    switch (metaType) {
    case QMetaType::Bool:
        return 11;
    case QMetaType::Short:
        return 2;
    case QMetaType::Int:
    case QMetaType::Long:
        return 3;
    case QMetaType::LongLong:
        return 20;
    case QMetaType::UShort:
        return 18;
    case QMetaType::UInt:
    case QMetaType::ULong:
        return 19;
    case QMetaType::ULongLong:
        return 21;
    case QMetaType::Char:
    case QMetaType::SChar:
        return 16;
    case QMetaType::UChar:
        return 17;
    case QMetaType::Float:
        return 4;
    case QMetaType::Double:
        return 5;
    case QMetaType::QString:
        return 202;
    case QMetaType::QDate:
        return 133;
    case QMetaType::QTime:
        return 134;
    case QMetaType::QDateTime:
        return 135;
    case QMetaType::QByteArray:
        return 205;
    case QMetaType::QUuid:
        return 72;
    default:
        return -1;
    }
}

// The value type SQLite's driver gives a column of this declared type.
int sqliteMetaType(const QString& declaredType) {
    QString type = declaredType.trimmed().toLower();
    const qsizetype size = type.indexOf(u'(');
    if (size >= 0)
        type = type.left(size).trimmed();
    if (type == u"integer" || type == u"int")
        return QMetaType::Int;
    if (type == u"double" || type == u"float" || type == u"real" || type.startsWith(u"numeric"))
        return QMetaType::Double;
    if (type == u"blob")
        return QMetaType::QByteArray;
    if (type == u"boolean" || type == u"bool")
        return QMetaType::Bool;
    return QMetaType::QString;
}

// SQLite opens any file and reads it only at the first statement; a file
// that is not a database, or that another program holds, fails there.
bool isSqliteDatabase(const QSqlDatabase& db, QSqlError& error) {
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && query.next())
        return true;
    error = query.lastError();
    return false;
}

} // namespace

SourceDatabase::SourceDatabase() {
    static std::atomic<int> next{0};
    m_name = QStringLiteral("import-source-%1").arg(++next);
}

SourceDatabase::~SourceDatabase() {
    close();
}

QSqlDatabase SourceDatabase::database() const {
    return QSqlDatabase::database(m_name, false);
}

bool SourceDatabase::isOpen() const {
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void SourceDatabase::close() {
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool SourceDatabase::open(const SourceConnection& settings) {
    close();
    m_settings = settings;
    m_lastError.clear();
    if (!QSqlDatabase::isDriverAvailable(settings.driver)) {
        m_lastError = QStringLiteral("Il driver %1 non è disponibile.").arg(settings.driver);
        return false;
    }
    if (settings.driver == u"QSQLITE" && !QFileInfo(settings.database).isFile()) {
        // SQLite would create an empty database in place of a missing file.
        // Whatever else stands there is named, and never opened.
        m_lastError =
            jet::ErrorText::notADatabaseFile(settings.database)
                .value_or(QStringLiteral("Il file %1 non esiste.").arg(settings.database));
        return false;
    }
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, m_name);
        db.setDatabaseName(settings.database);
        if (!settings.host.isEmpty())
            db.setHostName(settings.host);
        if (settings.port > 0)
            db.setPort(settings.port);
        // The driver's shortest wait; 0 would be a wait without end.
        const int serverWait = std::max(2, serverWaitSeconds.load());
        if (settings.driver == u"QSQLITE")
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                     .arg(sqliteLockWaitMs.load()));
        else if (settings.driver == u"QPSQL")
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(serverWait));
        QElapsedTimer trying;
        trying.start();
        opened = db.open(settings.user, settings.password);
        QSqlError unread;
        if (!opened) {
            m_lastError =
                settings.driver == u"QPSQL"
                    ? SourceFailure::refusedConnection(settings, trying.elapsed(), serverWait)
                    : errorText(db.lastError());
        } else if (settings.driver == u"QSQLITE" && !isSqliteDatabase(db, unread)) {
            opened = false;
            m_lastError = SourceFailure::unreadableFile(settings, unread);
        }
    }
    if (!opened)
        close();
    return opened;
}

QStringList SourceDatabase::tablesAndViews() {
    if (!isOpen())
        return {};
    if (m_settings.driver == u"QPSQL")
        return postgresTablesAndViews();
    QSqlDatabase db = database();
    QStringList tables = db.tables(QSql::Tables);
    QStringList views = db.tables(QSql::Views);
    tables.sort(Qt::CaseInsensitive);
    views.sort(Qt::CaseInsensitive);
    return tables + views;
}

// The driver's own list joins a schema and a name with a dot that a name may
// hold as well, so it cannot tell "a"."b" from "a.b"; the catalog can.
QStringList SourceDatabase::postgresTablesAndViews() {
    m_schemaTables.clear();
    QStringList tables;
    QStringList views;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral(
            "SELECT n.nspname, c.relname, c.relkind FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relkind IN ('r', 'v') AND c.relname !~ '^pg_' AND n.nspname !~ '^pg_' "
            "AND n.nspname <> 'information_schema'")))
        return {};
    while (query.next()) {
        const QString schema = query.value(0).toString();
        const QString name = query.value(1).toString();
        QString listed = name;
        if (schema != u"public") {
            listed = schema + u'.' + name;
            m_schemaTables.insert(listed, {schema, name});
        }
        (query.value(2).toString() == u"v" ? views : tables).append(listed);
    }
    tables.sort(Qt::CaseInsensitive);
    views.sort(Qt::CaseInsensitive);
    return tables + views;
}

QString SourceDatabase::quotedName(const QString& name) const {
    // The driver shows its quote characters on a plain name; inside a name
    // the closing one is doubled, which every SQL dialect reads as itself.
    const QSqlDriver* driver = database().driver();
    const QString sample =
        driver ? driver->escapeIdentifier(QStringLiteral("x"), QSqlDriver::TableName) : QString();
    QChar open = u'"';
    QChar close = u'"';
    if (sample.size() == 3 && sample.at(1) == u'x') {
        open = sample.front();
        close = sample.back();
    }
    QString inner = name;
    inner.replace(close, QString(2, close));
    return open + inner + close;
}

QString SourceDatabase::quotedTable(const QString& table) const {
    const auto schemaTable = m_schemaTables.constFind(table);
    if (schemaTable != m_schemaTables.cend())
        return quotedName(schemaTable->first) + u'.' + quotedName(schemaTable->second);
    return quotedName(table);
}

QHash<QString, int> SourceDatabase::sqliteDeclaredTypes(const QString& table) {
    QHash<QString, int> metaTypes;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("PRAGMA table_info(") + quotedTable(table) + u')'))
        return metaTypes;
    while (query.next())
        metaTypes.insert(query.value(1).toString(), sqliteMetaType(query.value(2).toString()));
    return metaTypes;
}

std::vector<SourceColumn> SourceDatabase::columns(const QString& table) {
    std::vector<SourceColumn> result;
    m_lastError.clear();
    if (!isOpen()) {
        m_lastError = QStringLiteral("Nessun database aperto.");
        return result;
    }
    // The columns of an empty result carry the driver's own type numbers.
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT * FROM ") + quotedTable(table) +
                    QStringLiteral(" WHERE 1 = 0"))) {
        m_lastError = errorText(query.lastError());
        return result;
    }
    const QSqlRecord fields = query.record();
    // SQLite reports the declared kind only through the table's description.
    const QHash<QString, int> declared =
        m_settings.driver == u"QSQLITE" ? sqliteDeclaredTypes(table) : QHash<QString, int>();
    for (int i = 0; i < fields.count(); ++i) {
        const QSqlField field = fields.field(i);
        const int metaType = declared.value(field.name(), field.metaType().id());
        result.push_back({field.name(), dataTypeOf(m_settings.driver, field.typeID(), metaType)});
    }
    return result;
}

int SourceDatabase::dataTypeOf(const QString& driver, int driverType, int metaType) {
    int kind = -1;
    if (driver == u"QPSQL")
        kind = postgresKind(driverType);
    else if (driver == u"QODBC")
        kind = odbcKind(driverType);
    if (kind < 0)
        kind = metaKind(metaType);
    return kind;
}

QString GetTipoCampo(int dataType) {
    static const QHash<int, QString> names = {
        {0, QStringLiteral("Empty")},
        {2, QStringLiteral("SmallInt")},
        {3, QStringLiteral("Integer")},
        {4, QStringLiteral("Single")},
        {5, QStringLiteral("Double")},
        {6, QStringLiteral("Currency")},
        {7, QStringLiteral("Date")},
        {8, QStringLiteral("BSTR")},
        {9, QStringLiteral("IDispatch")},
        {10, QStringLiteral("Error")},
        {11, QStringLiteral("Boolean")},
        {12, QStringLiteral("Variant")},
        {13, QStringLiteral("IUnknown")},
        {14, QStringLiteral("Decimal")},
        {16, QStringLiteral("TinyInt")},
        {17, QStringLiteral("UnsignedTinyInt")},
        {18, QStringLiteral("UnsignedSmallInt")},
        {19, QStringLiteral("UnsignedInt")},
        {20, QStringLiteral("BigInt")},
        {21, QStringLiteral("UnsignedBigInt")},
        {64, QStringLiteral("FileTime")},
        {72, QStringLiteral("GUID")},
        {128, QStringLiteral("Binary")},
        {129, QStringLiteral("Char")},
        {130, QStringLiteral("WChar")},
        {131, QStringLiteral("Numeric")},
        {132, QStringLiteral("UserDefined")},
        {133, QStringLiteral("DBDate")},
        {134, QStringLiteral("DBTime")},
        {135, QStringLiteral("DBTimeStamp")},
        {136, QStringLiteral("Chapter")},
        {138, QStringLiteral("PropVariant")},
        {139, QStringLiteral("VarNumeric")},
        {200, QStringLiteral("VarChar")},
        {201, QStringLiteral("LongVarChar")},
        {202, QStringLiteral("VarWChar")},
        {203, QStringLiteral("LongVarWChar")},
        {204, QStringLiteral("VarBinary")},
        {205, QStringLiteral("LongVarBinary")},
        {8192, QStringLiteral("Array")},
    };
    return names.value(dataType, QStringLiteral("Non definito"));
}
