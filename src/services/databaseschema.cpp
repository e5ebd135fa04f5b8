// Reading schemas, the installation's own, and what earlier versions defined
// otherwise.
#include "services/databaseschema.h"

#include "installer.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "services/apperror.h"

#include <map>
#include <mutex>

namespace DatabaseSchema {
namespace {

QString installedFileName(DatabaseCheck::Kind kind) {
    switch (kind) {
    case DatabaseCheck::Kind::Data:
        return QStringLiteral("BrimloData.mdb");
    case DatabaseCheck::Kind::Work:
        return QStringLiteral("BrimloDataTemp.mdb");
    case DatabaseCheck::Kind::Viewer:
        break;
    }
    return QStringLiteral("BrimloData3D.mdb");
}

QString textOf(jet::Recordset& rst, const char* field) {
    return rst.Fields(QString::fromLatin1(field)).Value().toString();
}

// The collation that makes a text column compare without case, as
// TableDefinition spells it, and the name earlier versions gave it, SQLite's
// own.
const QString kWithoutCase =
    QStringLiteral(" COLLATE ") + QLatin1String(jet::SqlFunctions::kTextCollation);
const QString kEarlierWithoutCase = QStringLiteral(" COLLATE NOCASE");

// One entry of the schema table: a table's definition and statement, an
// index's spelling and statement, a view's text or a trigger's name.
void addStored(Schema& schema, const Installation::SchemaEntry& entry) {
    const QString name = entry.name.toUpper();
    if (entry.type == QLatin1String("table")) {
        schema.definitions.insert(name, TableDefinition::ofTable(entry.sql));
        schema.tableStatements.insert(name, entry.sql);
    } else if (entry.type == QLatin1String("index") && !entry.sql.isEmpty()) {
        // Indexes without a statement are the ones SQLite makes for the
        // table's own keys, which its definition holds already.
        const QString table = entry.table.toUpper();
        schema.indexes[table].insert(name, TableDefinition::spelling(entry.sql));
        schema.indexStatements[table].append(entry.sql);
    } else if (entry.type == QLatin1String("view")) {
        schema.views.insert(name, entry.sql);
    } else if (entry.type == QLatin1String("trigger")) {
        schema.triggers.append(entry.name);
    }
}

} // namespace

const QString kDefinitionAddedAtStart = QStringLiteral("FLOAT NULL");

Schema read(jet::Connection& cn) {
    Schema schema;
    auto tables = cn.OpenSchema(jet::adSchemaTables);
    for (; tables && !tables->EOF_(); tables->MoveNext())
        if (textOf(*tables, "TABLE_TYPE") == QLatin1String("TABLE"))
            schema.tables.insert(textOf(*tables, "TABLE_NAME").toUpper(), {});
    auto columns = cn.OpenSchema(jet::adSchemaColumns);
    for (; columns && !columns->EOF_(); columns->MoveNext()) {
        const auto table = schema.tables.find(textOf(*columns, "TABLE_NAME").toUpper());
        if (table != schema.tables.end())
            table->insert(textOf(*columns, "COLUMN_NAME").toUpper());
    }
    auto stored = cn.Execute(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                            "WHERE type IN ('table', 'index', 'view', 'trigger')"));
    for (; stored && !stored->EOF_(); stored->MoveNext())
        addStored(schema, {textOf(*stored, "type"), textOf(*stored, "name"),
                           textOf(*stored, "tbl_name"), textOf(*stored, "sql")});
    return schema;
}

const Schema& installed(DatabaseCheck::Kind kind) {
    // Files are checked on the window's thread and on the threads of file
    // work (FileWork); a schema, once built, never changes.
    static std::mutex building;
    static std::map<DatabaseCheck::Kind, Schema> known;
    const std::lock_guard<std::mutex> hold(building);
    const auto found = known.find(kind);
    if (found != known.end())
        return found->second;
    // Built in memory: this runs at every start, where files written and
    // synced to the disk would cost more than everything else the check does.
    QList<Installation::SchemaEntry> entries;
    QString error;
    if (!Installation::schemaOf(installedFileName(kind), &entries, &error))
        throw AppError(QStringLiteral("Impossibile preparare il database di confronto: ") + error);
    Schema schema;
    for (const Installation::SchemaEntry& entry : entries)
        addStored(schema, entry);
    // The installation's tables are plain ones, whose columns their
    // definitions list; SQLite's own tables are no table of the program.
    for (auto table = schema.definitions.cbegin(); table != schema.definitions.cend(); ++table)
        if (!table.key().startsWith(QLatin1String("SQLITE_")))
            schema.tables.insert(table.key(),
                                 QSet<QString>(table->columns.keyBegin(), table->columns.keyEnd()));
    return known.emplace(kind, std::move(schema)).first->second;
}

QSet<QString> columnsAddedAtStart(DatabaseCheck::Kind kind) {
    if (kind == DatabaseCheck::Kind::Data)
        return {QStringLiteral("PC02_CONTAINERS.PC02_PESOUTILIZZATO"),
                QStringLiteral("PC02_CONTAINERS.PC02_METRICUBI")};
    return {QStringLiteral("MG07_OPTIM_CONT.MG07_PESOUTILIZZATO"),
            QStringLiteral("MG07_OPTIM_CONT.MG07_METRICUBI")};
}

// The ones start-up adds, and in a saved result the customer, the count per
// pallet, stackable, last height and value of its pallets, which an open
// copies when present and otherwise leaves to the warehouse table's defaults.
QSet<QString> columnsOfEarlierVersions(DatabaseCheck::Kind kind) {
    QSet<QString> columns = columnsAddedAtStart(kind);
    if (kind == DatabaseCheck::Kind::Work)
        columns += {QStringLiteral("MG02_BOXES.MG02_CLIENTE_AN04"),
                    QStringLiteral("MG02_BOXES.MG02_PZXPALLET"),
                    QStringLiteral("MG02_BOXES.MG02_IMPILABILE"),
                    QStringLiteral("MG02_BOXES.MG02_LASTHEIGHT"),
                    QStringLiteral("MG02_BOXES.MG02_VALORE")};
    return columns;
}

namespace {

// The weights in whole kilograms, each with the column that names its row
// to the planner.
const QHash<QString, QString>& wholeKilogramRowNames() {
    static const QHash<QString, QString> names = {
        {QStringLiteral("MG01_CONTAINERS.MG01_MAXWEIGHT"), QStringLiteral("MG01_NAME")},
        {QStringLiteral("MG02_BOXES.MG02_WEIGHT"), QStringLiteral("MG02_CODE")},
        {QStringLiteral("MG03_GOODS.MG03_WEIGHTPALL"), QStringLiteral("MG03_CODE")}};
    return names;
}

} // namespace

bool isWholeKilograms(const QString& qualified) {
    return wholeKilogramRowNames().contains(qualified);
}

QString rowNameOf(const QString& qualified) {
    return wholeKilogramRowNames().value(qualified);
}

bool isEarlierDefinition(const QString& qualified, const QString& present,
                         const QString& installed) {
    // Text that compared without case under SQLite's name (every text column
    // in the version before this one, the unique codes alone in the one
    // before that), or with case.
    if (installed.contains(kWithoutCase) &&
        (present == QString(installed).replace(kWithoutCase, kEarlierWithoutCase) ||
         present == QString(installed).remove(kWithoutCase)))
        return true;
    // A column that names a pallet by its id held 32-bit numbers, as Jet's
    // autonumbers are; SQLite's are 64-bit. A load plan's box kept it as a
    // decimal number, exact only up to 2^53.
    static const QString large = QStringLiteral("BIGINT");
    if (installed.startsWith(large) &&
        (present == QStringLiteral("LONG") + installed.mid(large.size()) ||
         (qualified == QLatin1String("PC03_BOXES.PC03_BOXID_MG02") &&
          present == QStringLiteral("DOUBLE") + installed.mid(large.size()))))
        return true;
    // Weights were decimal numbers of the same default.
    static const QString whole = QStringLiteral("LONG ");
    return isWholeKilograms(qualified) && installed.startsWith(whole) &&
           present == QStringLiteral("DOUBLE ") + installed.mid(whole.size());
}

bool isEarlierIndex(const QString& present, const QString& installed) {
    return installed.contains(kWithoutCase) &&
           present == QString(installed).replace(kWithoutCase, kEarlierWithoutCase);
}

} // namespace DatabaseSchema
