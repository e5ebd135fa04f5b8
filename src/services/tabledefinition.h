// The definition of a table or an index as a database stores it (the CREATE
// statement it was made with, as SQLite keeps it in its schema table), in a
// form that two databases can be compared by: quotes, letter case, spacing
// and comments do not count, the order of the columns does not either, and
// everything else (types, keys, NOT NULL, defaults, CHECK, UNIQUE, foreign
// keys, collations, table options) does.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace TableDefinition {

struct Table {
    // False when the statement is no plain CREATE TABLE with a column list
    // (a virtual table, for instance).
    bool plain = false;
    // Column name in capitals -> the rest of its definition.
    QMap<QString, QString> columns;
    // The constraints written after the columns, sorted.
    QStringList constraints;
    // What follows the column list (WITHOUT ROWID, STRICT).
    QString options;
};

Table ofTable(const QString& createStatement);

// The statement written in one spelling, for statements compared whole
// (CREATE INDEX).
QString spelling(const QString& statement);

} // namespace TableDefinition
