#include "warehouse/calculatorhandover.h"

#include "calculator/fcalcolapezzi.h"

#include <QLabel>
#include <QLineEdit>

namespace CalculatorHandover {
namespace {

// The calculator's fields and the texts they carry, in the order the
// article fills them (its own change handlers recompute the usable space
// from the sizes; the usable space and the count are then set as handed).
struct Link {
    QLineEdit* fCalcolaPezzi::*box;
    QString CalculatorExchange::Fields::*text;
};

const Link kLinks[] = {
    {&fCalcolaPezzi::txtCodArt, &CalculatorExchange::Fields::txtCodArt},
    {&fCalcolaPezzi::txtLungArt, &CalculatorExchange::Fields::txtLungArt},
    {&fCalcolaPezzi::txtLargArt, &CalculatorExchange::Fields::txtLargArt},
    {&fCalcolaPezzi::txtAltArt, &CalculatorExchange::Fields::txtAltArt},
    {&fCalcolaPezzi::txtCodPallet, &CalculatorExchange::Fields::txtCodPallet},
    {&fCalcolaPezzi::txtLungPallet, &CalculatorExchange::Fields::txtLungPallet},
    {&fCalcolaPezzi::txtLargPallet, &CalculatorExchange::Fields::txtLargPallet},
    {&fCalcolaPezzi::txtAltPallet, &CalculatorExchange::Fields::txtAltPallet},
    {&fCalcolaPezzi::txtSpessPallet, &CalculatorExchange::Fields::txtSpessPallet},
    {&fCalcolaPezzi::txtSpzLung, &CalculatorExchange::Fields::txtSpzLung},
    {&fCalcolaPezzi::txtSpzLarg, &CalculatorExchange::Fields::txtSpzLarg},
    {&fCalcolaPezzi::txtSpzAlt, &CalculatorExchange::Fields::txtSpzAlt},
};

} // namespace

bool run(QWidget* owner, CalculatorExchange::Fields& fields) {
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

} // namespace CalculatorHandover
