// The five tables the import can fill and, for each, the columns that can be
// mapped: the rows of the mapping grid in order, row 1 being the key by which
// an existing record is told from a new one. Also the per-column facts the
// value rules need: the text size a data-file value is cut to, the quantity
// columns that grouping adds up, the size columns the multiplier scales and
// the weight columns kept in whole kilograms.
#pragma once

#include <QString>

#include <vector>

struct ImportField {
    QString label;  // grid column 1, what the user reads
    QString column; // grid column 2, the table column
    QString hint;   // grid column 3
    bool mandatory = false;
};

struct ImportTarget {
    QString plainName; // the entry of the target list
    int tipoImport = 0;
    int picture = 0; // number of the entry's picture
    QString table;
    QString keyColumn;
    QString extension; // of its settings files
    std::vector<ImportField> fields;
};

namespace ImportTargets {

// The targets in the order of the target list.
const std::vector<ImportTarget>& all();
// The target with that TipoImport, or null.
const ImportTarget* byTipo(int tipoImport);
// The target at a position of the target list, or null.
const ImportTarget* byPosition(int position);

// Characters a data-file text keeps after trimming; 0 for a column without
// a size of its own (its text is written whole).
int textSize(const QString& column);
// MG01_QTA and MG02_QTA.
bool isQuantityColumn(const QString& column);
// The thirteen size columns in millimetres.
bool isSizeColumn(const QString& column);
// MG01_MAXWEIGHT and MG02_WEIGHT, kept in whole kilograms.
bool isWeightColumn(const QString& column);

} // namespace ImportTargets
