// Soundness check of candidate database files against the installation's
// own databases.
#include "services/databasecheck.h"

#include "installer.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/tabledefinition.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace DatabaseCheck {
namespace {

// What a database holds, names in capitals (the program names them without
// case): its tables with their columns and definitions, their indexes, and
// the code stored in it.
struct Schema {
    QMap<QString, QSet<QString>> tables;
    QHash<QString, TableDefinition::Table> definitions;
    QHash<QString, QMap<QString, QString>> indexes; // table -> index name -> spelling
    QHash<QString, QString> views;                  // name -> its CREATE VIEW text
    QStringList triggers;
};

QString installedFileName(Kind kind) {
    return kind == Kind::Data ? QStringLiteral("BrimloData.mdb")
                              : QStringLiteral("BrimloDataTemp.mdb");
}

// The columns ("TABLE.COLUMN") start-up adds to databases of earlier
// versions, and the definition it gives them: the used weight and volume of
// a container.
QSet<QString> columnsAddedAtStart(Kind kind) {
    if (kind == Kind::Data)
        return {QStringLiteral("PC02_CONTAINERS.PC02_PESOUTILIZZATO"),
                QStringLiteral("PC02_CONTAINERS.PC02_METRICUBI")};
    return {QStringLiteral("MG07_OPTIM_CONT.MG07_PESOUTILIZZATO"),
            QStringLiteral("MG07_OPTIM_CONT.MG07_METRICUBI")};
}
const QString kDefinitionAddedAtStart = QStringLiteral("FLOAT NULL");

// Columns that files of earlier versions lack and the program copes with:
// the ones start-up adds, and in a saved result the customer, the count per
// pallet, stackable, last height and value of its pallets, which an open
// copies when present and otherwise leaves to the warehouse table's defaults.
QSet<QString> columnsOfEarlierVersions(Kind kind) {
    QSet<QString> columns = columnsAddedAtStart(kind);
    if (kind == Kind::Work)
        columns += {QStringLiteral("MG02_BOXES.MG02_CLIENTE_AN04"),
                    QStringLiteral("MG02_BOXES.MG02_PZXPALLET"),
                    QStringLiteral("MG02_BOXES.MG02_IMPILABILE"),
                    QStringLiteral("MG02_BOXES.MG02_LASTHEIGHT"),
                    QStringLiteral("MG02_BOXES.MG02_VALORE")};
    return columns;
}

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString textOf(jet::Recordset& rst, const char* field) {
    return rst.Fields(QString::fromLatin1(field)).Value().toString();
}

Schema readSchema(jet::Connection& cn) {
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
    for (; stored && !stored->EOF_(); stored->MoveNext()) {
        const QString type = textOf(*stored, "type");
        const QString name = textOf(*stored, "name");
        const QString sql = textOf(*stored, "sql");
        if (type == QLatin1String("table"))
            schema.definitions.insert(name.toUpper(), TableDefinition::ofTable(sql));
        else if (type == QLatin1String("index") && !sql.isEmpty())
            // Indexes without a statement are the ones SQLite makes for the
            // table's own keys, which its definition holds already.
            schema.indexes[textOf(*stored, "tbl_name").toUpper()].insert(
                name.toUpper(), TableDefinition::spelling(sql));
        else if (type == QLatin1String("view"))
            schema.views.insert(name.toUpper(), sql);
        else if (type == QLatin1String("trigger"))
            schema.triggers.append(name);
    }
    return schema;
}

// The installation's database of `kind`, built once from its creation
// script in a temporary folder and read.
const Schema& installedSchema(Kind kind) {
    static std::map<Kind, Schema> known;
    const auto found = known.find(kind);
    if (found != known.end())
        return found->second;
    QTemporaryDir folder;
    QString error;
    if (!folder.isValid() ||
        !Installation::installDatabase(folder.path(), installedFileName(kind), &error))
        throw AppError(QStringLiteral("Impossibile preparare il database di confronto: ") + error);
    jet::Connection cn(cFunction().GetStringConnection(folder.filePath(installedFileName(kind))));
    Schema schema = readSchema(cn);
    cn.Close();
    return known.emplace(kind, std::move(schema)).first->second;
}

void requireIntact(jet::Connection& cn, const QString& path) {
    bool intact = false;
    try {
        auto rst = cn.Execute(QStringLiteral("PRAGMA integrity_check"));
        intact = rst && !rst->EOF_() && rst->Fields(0).Value().toString() == QLatin1String("ok");
    } catch (const jet::Error&) {
        // A page that cannot even be read is damage as well.
    }
    if (!intact)
        throw AppError(QStringLiteral("Il file ") + quoted(path) +
                       QStringLiteral(" è danneggiato: il controllo di integrità del database "
                                      "non è riuscito."));
}

void requireTablesAndColumns(const Schema& found, const Schema& installed, Kind kind,
                             const QString& path) {
    const QSet<QString> earlier = columnsOfEarlierVersions(kind);
    QStringList missingTables;
    QStringList missingColumns;
    for (auto table = installed.tables.cbegin(); table != installed.tables.cend(); ++table) {
        const auto present = found.tables.constFind(table.key());
        if (present == found.tables.cend()) {
            missingTables.append(table.key());
            continue;
        }
        QStringList columns = table.value().values();
        columns.sort();
        for (const QString& column : columns) {
            const QString qualified = table.key() + QLatin1Char('.') + column;
            if (!present->contains(column) && !earlier.contains(qualified))
                missingColumns.append(qualified);
        }
    }
    if (!missingTables.isEmpty())
        throw AppError(QStringLiteral("Il database ") + quoted(path) +
                       QStringLiteral(" non contiene le tabelle ") +
                       missingTables.join(QStringLiteral(", ")));
    if (!missingColumns.isEmpty())
        throw AppError(QStringLiteral("Nel database ") + quoted(path) +
                       QStringLiteral(" mancano le colonne ") +
                       missingColumns.join(QStringLiteral(", ")));
}

// A table that holds the columns but is defined otherwise would refuse the
// program's writes (a CHECK, a NOT NULL, a UNIQUE of its own) or accept what
// the program relies on being refused (a key or a unique index removed).
// Columns that start-up adds to earlier versions may have the definition it
// gives them.
void requireSameDefinitions(const Schema& found, const Schema& installed, Kind kind,
                            const QString& path) {
    const QSet<QString> addedAtStart = columnsAddedAtStart(kind);
    QStringList differing;
    for (auto table = installed.tables.cbegin(); table != installed.tables.cend(); ++table) {
        const QString& name = table.key();
        const TableDefinition::Table expected = installed.definitions.value(name);
        const TableDefinition::Table present = found.definitions.value(name);
        if (!present.plain) {
            differing.append(name);
            continue;
        }
        for (auto column = present.columns.cbegin(); column != present.columns.cend(); ++column) {
            const QString qualified = name + QLatin1Char('.') + column.key();
            const auto wanted = expected.columns.constFind(column.key());
            const bool same =
                wanted != expected.columns.cend() &&
                (column.value() == wanted.value() ||
                 (addedAtStart.contains(qualified) && column.value() == kDefinitionAddedAtStart));
            if (!same)
                differing.append(qualified);
        }
        if (present.constraints != expected.constraints)
            differing.append(name + QStringLiteral(" (vincoli)"));
        if (present.options != expected.options)
            differing.append(name + QStringLiteral(" (opzioni)"));
        const QMap<QString, QString> wantedIndexes = installed.indexes.value(name);
        const QMap<QString, QString> presentIndexes = found.indexes.value(name);
        QStringList indexNames = wantedIndexes.keys() + presentIndexes.keys();
        indexNames.removeDuplicates();
        indexNames.sort();
        for (const QString& index : indexNames)
            if (wantedIndexes.value(index) != presentIndexes.value(index))
                differing.append(name + QStringLiteral(" (indice ") + index + QLatin1Char(')'));
    }
    if (!differing.isEmpty())
        throw AppError(QStringLiteral("Nel database ") + quoted(path) +
                       QStringLiteral(" queste tabelle non sono definite come il programma le "
                                      "prevede: ") +
                       differing.join(QStringLiteral(", ")) +
                       QStringLiteral(". Il file non è stato scritto da questo programma o è "
                                      "stato modificato con un altro strumento."));
}

// A trigger would run inside the live database at every write, and a view
// is a query the program never wrote. Only the views the installation itself
// creates, exactly as it creates them, are accepted.
void requireNoCodeOfItsOwn(const Schema& found, const Schema& installed, const QString& path) {
    QStringList foreign = found.triggers;
    for (auto view = found.views.cbegin(); view != found.views.cend(); ++view)
        if (installed.views.value(view.key()) != view.value())
            foreign.append(view.key());
    if (!foreign.isEmpty())
        throw AppError(QStringLiteral("Il database ") + quoted(path) +
                       QStringLiteral(" contiene trigger o viste che il programma non prevede: ") +
                       foreign.join(QStringLiteral(", ")));
}

// The largest whole number the program stores (a LONG): the identifiers the
// tables hand out and the optimisation run numbers go into such columns.
constexpr double kLargestWholeNumber = 2147483647.0;

double firstNumber(jet::Connection& cn, const QString& sql) {
    auto rst = cn.Execute(sql);
    return rst && !rst->EOF_() ? rst->Fields(0).Value().toDouble() : 0.0;
}

// A counter at its end would make every new row fail (SQLite says its disk
// is full when an identifier cannot grow) or every optimisation run: each
// table's identifier counter (the last one handed out, or a larger
// identifier already stored) and, in a data database, the run counter must
// be able to take one more.
void requireCountersCanGrow(jet::Connection& cn, const Schema& found, Kind kind,
                            const QString& path) {
    QHash<QString, double> handedOut; // table -> last identifier handed out
    auto sequences = cn.Execute(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    for (; sequences && !sequences->EOF_(); sequences->MoveNext())
        handedOut.insert(textOf(*sequences, "name").toUpper(),
                         sequences->Fields(1).Value().toDouble());
    QStringList ended;
    for (auto table = found.definitions.cbegin(); table != found.definitions.cend(); ++table) {
        for (auto column = table->columns.cbegin(); column != table->columns.cend(); ++column) {
            if (!column.value().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive))
                continue;
            const double last =
                std::max(handedOut.value(table.key()),
                         firstNumber(cn, QStringLiteral("SELECT max(") + column.key() +
                                             QStringLiteral(") FROM ") + table.key()));
            if (last >= kLargestWholeNumber)
                ended.append(QStringLiteral("il contatore degli identificativi della tabella ") +
                             table.key() + QStringLiteral(" (") + QString::number(last, 'f', 0) +
                             QLatin1Char(')'));
        }
    }
    if (kind == Kind::Data) {
        const double runs =
            firstNumber(cn, QStringLiteral("SELECT max(CT01_OPTIM) FROM CT01_CONTATORI"));
        if (runs >= kLargestWholeNumber)
            ended.append(QStringLiteral("il contatore delle ottimizzazioni (") +
                         QString::number(runs, 'f', 0) + QLatin1Char(')'));
    }
    if (!ended.isEmpty())
        throw AppError(QStringLiteral("Nel database ") + quoted(path) +
                       QStringLiteral(" è arrivato al valore massimo ") +
                       ended.join(QStringLiteral(" e ")) +
                       QStringLiteral(": non si potrebbero aggiungere nuovi dati. Il file non è "
                                      "stato scritto da questo programma o è stato modificato "
                                      "con un altro strumento."));
}

} // namespace

void requireSound(const QString& path, Kind kind) {
    // A missing file would make the layer refuse anyway; saying so is clearer.
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("File non trovato: ") + path);
    const Schema& installed = installedSchema(kind);
    jet::Connection cn;
    try {
        cn.Open(cFunction().GetStringConnection(path));
    } catch (const jet::Error& e) {
        if (e.number() == jet::Error::FileInUse)
            throw;
        throw AppError(QStringLiteral("Il file ") + quoted(path) +
                       QStringLiteral(" non può essere letto: non è un database o è "
                                      "danneggiato."));
    }
    requireIntact(cn, path);
    const Schema found = readSchema(cn);
    requireTablesAndColumns(found, installed, kind, path);
    requireSameDefinitions(found, installed, kind, path);
    requireNoCodeOfItsOwn(found, installed, path);
    requireCountersCanGrow(cn, found, kind, path);
    cn.Close();
}

} // namespace DatabaseCheck
