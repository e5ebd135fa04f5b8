#include "optimisation/loadplannumber.h"

#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"

namespace LoadPlanNumber {

double next(jet::Connection& plans, int year) {
    auto last =
        plans.Execute(QStringLiteral("select top 1 PC01_NUM\r\nfrom PC01_HEAD\r\nwhere "
                                     "PC01_ANNO = ") +
                      QString::number(year) + QStringLiteral("\r\norder by PC01_NUM desc\r\n"));
    if (last->BOF() && last->EOF_())
        return 1;
    return bFunction::NVL(last->Fields(0), 0).toDouble() + 1;
}

} // namespace LoadPlanNumber
