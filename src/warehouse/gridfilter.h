// The filter expression of a grid's filter bar: one clause per column whose
// filter text yields one, chosen by the column's number format, joined with
// AND, in the recordset's filter grammar. Kept apart from the grids so the
// rules can be checked on plain column descriptions.
//
// What a typed text becomes:
// - text columns ("Standard" or no format): DATAFIELD LIKE '*text*', the text
//   as typed with every apostrophe doubled, so an apostrophe filters rather
//   than breaking the expression; a typed "*" (or "%", its synonym in the
//   grammar) stands for any run of characters, every other character, "_"
//   and "?" too, for itself; check-box columns and columns excluded from
//   text filters give nothing, except the customer code of the load plans;
// - number columns: DATAFIELD = n written with a point, n the number the
//   text is when it is one as a cell would store it (TypedNumber: "1.200" is
//   1200), else the number it begins with (blanks ignored, "," or "." as
//   decimal separator, 0 when none);
// - date columns ("General Date"): DATAFIELD = #dd/mm/yyyy# when the text is a
//   date read day first; any other text gives nothing;
// - any other format gives nothing.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DataGrid;

namespace GridFilter {

// What the filter reads of one column.
struct Column {
    QString filterText;
    QString dataField;
    QString numberFormat;
    bool checkBox = false;
    bool textExcluded = false;
};

// The expression for the columns, in their order: the first clause starts
// the text, the others follow after "  AND ", every clause ends in a blank.
// The empty text when no column yields a clause.
QString build(const QList<Column>& columns);

// The columns of a grid as the filter reads them.
QList<Column> columnsOf(const DataGrid& grid);

// Empties the filter text of every column of the grid.
void clear(DataGrid& grid);

// The number a typed text begins with: blanks anywhere are ignored, a sign,
// digits with "," or "." as decimal separator (the second separator ends the
// number), an exponent (E or D), or "&H"/"&O" followed by hexadecimal or
// octal digits. 0 for a text that does not begin with a number.
double leadingNumber(const QString& text);

// The text read as a date, day first (dd/mm/yyyy, d.m.yy, d-m-yyyy ...), or
// nullopt when it is no date.
std::optional<QDate> dayFirstDate(const QString& text);

} // namespace GridFilter
