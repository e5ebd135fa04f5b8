// Whether a load plan of the plan list is still stored, and the message when
// it is not.
#include "optimisation/loadplanpresence.h"

#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/numbertext.h"
#include "services/servicehost.h"
#include "startup/bmain.h"

namespace LoadPlanPresence {

namespace {

// "Il Piano di Carico n. 12 del 2024", leaving out what the row does not hold.
QString planName(jet::Recordset& plans) {
    const QVariant number = plans.Fields(QStringLiteral("PC01_NUM")).Value();
    const QVariant year = plans.Fields(QStringLiteral("PC01_ANNO")).Value();
    QString name = QStringLiteral("Il Piano di Carico");
    if (!number.isNull())
        name += QStringLiteral(" n. ") + NumberText::sql(number.toDouble());
    if (!year.isNull())
        name += QStringLiteral(" del ") + NumberText::sql(year.toDouble());
    return name;
}

} // namespace

bool require(QWidget* owner, const QString& title, const QString& notDone,
             jet::Connection& connection, jet::Recordset& plans) {
    const QVariant id = plans.Fields(QStringLiteral("PC01_ID")).Value();
    long stored = 0;
    const QString refused = DatabaseFailure::passingText(connection.DataSource(), [&] {
        stored = connection
                     .Execute(QStringLiteral("select count(*) from PC01_HEAD where PC01_ID = ") +
                              bFunction::FormatoDB(id, bFunction::Intero, false).toString())
                     ->Fields(0)
                     .Value()
                     .toLongLong();
    });
    if (refused.isEmpty() && stored > 0)
        return true;
    TaskDialog dialog;
    if (!refused.isEmpty())
        bMain::oFunction->ShowMessage(
            owner, &dialog, title, notDone,
            planName(plans) + QStringLiteral(" non può essere letto ora.\r\n\r\n") + refused,
            TaskDialog::WarningIcon, TaskDialog::OkButton);
    else
        bMain::oFunction->ShowMessage(
            owner, &dialog, title, planName(plans) + QStringLiteral(" non esiste più."),
            QStringLiteral("È stato eliminato da un altro utente dopo la lettura. Aggiornare i "
                           "dati e ripetere l'operazione."),
            TaskDialog::WarningIcon, TaskDialog::OkButton);
    return false;
}

} // namespace LoadPlanPresence
