// The ribbon's filter combos: the load-plan list's year and customer, the
// statistics' year, month and day.
#include "mainwindow/fmain.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "reports/statsfilter.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QDate>

namespace {

// Put ahead of the stored customer codes, so it is item 1 of the customer combo, the one chosen
// when the chosen customer is no longer stored.
const QString kTutti = QStringLiteral("Tutti");

// Each distinct non-null value of `column` in PC01_HEAD, highest first. The name is pasted into
// the SQL text, so callers pass fixed column names.
QStringList plansColumn(const QString& column) {
    QStringList values;
    const auto rs = bMain::cnDati->Execute(
        QStringLiteral("select %1\r\nfrom PC01_HEAD\r\ngroup by %1\r\norder by %1 desc\r\n")
            .arg(column));
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QVariant value = rs->Fields(0).Value();
        if (!value.isNull())
            values << value.toString();
    }
    return values;
}

// Gives the combo these items, keeping the chosen text chosen; the item at
// `fallback` is chosen when that text is no longer offered.
void setItems(CommandBarControl* combo, const QStringList& items, int fallback) {
    // An unchanged list is not cleared and refilled, so the choice stays as it is.
    if (combo->items() == items)
        return;
    // List indexes count from 1, and indexOf gives -1 for missing text. Text at position 2 gives
    // 3; missing text gives 0 and so the fallback.
    const int kept = int(items.indexOf(combo->text())) + 1;
    combo->clearItems();
    for (const QString& item : items)
        combo->addItem(item);
    combo->setListIndex(kept > 0 ? kept : fallback);
}

} // namespace

// The first call that finds all five combos fills month and day once. From then on every call
// refills years and customers from the stored plans.
void fMain::AddVociPdcFilter() {
    Procedure proc(QStringLiteral("fMain.AddVociPdcFilter"));
    proc.run([&] {
        proc.at(1000);
        if (!bVociPdcCaricate) {
            CommandBarControl** combos[] = {&cmdPdcAnno, &cmdPdcClienti, &cmbStatsAnno,
                                            &cmbStatsMese, &cmbStatsGiorno};
            const int ids[] = {1068, 1069, 1079, 1080, 1081};
            for (int i = 0; i < 5; ++i) {
                *combos[i] = RibbonBar() ? CmdBars->findControl(CommandBarControl::ComboBox, ids[i])
                                         : nullptr;
                // A missing combo, or no ribbon, ends the call with the flag still false, so the
                // next call looks again.
                if (*combos[i] == nullptr)
                    return;
            }
            bVociPdcCaricate = true;
            proc.at(1005);
            const QDate today = QDate::currentDate();
            QStringList months, days;
            for (int m = 1; m <= 12; ++m)
                months << QString::number(m);
            for (int d = 1; d <= 31; ++d)
                days << QString::number(d);
            // Items "1"…"12" sit at indexes 1…12, so today's month number is its own index: in
            // March, index 3 chooses "3". The same holds for the day.
            setItems(cmbStatsMese, months, today.month());
            setItems(cmbStatsGiorno, days, today.day());
        }
        // Years and customers follow the stored plans, so a plan stored or
        // given a customer since the last notification is offered at once.
        proc.at(1010);
        QStringList years = plansColumn(QStringLiteral("PC01_ANNO"));
        // With no stored plan, the combos still offer the current year.
        if (years.isEmpty())
            years << QString::number(QDate::currentDate().year());
        // Read before filling, since filling changes it.
        const bool firstFill = cmdPdcAnno->listCount() == 0;
        // Fallback 1 is the highest year, as plansColumn sorts descending.
        setItems(cmdPdcAnno, years, 1);
        setItems(cmbStatsAnno, years, 1);
        proc.at(1015);
        setItems(cmdPdcClienti,
                 QStringList{kTutti} + plansColumn(QStringLiteral("PC01_CODICE_AN04")), 1);
        proc.at(1020);
        // Only the first fill filters the plan list by the chosen year and customer.
        if (firstFill && rstPdc)
            rstPdc->setFilter(PdcFiltra());
    });
}

// Empty when the plan list or either combo is not there yet.
QString fMain::PdcFiltra() {
    Procedure proc(QStringLiteral("fMain.PdcFiltra"));
    return proc.run(QString(), [&] {
        proc.at(1000);
        if (!rstPdc || !cmdPdcAnno || !cmdPdcClienti)
            return QString();
        return Reports::pdcFilter(cmdPdcAnno->text(), cmdPdcClienti->text());
    });
}
