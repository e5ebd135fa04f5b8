// The main window's load lists, the print grid's colour callbacks and the
// HTML export of its grids.
#include "mainwindow/fmain.h"
#include "optimisation/loadplanpresence.h"

#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/cellstyle.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "reports/htmlexportwork.h"
#include "reports/loadlist.h"
#include "reports/reporthold.h"
#include "reports/reportopen.h"
#include "reports/reportrun.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/freedmemory.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// A colour held as red + 256 × green + 65536 × blue.
QColor colourOf(long value) {
    // The low byte is red, the next green and the next blue: 0xCCFFFF gives red 255, green 255,
    // blue 204.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The leading whole number of a text, 0 when it does not begin with one.
long leadingNumber(const QString& text) {
    // Leading spaces and a sign are accepted: " -12abc" gives -12 and "x5" gives 0. A number too
    // large for long also gives 0, since toLong fails.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([-+]?\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toLong() : 0;
}

void printLoadList(fMain& window, jet::Connection& source, const QString& sql) {
    {
        // The run is declared after the hold, so it is destroyed first. Both are gone when the
        // block ends, before memory is given back.
        Reports::ReportHold hold(window);
        const std::unique_ptr<Reports::ReportRun> run = Reports::openRunOrTell(
            window, hold, source, sql,
            {QStringLiteral("Lista di Carico"), QStringLiteral("Lista di carico non stampata."),
             QStringLiteral("Le righe della lista di carico non possono essere lette ora.")});
        // A null run ends the print before anything is laid out.
        if (!run)
            return;
        // The callback holds the hold by reference, so it is only valid while this block lasts.
        run->print(*window.gridStampa, Reports::loadListColumns(bMain::bClientMode),
                   Reports::loadListSetup(), window.width(), nullptr, [&hold] { hold.laidOut(); });
    }
    // The list's rows and pages are gone with its preview.
    FreedMemory::giveBack();
}

} // namespace

void fMain::connectReportEvents() {
    connect(btnOptimStampa, &QPushButton::clicked, this, &fMain::cmdStpLstMag_Click);
    // Both style callbacks choose their colouring from nTipoStampa, which each print command sets
    // first.
    connect(gridStampa, &DataGrid::fetchCellStyle, this, &fMain::gridStampa_FetchCellStyle);
    connect(gridStampa, &DataGrid::fetchRowStyle, this, &fMain::gridStampa_FetchRowStyle);
}

void fMain::cmdStpLstMag_Click() {
    Procedure proc(QStringLiteral("fMain.cmdStpLstMag_Click"));
    proc.run([&] {
        proc.at(1000);
        // Type 0 turns on the per-cell colouring of column 1 and turns off the row bands of
        // gridStampa_FetchRowStyle.
        nTipoStampa = 0;
        if (!bMain::cnTemp)
            throw AppError(QStringLiteral("Object variable or With block variable not set"));
        proc.at(1005);
        printLoadList(*this, *bMain::cnTemp, Reports::loadListSql(bMain::bClientMode));
    });
}

void fMain::StampaListaDiCaricoDaPDC() {
    Procedure proc(QStringLiteral("fMain.StampaListaDiCaricoDaPDC"));
    proc.run([&] {
        proc.at(1000);
        nTipoStampa = 0;
        if (!rstPdc || !bMain::cnDati)
            throw AppError(QStringLiteral("Object variable or With block variable not set"));
        // Without a current plan (an empty or wholly filtered list) there is
        // nothing to print: the planner is told so, before anything opens.
        if (rstPdc->BOF() || rstPdc->EOF_()) {
            bMain::oFunction->ShowMessage(
                this, TSK, QStringLiteral("Lista di Carico"),
                QStringLiteral("Nessun Piano di Carico da stampare."),
                QStringLiteral("Nell'elenco dei Piani di Carico non c'è un piano selezionato. "
                               "Selezionare il piano di cui stampare la lista di carico e "
                               "ripetere il comando."),
                3, 1);
            return;
        }
        // The id is read while rstPdc is known to be on a record, before the presence check.
        const long plan = rstPdc->Fields(QStringLiteral("PC01_ID")).Value().toLongLong();
        proc.at(1005);
        if (!LoadPlanPresence::require(this, QStringLiteral("Lista di Carico"),
                                       QStringLiteral("Lista di carico non stampata."),
                                       *bMain::cnDati, *rstPdc))
            return;
        proc.at(1010);
        printLoadList(*this, *bMain::cnDati, Reports::loadListSql(bMain::bClientMode, plan));
    });
}

void fMain::gridStampa_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* CellStyle) {
    Procedure proc(QStringLiteral("fMain.gridStampa_FetchCellStyle"));
    proc.run([&] {
        proc.at(1000);
        // Only column 1 of a type-0 print is coloured. Other print types and columns keep the
        // grid's own style.
        if (nTipoStampa != 0 || Col != 1)
            return;
        proc.at(1005);
        // The leading number of the cell text is read as a colour: "65280 ..." gives pure green.
        CellStyle->backColor = colourOf(leadingNumber(gridStampa->column(1)->cellText(Bookmark)));
    });
}

void fMain::gridStampa_FetchRowStyle(const QVariant& Bookmark, CellStyle* RowStyle) {
    ResumeNext next;
    auto switchBand = [this] {
        // The band flips between white and 0xCCFFFF. Any other value, such as a starting 0,
        // becomes white.
        nColoreBanda = nColoreBanda == 0xFFFFFF ? 0xCCFFFF : 0xFFFFFF;
    };
    auto valueOf = [this](int column) {
        // The value is read from rstStampa at the bookmark set in the first step, so the order of
        // the steps matters.
        return rstStampa->Fields(gridStampa->column(column)->dataField()).Value();
    };
    // Type 1 bands rows by the number in column 1: groups 7, 7, 9 share one band for the two 7s
    // and switch at 9. nUltimoGruppo carries over between calls, so the bands follow the order in
    // which the grid asks for rows.
    if (nTipoStampa == 1) {
        next.step([&] { rstStampa->setBookmark(Bookmark); });
        next.step([&] {
            if (valueOf(1).toLongLong() != nUltimoGruppo)
                switchBand();
        });
        next.step([&] { RowStyle->backColor = colourOf(nColoreBanda); });
        next.step([&] { nUltimoGruppo = long(valueOf(1).toLongLong()); });
    } else if (nTipoStampa == 2) {
        next.step([&] { rstStampa->setBookmark(Bookmark); });
        QString key;
        // For type 2, the group key is the text of columns 3 and 4 joined, compared with the key
        // of the previous row that was styled.
        next.step([&] { key = valueOf(3).toString() + valueOf(4).toString(); });
        next.step([&] {
            if (key != sUltimoGruppo)
                switchBand();
        });
        next.step([&] { RowStyle->backColor = colourOf(nColoreBanda); });
        next.step([&] { sUltimoGruppo = key; });
    }
}

void fMain::EsportaInExcel(DataGrid* grid) {
    ResumeNext next;
    CDL->setDialogTitle(QStringLiteral("Esporta dati in HTML"));
    CDL->setFilter(QStringLiteral("File HTML per Excel (*.htm)|*.htm"));
    CDL->setFilterIndex(1);
    // The dialog serves every file of the window: its last name is proposed
    // as an HTML file, never as the file it was.
    const QFileInfo last(CDL->fileName());
    // The folder and base name are kept and the suffix becomes .htm: "/data/plan.xls" is proposed
    // as "/data/plan.htm". An empty name stays empty instead of becoming a bare ".htm".
    if (!CDL->fileName().isEmpty())
        CDL->setFileName(last.path() + u'/' + last.completeBaseName() + QStringLiteral(".htm"));
    // The dialog's own overwrite prompt is off for this save, because the replace question below
    // is asked with a task dialog.
    CDL->setConfirmOverwrite(false);
    const bool chosen = CDL->showSave();
    CDL->setConfirmOverwrite(true);
    // A cancelled dialog or a missing grid ends the export before any file is touched.
    if (!chosen || grid == nullptr)
        return;
    const QString path = CDL->fileName();
    if (QFileInfo::exists(path)) {
        TaskDialog question;
        question.setOwner(this);
        question.setWindowTitle(QStringLiteral("Esporta dati in HTML"));
        question.setMainInstruction(QStringLiteral("Il file esiste già. Sostituirlo?"));
        question.setContent(QDir::toNativeSeparators(path));
        question.setMainIcon(TaskDialog::QuestionIcon);
        question.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
        // Any answer but Yes, including closing the question, leaves the file alone.
        if (question.showDialog() != TaskDialog::YesButton)
            return;
    }
    // A close asked meanwhile waits until the export and its message are
    // over; the countdown to the road distances, which could change rows
    // between two slices of the document, waits too.
    const WindowLocks::LongCommand command(*this);
    const CountdownHold countdown(*this);
    QString error;
    // Written starts true, so the warning appears only when write reports a failure.
    bool written = true;
    next.step([&] { written = HtmlExportWork::write(*this, *grid, path, &error); });
    // The warning gives the path with native separators and the error text that write returned.
    if (!written)
        next.step([&] {
            bMain::oFunction->ShowMessage(
                this, TSK, QStringLiteral("Esporta dati in HTML"),
                QStringLiteral("I dati non sono stati esportati."),
                QStringLiteral("Impossibile scrivere il file:") + QStringLiteral("\r\n") +
                    QDir::toNativeSeparators(path) + QStringLiteral("\r\n\r\n") + error,
                TaskDialog::WarningIcon, 1);
        });
}
