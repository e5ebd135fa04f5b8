#include "warehouse/warehousecommon.h"

#include "mainwindow/fmain.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/typednumber.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowsapart.h"
#include "platform/jet/sqlfunctions.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/filework.h"
#include "services/mousepointer.h"
#include "startup/bmain.h"
#include "warehouse/warehousecolumns.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace WarehouseCommon {

void notice(fMain& w, const QString& mainText, const QString& content, int icon) {
    bMain::oFunction->ShowMessage(&w, w.TSK, QStringLiteral("Attenzione"), mainText, content, icon,
                                  1);
}

jet::Connection& connectionOf(fMain& w, const jet::Recordset* recordset) {
    const std::shared_ptr<jet::Connection> cn = w.ConnectionOf(recordset);
    if (!cn)
        throw AppError(QStringLiteral("La tabella non è aperta su nessun database."));
    return *cn;
}

jet::Connection& connectionOf(fMain& w, const std::shared_ptr<jet::Recordset>& recordset) {
    return connectionOf(w, recordset.get());
}

void clearStopNumbers(jet::Connection& pallets) {
    pallets.Execute(QStringLiteral(
        "update MG02_BOXES set MG02_ORDER = 0 where MG02_ORDER <> 0 or MG02_ORDER is null"));
}

void readAgainApart(fMain& w, jet::Recordset& recordset, jet::RowsNotHeld notHeld) {
    const std::shared_ptr<jet::RowsApart> read = recordset.readAgainApart();
    if (!read) {
        recordset.Resync(jet::adAffectAll, jet::adResyncAllValues, notHeld);
        return;
    }
    {
        FileWork work(w);
        // The planner waits for the rows, however the window answers.
        const MousePointer::HourglassWhile pointer;
        work.run([read] { read->read(); },
                 [read]() -> std::optional<double> {
                     const long whole = read->rowsToRead();
                     if (whole <= 0)
                         return std::nullopt;
                     return double(std::min(read->rowsRead(), whole)) / double(whole);
                 });
    }
    recordset.resyncFrom(*read, notHeld);
}

QString customerDestination(jet::Recordset& rstClienti, const QString& code) {
    const std::shared_ptr<jet::Recordset> customers = rstClienti.Clone();
    QString literal = code;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    customers->setFilter(QStringLiteral(" AN04_CODICE = '") + literal + QLatin1Char('\''));
    return bFunction::NVL(customers->Fields(QStringLiteral("AN04_DESTIN_AN01")), QString())
        .toString();
}

QString localNumber(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString fieldText(jet::Recordset& rs, const char* field) {
    const QVariant v = rs.Fields(QLatin1String(field)).Value();
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return localNumber(v.toDouble());
    return v.toString();
}

double roundHalfEvenTo(double value, int decimals) {
    // The rounding the database applies when it stores the number, so that
    // what a check lets through is what gets stored.
    return jet::SqlFunctions::roundHalfEven(value, decimals);
}

void writeEmptyDefault(DataGrid& grid, const QList<WarehouseColumns::Column>& table, int index) {
    QVariant value = WarehouseColumns::emptyValue(table, index);
    if (value.typeId() == QMetaType::Int)
        value = QVariant::fromValue<qint16>(qint16(value.toInt()));
    if (DataGridColumn* column = grid.column(index))
        column->setValue(value);
}

bool refuseOutOfRange(fMain& w, DataGrid& grid, const QList<WarehouseColumns::Column>& table,
                      int index, const QVariant& value) {
    if (!WarehouseColumns::isSizeColumn(table, index))
        return false;
    const std::optional<double> number = TypedNumber::read(value.toString());
    if (!number)
        return false;
    // The columns hold whole numbers of 32 bits; the store rounds what it
    // takes, halves to the even number.
    constexpr double largest = 2147483647;
    QString why;
    if (*number < 0)
        why = QStringLiteral("Misure, quantità e pesi non possono essere negativi.");
    else if (roundHalfEvenTo(*number, 0) > largest)
        why = QStringLiteral("Misure, quantità e pesi non possono superare %1.")
                  .arg(QLocale().toString(qint64(largest)));
    else
        return false;
    const QString content =
        QStringLiteral("Colonna \"%1\": il valore \"%2\" non è stato salvato. %3")
            .arg(table[index].caption, jet::ErrorText::shownValue(value.toString().trimmed()), why);
    grid.afterCommit([&w, content] { notice(w, QStringLiteral("Valore non valido"), content, 1); });
    return true;
}

void wholeKilograms(QVariant* value) {
    if (value->isNull() || value->toString().trimmed().isEmpty())
        return;
    if (const std::optional<double> typed = TypedNumber::read(value->toString()))
        *value = roundHalfEvenTo(*typed, 0);
}

void answerDataError(fMain& w, long dataError, int* response, const QString& duplicateMain,
                     const QString& duplicateContent, int duplicateIcon) {
    if (dataError == jet::Error::DuplicateKey) {
        notice(w, duplicateMain, duplicateContent, duplicateIcon);
        *response = 0;
    } else if (dataError == jet::Error::InvalidValue) {
        notice(w, QStringLiteral("Dati mancanti o non corretti"),
               QStringLiteral("Durante il salvataggio dei dati alcuni campi risultano incompleti o "
                              "non compatibili."),
               1);
        *response = 0;
    }
}

void hint(fMain& w, const QString& text) {
    if (w.stBar)
        if (StatusBarPane* pane = w.stBar->pane(0))
            pane->setText(text);
}

void rotationText(int column, int rotationColumn, QVariant* value) {
    if (column != rotationColumn || value->isNull())
        return;
    const QString v = value->toString();
    if (v == QLatin1String("0"))
        *value = QStringLiteral("Tutte");
    else if (v == QLatin1String("1"))
        *value = QStringLiteral("Verticale");
}

bool hasCurrentRow(const std::shared_ptr<jet::Recordset>& recordset) {
    return recordset && recordset->State() == jet::adStateOpen && !recordset->BOF() &&
           !recordset->EOF_();
}

} // namespace WarehouseCommon

namespace WarehouseCommon {

void clearGridFilter(DataGrid* grid, const std::shared_ptr<jet::Recordset>& recordset) {
    for (int i = 0; i < grid->columnCount(); ++i)
        grid->column(i)->setFilterText(QString());
    if (recordset)
        recordset->setFilter(QString());
}

bool addingStep(fMain& w, const QString& what, const jet::Connection& connection,
                const std::function<void()>& step) {
    QString refused;
    try {
        refused = DatabaseFailure::passingText(connection.DataSource(), step);
    } catch (const jet::Error& e) {
        // No room the planner could free on the disk would take the row.
        if (e.number() != jet::Error::IdentifiersUsedUp)
            throw;
        refused = e.description();
    }
    if (refused.isEmpty())
        return true;
    notice(w, QStringLiteral("Impossibile aggiungere ") + what, refused, 1);
    return false;
}

bool storeAddedRow(fMain& w, const QString& what, jet::Recordset& recordset,
                   const std::function<void()>& add) {
    w.awaitRowsReadApart(recordset);
    return addingStep(w, what, connectionOf(w, &recordset), add);
}

void rereadAdded(fMain& w, jet::Recordset& recordset) {
    try {
        recordset.Resync(jet::adAffectCurrent, jet::adResyncAllValues);
    } catch (const jet::Error& e) {
        // The row was stored and read back as the table holds it: a source
        // that can no longer be read (a column it orders by, gone) leaves it
        // shown as it is, as added.
        if (e.number() != jet::Error::ColumnGone)
            throw;
    }
}

void addRow(fMain& w, const QString& what, jet::Recordset& recordset,
            const std::function<void(jet::Recordset&)>& fill) {
    const bool stored = storeAddedRow(w, what, recordset, [&] {
        recordset.AddNew();
        try {
            fill(recordset);
            recordset.Update();
        } catch (...) {
            recordset.CancelUpdate();
            throw;
        }
    });
    if (stored)
        rereadAdded(w, recordset);
}

bool nextColour(fMain& w, const QString& what, bool showColours) {
    if (!bMain::cnLocale)
        throw AppError(QStringLiteral("Connessione al database locale mancante"));
    if (!addingStep(w, what, *bMain::cnLocale,
                    [&] { bMain::oFunction->NextColorOrFileFailure(w.ColorCurrPos); }))
        return false;
    if (!showColours || !w.rstColor)
        return true;
    return addingStep(w, what, connectionOf(w, w.rstColor), [&] { w.rstColor->Requery(); });
}

void noFreeCode(fMain& w, const QString& what, const QString& prefix) {
    notice(w, QStringLiteral("Impossibile aggiungere ") + what,
           QStringLiteral("Tutti i codici da \"%1%2\" a \"%1%3\" sono già in uso.")
               .arg(prefix, QStringLiteral("0"), QStringLiteral("9999")),
           1);
}

QString changedElsewhere() {
    return QStringLiteral("Dopo che la riga è stata letta, un'altra postazione o un altro "
                          "programma l'ha modificata, oppure ha dato il suo codice a un'altra "
                          "riga: non è stata eliminata, perché non è più quella mostrata. "
                          "Aggiornare l'elenco e riprovare.");
}

void tellDeletedElsewhere(fMain& w, const QString& row) {
    notice(w, QStringLiteral("Nulla da eliminare."),
           row + QStringLiteral(" da un'altra postazione o da un altro programma: ora non è più "
                                "nell'elenco."),
           3);
}

} // namespace WarehouseCommon
