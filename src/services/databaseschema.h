// What a database holds, read from its schema table, and what the
// installation's databases hold, read from databases built from their
// creation scripts: the ground on which candidate files are checked and
// databases of earlier versions are brought up to date. Names are in
// capitals (the program names tables and columns without case).
#pragma once

#include "services/databasecheck.h"
#include "services/tabledefinition.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace jet {
class Connection;
}

namespace DatabaseSchema {

struct Schema {
    QMap<QString, QSet<QString>> tables; // table -> its columns
    QHash<QString, TableDefinition::Table> definitions;
    QHash<QString, QString> tableStatements;        // table -> its CREATE TABLE
    QHash<QString, QMap<QString, QString>> indexes; // table -> index name -> spelling
    QHash<QString, QStringList> indexStatements;    // table -> its CREATE INDEX statements
    QHash<QString, QString> views;                  // name -> its CREATE VIEW text
    QStringList triggers;
};

Schema read(jet::Connection& cn);

// The installation's database of `kind`, built once from its creation
// script in a temporary folder and read. Throws AppError when it cannot be
// built.
const Schema& installed(DatabaseCheck::Kind kind);

// The columns ("TABLE.COLUMN") start-up adds to databases of earlier
// versions, and the definition it gives them: the used weight and volume of
// a container.
QSet<QString> columnsAddedAtStart(DatabaseCheck::Kind kind);
extern const QString kDefinitionAddedAtStart;

// Columns that files of earlier versions lack and the program copes with.
QSet<QString> columnsOfEarlierVersions(DatabaseCheck::Kind kind);

// Whether `present`, the definition of the column `qualified`
// ("TABLE.COLUMN") in a database, is the one an earlier version gave the
// column the installation defines as `installed` (definitions as
// TableDefinition spells them): text that compared with case, or without
// case under SQLite's name NOCASE, a weight kept with decimals of a
// kilogram, or a pallet's id kept in 32 bits (LONG, now BIGINT) or, in a
// load plan's box, as a decimal number (DOUBLE).
bool isEarlierDefinition(const QString& qualified, const QString& present,
                         const QString& installed);

// Whether `present`, an index as TableDefinition spells it, is the one an
// earlier version made where the installation makes `installed`: text
// compared without case under SQLite's name NOCASE.
bool isEarlierIndex(const QString& present, const QString& installed);

// Whether the column `qualified` holds a weight in whole kilograms.
bool isWholeKilograms(const QString& qualified);

// The column that names to the planner a row of the table of the weight
// column `qualified` (a container's name, a pallet's or an article's code).
QString rowNameOf(const QString& qualified);

} // namespace DatabaseSchema
