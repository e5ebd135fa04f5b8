// What the article hands to the pieces calculator and takes back from it:
// the texts of the calculator's fields filled from the current article, and
// the article's columns written from those texts when the planner saved the
// count. The texts are checked before anything is written, so a bad text
// leaves the article row exactly as it was.
#pragma once

#include <QString>

namespace jet {
class Recordset;
}

namespace CalculatorExchange {

// The calculator's fields by the names its window gives them.
struct Fields {
    QString txtCodArt, txtLungArt, txtLargArt, txtAltArt;
    QString txtCodPallet, txtLungPallet, txtLargPallet, txtAltPallet, txtSpessPallet;
    QString txtSpzLung, txtSpzLarg, txtSpzAlt;
    QString lblPezziPerPallet;
};

// The fields for the current article: codes and sizes as text (no value
// gives the empty text), usable length and width as the pallet's, usable
// height as pallet height minus base thickness (each the number its text
// begins with), the pieces per pallet whole with digit grouping.
Fields fromArticle(jet::Recordset& rstArticoli);

// Why the fields cannot go back to the article, or the empty text when they
// can: sizes must be whole numbers of at least 0 (either decimal separator
// is read); a size the article has may not be emptied, as the articles grid
// never leaves one without a value, while one it lacks may stay empty; the
// pallet code at most as long as its column.
QString checkWriteBack(const Fields& fields, jet::Recordset& rstArticoli);

// Writes the pieces per pallet, the pallet code and sizes and the article's
// sizes into the current article (not its code). The code goes as typed, an
// empty one as the empty text, as the articles grid stores it; an empty size
// or count writes no value. Call checkWriteBack first; throws jet::Error
// otherwise.
void writeBack(const Fields& fields, jet::Recordset& rstArticoli);

// The count a grouped label shows ("1.250" or "1,250"), with every "," and
// "." removed and read as the number it begins with.
double piecesOfLabel(const QString& caption);

} // namespace CalculatorExchange
