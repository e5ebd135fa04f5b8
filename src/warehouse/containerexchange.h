// What the containers grid hands to the container dialog and takes back:
// the texts of the dialog's boxes filled from the current container row, the
// two side positions, and the row's columns written from them when the
// planner saved. Every text is checked before any column is written.
#pragma once

#include <QString>

namespace jet {
class Recordset;
}

namespace ContainerExchange {

struct Values {
    QString txtNome, txtLunghezza, txtLarghezza, txtAltezza, txtQta, txtPeso;
    QString txtCostoMedio, txtKmCompresi;
    qint16 LatoDiCarico = 0;
    qint16 InizioCarico = 0;
};

// The current container row as the dialog shows it: numbers in the user's
// locale, no value as the empty text.
Values fromContainer(jet::Recordset& rstContainers);

// Why the values cannot be stored, or the empty text: the name at most as
// long as its column; sizes and quantity whole numbers of at least 0; the
// weight, cost and included kilometres numbers of at least 0, the weight
// then rounded to whole kilograms (halves to even); the sides 0 or 1.
// Numbers are read as TypedNumber reads them. An empty number is stored as
// no value for the included kilometres (no limit) and refused for the
// others.
QString check(const Values& values, jet::Recordset& rstContainers);

// Writes the values into the current row (pending until it is stored). Call
// check first.
void writeBack(const Values& values, jet::Recordset& rstContainers);

} // namespace ContainerExchange
