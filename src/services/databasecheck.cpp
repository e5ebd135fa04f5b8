// Soundness check of candidate database files against the installation's
// own databases.
#include "services/databasecheck.h"

#include "platform/jet/checkheadway.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/codeclash.h"
#include "services/databaseschema.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>

namespace DatabaseCheck {
namespace {

using DatabaseSchema::Schema;

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// A file whose unique keys hold two values that are one to the program (a
// code another program added beside the same code in other letters) fails
// the check too: the planner hears which values.
void requireIntact(jet::Connection& cn, const QString& path, const QStringList& tables) {
    bool intact = false;
    try {
        const jet::CheckTold told(cn);
        auto rst = cn.Execute(QStringLiteral("PRAGMA integrity_check"));
        intact = rst && !rst->EOF_() && rst->Fields(0).Value().toString() == QLatin1String("ok");
    } catch (const jet::Error&) {
        // A page that cannot even be read is damage as well.
    }
    if (intact)
        return;
    std::optional<CodeClash::Clash> clash;
    try {
        clash = CodeClash::find(cn, tables);
    } catch (const jet::Error&) {
        // Damage that stops the search is said as damage.
    }
    throw AppError(QStringLiteral("Il file ") + quoted(path) +
                   QStringLiteral(" è danneggiato: il controllo di integrità del database non è "
                                  "riuscito") +
                   (clash ? QStringLiteral("; ") + CodeClash::text(*clash) : QStringLiteral(".")));
}

void requireTablesAndColumns(const Schema& found, const Schema& installed, Kind kind,
                             const QString& path) {
    const QSet<QString> earlier = DatabaseSchema::columnsOfEarlierVersions(kind);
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

// Whether a column of the file's own, defined so (as TableDefinition spells
// it), takes every row the program writes without naming it: no value
// required without a default, no check, key or reference of its own.
bool takesTheProgramsRows(const QString& definition) {
    const QStringList words = definition.split(QLatin1Char(' '));
    for (const char* refusing : {"PRIMARY", "UNIQUE", "CHECK", "REFERENCES"})
        if (words.contains(QLatin1String(refusing)))
            return false;
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i] == QLatin1String("NOT") && words[i + 1] == QLatin1String("NULL"))
            return words.contains(QLatin1String("DEFAULT"));
    return true;
}

// A table that holds the columns but is defined otherwise would refuse the
// program's writes (a CHECK, a NOT NULL, a UNIQUE of its own) or accept what
// the program relies on being refused (a key or a unique index removed).
// Columns that start-up adds to earlier versions may have the definition it
// gives them, and columns and indexes an earlier version defined otherwise
// the definition it gave them, which the upgrade mends; columns of the
// file's own are kept where `own` says so.
void requireSameDefinitions(const Schema& found, const Schema& installed, Kind kind,
                            ColumnsOfItsOwn own, const QString& path) {
    const QSet<QString> addedAtStart = DatabaseSchema::columnsAddedAtStart(kind);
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
            if (wanted == expected.columns.cend() && own == ColumnsOfItsOwn::Kept &&
                takesTheProgramsRows(column.value()))
                continue;
            const bool same =
                wanted != expected.columns.cend() &&
                (column.value() == wanted.value() ||
                 (addedAtStart.contains(qualified) &&
                  column.value() == DatabaseSchema::kDefinitionAddedAtStart) ||
                 DatabaseSchema::isEarlierDefinition(qualified, column.value(), wanted.value()));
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
            if (wantedIndexes.value(index) != presentIndexes.value(index) &&
                !DatabaseSchema::isEarlierIndex(presentIndexes.value(index),
                                                wantedIndexes.value(index)))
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

// The largest whole number of a LONG column: the identifiers that other
// tables keep in such columns (a container's, a load plan's and its
// containers') and the optimisation run numbers.
constexpr qint64 kLargestLong = std::numeric_limits<qint32>::max();

// The largest identifier `table` may hand out for the program to keep it:
// a pallet's identifier is kept whole in 64 bits wherever it goes, up to the
// largest SQLite gives; the others end where a LONG does.
qint64 largestIdentifierOf(const QString& table) {
    return table.compare(QLatin1String("MG02_BOXES"), Qt::CaseInsensitive) == 0
               ? std::numeric_limits<qint64>::max()
               : kLargestLong;
}

qint64 firstNumber(jet::Connection& cn, const QString& sql) {
    auto rst = cn.Execute(sql);
    return rst && !rst->EOF_() ? rst->Fields(0).Value().toLongLong() : 0;
}

// A counter at its end would make every new row fail (SQLite says its disk
// is full when an identifier cannot grow) or every optimisation run: each
// table's identifier counter (the last one handed out, or a larger
// identifier already stored) and, in a data database, the run counter must
// be able to take one more.
void requireCountersCanGrow(jet::Connection& cn, const Schema& found, Kind kind,
                            const QString& path) {
    QHash<QString, qint64> handedOut; // table -> last identifier handed out
    auto sequences = cn.Execute(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    for (; sequences && !sequences->EOF_(); sequences->MoveNext())
        handedOut.insert(sequences->Fields(0).Value().toString().toUpper(),
                         sequences->Fields(1).Value().toLongLong());
    QStringList ended;
    for (auto table = found.definitions.cbegin(); table != found.definitions.cend(); ++table) {
        for (auto column = table->columns.cbegin(); column != table->columns.cend(); ++column) {
            if (!column.value().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive))
                continue;
            const qint64 last =
                std::max(handedOut.value(table.key()),
                         firstNumber(cn, QStringLiteral("SELECT max(") + column.key() +
                                             QStringLiteral(") FROM ") + table.key()));
            if (last >= largestIdentifierOf(table.key()))
                ended.append(QStringLiteral("il contatore degli identificativi della tabella ") +
                             table.key() + QStringLiteral(" (") + QString::number(last) +
                             QLatin1Char(')'));
        }
    }
    if (kind == Kind::Data) {
        const qint64 runs =
            firstNumber(cn, QStringLiteral("SELECT max(CT01_OPTIM) FROM CT01_CONTATORI"));
        if (runs >= kLargestLong)
            ended.append(QStringLiteral("il contatore delle ottimizzazioni (") +
                         QString::number(runs) + QLatin1Char(')'));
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

void requireSound(const QString& path, Kind kind, ColumnsOfItsOwn own) {
    // A missing file would make the layer refuse anyway; saying so is clearer.
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("File non trovato: ") + path);
    const Schema& installed = DatabaseSchema::installed(kind);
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
    requireIntact(cn, path, installed.tables.keys());
    const Schema found = DatabaseSchema::read(cn);
    requireTablesAndColumns(found, installed, kind, path);
    requireSameDefinitions(found, installed, kind, own, path);
    requireNoCodeOfItsOwn(found, installed, path);
    requireCountersCanGrow(cn, found, kind, path);
    cn.Close();
}

} // namespace DatabaseCheck
