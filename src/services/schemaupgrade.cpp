// Which tables of a database an upgrade rebuilds, how their rows are
// carried over, and what the planner hears of values left out and of rows
// that the new definitions make one.
#include "services/schemaupgrade.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/tablerebuild.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/codeclash.h"
#include "services/databaseschema.h"

#include <QLocale>

#include <cmath>
#include <optional>
#include <vector>

namespace SchemaUpgrade {
namespace {

using DatabaseSchema::Schema;

// A name in a statement of the rebuild, which SQLite reads as it stands, or
// a file or a value in a message.
QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// A name in a statement that the layer reads as Jet does.
QString bracketed(const QString& name) {
    return u'[' + name + u']';
}

// Whether the number in `column` (a name as the statement quotes it),
// rounded as a whole-number column takes a number (Round, halves to the even
// one), is one such a column holds.
QString fitsWholeNumber(const QString& column) {
    return QStringLiteral("round(%1) BETWEEN -2147483648 AND 2147483647").arg(column);
}

// A weight with decimals becomes whole kilograms; one that no whole-number
// column holds is left without a value, and named (valuesNotCarried).
QString wholeKilograms(const QString& column) {
    const QString c = quoted(column);
    return QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN (CASE WHEN %2 THEN CAST(round(%1) "
                          "AS INTEGER) END) ELSE %1 END")
        .arg(c, fitsWholeNumber(c));
}

// A number as the planner would have typed it: every digit up to the
// decimal ones that tell it apart, an exponent only when it is vast.
QString asTyped(double number) {
    return QLocale().toString(number, std::abs(number) < 1e15 ? 'f' : 'g',
                              QLocale::FloatingPointShortest);
}

// The weights of `column` in `table` that wholeKilograms leaves without a
// value, each with the row it belongs to, as the planner reads them.
QStringList valuesNotCarried(jet::Connection& cn, const QString& table, const QString& column) {
    const QString weight = bracketed(column);
    const QString name = DatabaseSchema::rowNameOf(table + u'.' + column);
    auto rows =
        cn.Execute(QStringLiteral("SELECT rowid, %1, %2 FROM %3 WHERE typeof(%2) = "
                                  "'real' AND NOT (%4) ORDER BY rowid")
                       .arg(bracketed(name), weight, bracketed(table), fitsWholeNumber(weight)));
    QStringList values;
    for (; rows && !rows->EOF_(); rows->MoveNext()) {
        const QVariant rowName = rows->Fields(1).Value();
        values << QStringLiteral("tabella %1, riga %2: %3 = %4")
                      .arg(table,
                           rowName.isNull()
                               ? QStringLiteral("n. ") + rows->Fields(0).Value().toString()
                               : quoted(rowName.toString()),
                           column, asTyped(rows->Fields(2).Value().toDouble()));
    }
    return values;
}

// The rebuild of `table` when the database defines it as an earlier version
// did and otherwise as the installation does; nothing when it is up to date
// or defined in a way the upgrade does not know (a column of its own would
// be lost, a constraint of its own dropped). `converted` gains the weight
// columns whose values are made whole.
std::optional<jet::TableRebuild> rebuildOf(const QString& table, const Schema& found,
                                           const Schema& installed, DatabaseCheck::Kind kind,
                                           QStringList& converted) {
    const TableDefinition::Table present = found.definitions.value(table);
    const TableDefinition::Table wanted = installed.definitions.value(table);
    if (!present.plain || present.constraints != wanted.constraints ||
        present.options != wanted.options)
        return std::nullopt;
    bool earlier = false;
    const QMap<QString, QString> presentIndexes = found.indexes.value(table);
    const QMap<QString, QString> wantedIndexes = installed.indexes.value(table);
    if (presentIndexes.keys() != wantedIndexes.keys())
        return std::nullopt;
    for (auto index = wantedIndexes.cbegin(); index != wantedIndexes.cend(); ++index) {
        const QString spelt = presentIndexes.value(index.key());
        if (spelt == index.value())
            continue;
        if (!DatabaseSchema::isEarlierIndex(spelt, index.value()))
            return std::nullopt;
        earlier = true;
    }
    const QSet<QString> addedAtStart = DatabaseSchema::columnsAddedAtStart(kind);
    jet::TableRebuild rebuild;
    QStringList weights;
    for (auto column = present.columns.cbegin(); column != present.columns.cend(); ++column) {
        const auto definition = wanted.columns.constFind(column.key());
        if (definition == wanted.columns.cend())
            return std::nullopt;
        const QString qualified = table + u'.' + column.key();
        QString value = quoted(column.key());
        if (column.value() != definition.value() &&
            !(addedAtStart.contains(qualified) &&
              column.value() == DatabaseSchema::kDefinitionAddedAtStart)) {
            if (!DatabaseSchema::isEarlierDefinition(qualified, column.value(), definition.value()))
                return std::nullopt;
            earlier = true;
            if (DatabaseSchema::isWholeKilograms(qualified)) {
                value = wholeKilograms(column.key());
                weights << column.key();
            }
        }
        rebuild.columns << column.key();
        rebuild.values << value;
    }
    if (!earlier)
        return std::nullopt;
    converted += weights;
    rebuild.table = table;
    rebuild.createStatement = installed.tableStatements.value(table);
    rebuild.indexStatements = installed.indexStatements.value(table);
    return rebuild;
}

// The beginning of every refusal: the file that stays as it was.
QString notUpToDate(const QString& named) {
    return QStringLiteral("Il file ") + quoted(named) +
           QStringLiteral(" è stato scritto da una versione precedente del programma e non è "
                          "stato possibile aggiornarlo: ");
}

// The tables of the database on `cn` that are defined as an earlier version
// defined them, rebuilt in one transaction. Two rows that the new
// definitions make one are named (file `named`, table, values).
Outcome rebuildEarlierTables(jet::Connection& cn, DatabaseCheck::Kind kind, const QString& named) {
    const Schema& installed = DatabaseSchema::installed(kind);
    const Schema found = DatabaseSchema::read(cn);
    std::vector<jet::TableRebuild> rebuilds;
    Outcome outcome;
    for (auto table = installed.tables.cbegin(); table != installed.tables.cend(); ++table) {
        if (!found.tables.contains(table.key()))
            continue;
        QStringList weights;
        if (std::optional<jet::TableRebuild> rebuild =
                rebuildOf(table.key(), found, installed, kind, weights)) {
            rebuilds.push_back(std::move(*rebuild));
            outcome.rebuilt << table.key();
            for (const QString& weight : weights)
                outcome.notCarried += valuesNotCarried(cn, table.key(), weight);
        }
    }
    try {
        jet::RebuildTables(cn, rebuilds);
    } catch (const jet::Error& e) {
        if (e.number() != jet::Error::DuplicateKey)
            throw;
        // The database is as it was: the rows that meet can be found.
        const std::optional<CodeClash::Clash> clash = CodeClash::find(cn, outcome.rebuilt);
        if (!clash)
            throw;
        throw AppError(notUpToDate(named) + CodeClash::text(*clash));
    }
    return outcome;
}

// Called while the failure `e` of the upgrade of the database named `named`
// is handled: a failure the disk or another program causes stays the
// layer's, which callers tell about as about any other write; any other is
// said naming the file, never with the statements of the upgrade.
[[noreturn]] void sayWhyNotUpToDate(const QString& named, const jet::Error& e) {
    switch (e.number()) {
    case jet::Error::FileInUse:
    case jet::Error::DiskFull:
    case jet::Error::ReadOnly:
    case jet::Error::DiskError:
        throw;
    default:
        break;
    }
    const QString why =
        e.number() == jet::Error::DuplicateKey
            ? QStringLiteral("due valori della stessa tabella sono uguali a meno di maiuscole "
                             "e minuscole, che ora non contano.")
            : e.description();
    throw AppError(notUpToDate(named) + why);
}

} // namespace

QString notCarriedText(const QString& file, const Outcome& outcome) {
    if (outcome.notCarried.isEmpty())
        return {};
    // A long list would hide the rest of the message.
    constexpr qsizetype kListed = 10;
    QStringList listed = outcome.notCarried.mid(0, kListed);
    if (outcome.notCarried.size() > kListed)
        listed << QStringLiteral("e altri %1").arg(outcome.notCarried.size() - kListed);
    return QStringLiteral("Nel file ") + quoted(file) +
           QStringLiteral(", scritto da una versione precedente del programma, questi pesi non "
                          "sono numeri interi di chilogrammi che il programma possa tenere "
                          "(da -2.147.483.648 a 2.147.483.647) e sono stati lasciati vuoti: ") +
           listed.join(QStringLiteral("; ")) + QStringLiteral(". Inserire di nuovo i pesi giusti.");
}

Outcome bringUpToDate(jet::Connection& cn, DatabaseCheck::Kind kind, const QString& named) {
    const QString file = named.isEmpty() ? cn.DataSource() : named;
    try {
        return rebuildEarlierTables(cn, kind, file);
    } catch (const jet::Error& e) {
        sayWhyNotUpToDate(file, e);
    }
}

Outcome bringFileUpToDate(const QString& path, DatabaseCheck::Kind kind, const QString& named,
                          DatabaseCheck::ColumnsOfItsOwn own) {
    const QString file = named.isEmpty() ? path : named;
    Outcome outcome;
    try {
        jet::Connection cn(cFunction().GetStringConnection(path));
        outcome = bringUpToDate(cn, kind, file);
        cn.Close();
    } catch (const jet::Error& e) {
        sayWhyNotUpToDate(file, e);
    }
    if (!outcome.rebuilt.isEmpty())
        DatabaseCheck::requireSound(path, kind, own);
    return outcome;
}

Outcome requireSoundAndUpToDate(const QString& path, DatabaseCheck::Kind kind,
                                const QString& named) {
    DatabaseCheck::requireSound(path, kind);
    return bringFileUpToDate(path, kind, named);
}

} // namespace SchemaUpgrade
