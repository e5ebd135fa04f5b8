#include "warehouse/calculatorhandover.h"

#include "calculator/fcalcolapezzi.h"

#include <QLabel>
#include <QLineEdit>

namespace PiecesCalculator {
namespace {

// The calculator's fields and the texts they carry, in the order the
// article fills them (its own change handlers recompute the usable space
// from the sizes; the usable space and the count are then set as handed).
struct Link {
    QLineEdit* fCalcolaPezzi::*box;
    QString PiecesExchange::Fields::*text;
};

const Link kLinks[] = {
    {&fCalcolaPezzi::txtCodArt, &PiecesExchange::Fields::txtCodArt},
    {&fCalcolaPezzi::txtLungArt, &PiecesExchange::Fields::txtLungArt},
    {&fCalcolaPezzi::txtLargArt, &PiecesExchange::Fields::txtLargArt},
    {&fCalcolaPezzi::txtAltArt, &PiecesExchange::Fields::txtAltArt},
    {&fCalcolaPezzi::txtCodPallet, &PiecesExchange::Fields::txtCodPallet},
    {&fCalcolaPezzi::txtLungPallet, &PiecesExchange::Fields::txtLungPallet},
    {&fCalcolaPezzi::txtLargPallet, &PiecesExchange::Fields::txtLargPallet},
    {&fCalcolaPezzi::txtAltPallet, &PiecesExchange::Fields::txtAltPallet},
    {&fCalcolaPezzi::txtSpessPallet, &PiecesExchange::Fields::txtSpessPallet},
    {&fCalcolaPezzi::txtSpzLung, &PiecesExchange::Fields::txtSpzLung},
    {&fCalcolaPezzi::txtSpzLarg, &PiecesExchange::Fields::txtSpzLarg},
    {&fCalcolaPezzi::txtSpzAlt, &PiecesExchange::Fields::txtSpzAlt},
};

} // namespace

bool run(QWidget* owner, PiecesExchange::Fields& fields) {
    fCalcolaPezzi* calculator = fCalcolaPezzi::Instance();
    for (const Link& link : kLinks)
        (calculator->*(link.box))->setText(fields.*(link.text));
    calculator->lblPezziPerPallet->setText(fields.lblPezziPerPallet);
    calculator->Initialize3D();
    calculator->ShowModal(owner);
    if (!calculator->SalvaDatiPallet)
        return false;
    for (const Link& link : kLinks)
        fields.*(link.text) = (calculator->*(link.box))->text();
    fields.lblPezziPerPallet = calculator->lblPezziPerPallet->text();
    return true;
}

} // namespace PiecesCalculator
