// Which tables of a database an upgrade rebuilds, and how their rows are
// carried over.
#include "services/schemaupgrade.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/tablerebuild.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databaseschema.h"

#include <optional>
#include <vector>

namespace SchemaUpgrade {
namespace {

using DatabaseSchema::Schema;

// A name in an SQL statement, or a file in a message.
QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// A weight with decimals becomes whole kilograms as a whole-number column
// takes a number (Round, halves to the even one); one beyond what the column
// holds is left without a value.
QString wholeKilograms(const QString& column) {
    const QString c = quoted(column);
    return QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN (CASE WHEN abs(round(%1)) <= "
                          "2147483647 THEN CAST(round(%1) AS INTEGER) END) ELSE %1 END")
        .arg(c);
}

// The rebuild of `table` when the database defines it as an earlier version
// did and otherwise as the installation does; nothing when it is up to date
// or defined in a way the upgrade does not know (a column of its own would
// be lost, a constraint of its own dropped).
std::optional<jet::TableRebuild> rebuildOf(const QString& table, const Schema& found,
                                           const Schema& installed, DatabaseCheck::Kind kind) {
    const TableDefinition::Table present = found.definitions.value(table);
    const TableDefinition::Table wanted = installed.definitions.value(table);
    if (!present.plain || present.constraints != wanted.constraints ||
        present.options != wanted.options ||
        found.indexes.value(table) != installed.indexes.value(table))
        return std::nullopt;
    const QSet<QString> addedAtStart = DatabaseSchema::columnsAddedAtStart(kind);
    jet::TableRebuild rebuild;
    bool earlier = false;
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
            if (DatabaseSchema::isWholeKilograms(qualified))
                value = wholeKilograms(column.key());
        }
        rebuild.columns << column.key();
        rebuild.values << value;
    }
    if (!earlier)
        return std::nullopt;
    rebuild.table = table;
    rebuild.createStatement = installed.tableStatements.value(table);
    rebuild.indexStatements = installed.indexStatements.value(table);
    return rebuild;
}

// The tables of the database on `cn` that are defined as an earlier version
// defined them, rebuilt in one transaction; their names.
QStringList rebuildEarlierTables(jet::Connection& cn, DatabaseCheck::Kind kind) {
    const Schema& installed = DatabaseSchema::installed(kind);
    const Schema found = DatabaseSchema::read(cn);
    std::vector<jet::TableRebuild> rebuilds;
    QStringList names;
    for (auto table = installed.tables.cbegin(); table != installed.tables.cend(); ++table) {
        if (!found.tables.contains(table.key()))
            continue;
        if (std::optional<jet::TableRebuild> rebuild =
                rebuildOf(table.key(), found, installed, kind)) {
            rebuilds.push_back(std::move(*rebuild));
            names << table.key();
        }
    }
    jet::RebuildTables(cn, rebuilds);
    return names;
}

// Called while the failure `e` of the upgrade of the database at `path` is
// handled: a failure the disk or another program causes stays the layer's,
// which callers tell about as about any other write; any other is said
// naming the file, never with the statements of the upgrade.
[[noreturn]] void sayWhyNotUpToDate(const QString& path, const jet::Error& e) {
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
            ? QStringLiteral("due codici della stessa tabella sono uguali a meno di maiuscole "
                             "e minuscole, che ora non contano.")
            : e.description();
    throw AppError(QStringLiteral("Il file ") + quoted(path) +
                   QStringLiteral(" è stato scritto da una versione precedente del programma "
                                  "e non è stato possibile aggiornarlo: ") +
                   why);
}

} // namespace

QStringList bringUpToDate(jet::Connection& cn, DatabaseCheck::Kind kind) {
    try {
        return rebuildEarlierTables(cn, kind);
    } catch (const jet::Error& e) {
        sayWhyNotUpToDate(cn.DataSource(), e);
    }
}

void bringFileUpToDate(const QString& path, DatabaseCheck::Kind kind) {
    QStringList rebuilt;
    try {
        jet::Connection cn(cFunction().GetStringConnection(path));
        rebuilt = bringUpToDate(cn, kind);
        cn.Close();
    } catch (const jet::Error& e) {
        sayWhyNotUpToDate(path, e);
    }
    if (!rebuilt.isEmpty())
        DatabaseCheck::requireSound(path, kind);
}

void requireSoundAndUpToDate(const QString& path, DatabaseCheck::Kind kind) {
    DatabaseCheck::requireSound(path, kind);
    bringFileUpToDate(path, kind);
}

} // namespace SchemaUpgrade
