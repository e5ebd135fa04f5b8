// fCalcolaPezzi: the computation. The usable space goes to the engine as
// the only container and the article as a box offered 9999 times, all in
// tenths of a millimetre; every placement the engine writes back becomes one
// piece of the preview, and their number is the count.
#include "calculator/fcalcolapezzi.h"

#include "optimisation/coptimize.h"
#include "calculator/layercolours.h"
#include "calculator/countrequest.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "services/cfunction.h"
#include "services/mousepointer.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// Adds one row and sets only the columns that the request row names; any other column keeps
// whatever the table gives a new row. Update then writes the row.
void addRow(jet::Recordset& rst, const PiecesRequest::Row& row) {
    rst.AddNew();
    for (const auto& [column, value] : row)
        rst.Fields(column).setValue(value);
    rst.Update();
}

// The engine writes sizes and positions in tenths.
double fromTenths(const QVariant& value) {
    // For example, 12345 tenths becomes 1234.5 millimetres.
    return value.toDouble() / 10.0;
}

} // namespace

// Each call replaces cnBoxData with a new connection to BoxData.mdb in the program's data folder
// and opens it. The three steps run in order under one ResumeNext.
void fCalcolaPezzi::ApriConnessione() {
    ResumeNext skip;
    skip.step([&] { cnBoxData = std::make_shared<jet::Connection>(); });
    skip.step([&] {
        cnBoxData->setConnectionString(bMain::oFunction->GetStringConnection(
            bMain::sPathDati + QStringLiteral("BoxData.mdb")));
    });
    skip.step([&] { cnBoxData->Open(); });
}

// Closes the connection only when one exists, then drops it. cmdCalcola_Click and showPlacements
// each open it again with ApriConnessione.
void fCalcolaPezzi::ChiudiConnessione() {
    ResumeNext skip;
    skip.step([&] {
        if (cnBoxData)
            cnBoxData->Close();
    });
    skip.step([&] { cnBoxData.reset(); });
}

void fCalcolaPezzi::cmdCalcola_Click() {
    // A click that processEvents delivers while a run is under way returns here. Without this
    // check, the tables would be emptied during the engine's own run.
    if (m_computing)
        return;
    Procedure proc(QStringLiteral("fCalcolaPezzi.cmdCalcola_Click"));
    const PiecesRequest::Fields fields{
        txtCodArt->text(),     txtLungArt->text(),    txtLargArt->text(),   txtAltArt->text(),
        txtLungPallet->text(), txtLargPallet->text(), txtAltPallet->text(), txtSpessPallet->text(),
        txtSpzLung->text(),    txtSpzLarg->text(),    txtSpzAlt->text()};
    const PiecesRequest::Checked checked = PiecesRequest::check(fields);
    // A refused field leaves nothing changed, so the count from the previous run stays valid.
    if (checked.refusal != PiecesRequest::Refusal::None) {
        // Nothing is written: the count, the preview and the buttons stay.
        proc.run([&] {
            proc.at(1000);
            showMessage(QStringLiteral("Impossibile continuare."),
                        PiecesRequest::refusalText(checked.refusal));
        });
        return;
    }

    // Set before the first processEvents. This makes a repeated click return at once and makes the
    // close box refuse for the whole run.
    m_computing = true;
    // Stays -1 if the run stops before the engine answers.
    qint32 code = -1;
    const bool finished = proc.run([&] {
        proc.at(1010);
        MousePointer::hourglass();
        proc.at(1015);
        AzzeraVista3D();
        lblEsito->hide();
        proc.at(1020);
        ApriConnessione();
        proc.at(1025);
        StatoPulsantiCalcolaPezzi(false);

        // All three tables are emptied, so the engine sees only this container and this article.
        // The old placements also leave LoadTable, so showPlacements cannot read rows from an
        // earlier run.
        proc.at(1030);
        // One transaction: the request reaches the file in one write.
        cnBoxData->BeginTrans();
        try {
            cnBoxData->Execute(QStringLiteral("delete * from ContainerTable"));
            cnBoxData->Execute(QStringLiteral("delete * from BoxDataTable"));
            cnBoxData->Execute(QStringLiteral("delete * from LoadTable"));
            {
                proc.at(1035);
                jet::Recordset rst;
                rst.Open(QStringLiteral("select * from [ContainerTable]"), *cnBoxData);
                proc.at(1040);
                // One container row, built from the checked sizes.
                addRow(rst, PiecesRequest::containerRow(checked.sizes));
                rst.Close();
                proc.at(1045);
                rst.Open(QStringLiteral("select * from [BoxDataTable]"), *cnBoxData);
                // The article's rows come from PiecesRequest::boxRows, built from the article code
                // and the checked sizes.
                for (const PiecesRequest::Row& row :
                     PiecesRequest::boxRows(fields.codArt, checked.sizes))
                    addRow(rst, row);
                rst.Close();
            }
            cnBoxData->CommitTrans();
        } catch (...) {
            ResumeNext skip;
            skip.step([&] { cnBoxData->RollbackTrans(); });
            throw;
        }
        proc.at(1050);
        // Closed before the engine runs, and opened again in showPlacements to read the engine's
        // answer.
        ChiudiConnessione();

        proc.at(1055);
        {
            // The engine object is scoped so that it is destroyed before its placements are read.
            cOptimize optim(OptimizeServices);
            optim.TipoOttimizzazione = 0;
            // Lets the hourglass and the disabled buttons show before OttimizzaPallet takes over
            // the thread.
            QCoreApplication::processEvents();
            proc.at(1060);
            code = optim.OttimizzaPallet();
        }
        showPlacements(proc, code);
    });
    // Cleared on both paths. On failure, showPlacements did not reach its end, so the cursor and
    // the buttons are restored here.
    m_computing = false;
    if (!finished) {
        // The error report has been shown; the count on view is stale.
        m_lastRunFailed = true;
        MousePointer::normal();
        StatoPulsantiCalcolaPezzi(true);
    }
}

void fCalcolaPezzi::showPlacements(Procedure& proc, qint32 code) {
    proc.at(1065);
    // The count and the preview are cleared first, so a failure partway through shows no pieces
    // from the previous run.
    nTotPezzi = 0;
    Draw3D1->Items()->Clear();
    proc.at(1070);
    ApriConnessione();
    proc.at(1075);
    // LoadTable is read through a second connection made from the same connection string as
    // cnBoxData.
    const jet::Connection own(cnBoxData->ConnectionString());
    jet::Recordset rst;
    rst.Open(QStringLiteral("select * from [LoadTable] order by ID"), own);
    proc.at(1080);
    // One placement per row. For example, 120 rows give a count of 120.
    nTotPezzi = double(rst.RecordCount());
    proc.at(1085);
    // Each piece takes the next default colour, as a new pallet would.
    const QList<qint32> colours = PieceColours::handOut(int(nTotPezzi));
    // Stops at whichever comes first: the end of the rows or the end of the colours handed out for
    // that count.
    for (qsizetype piece = 0; !rst.EOF_() && piece < colours.size(); ++piece) {
        qint16 r = 0, g = 0, b = 0;
        bMain::oFunction->LongToRGB(colours[piece], r, g, b);
        proc.at(1090);
        const QVariant id = rst.Fields(QStringLiteral("ID")).Value();
        // Each piece's key is "K" followed by its ID, so ID 7 becomes "K7".
        const qint32 idNumber = id.toInt();
        // The engine's vertical axis is Y and its length axis Z; the
        // preview's are Z and Y.
        Draw3D1->Items()->Add(QStringLiteral("K") + QString::number(idNumber), idNumber, idNumber,
                              fromTenths(rst.Fields(QStringLiteral("PosX")).Value()),
                              fromTenths(rst.Fields(QStringLiteral("PosZ")).Value()),
                              fromTenths(rst.Fields(QStringLiteral("PosY")).Value()),
                              fromTenths(rst.Fields(QStringLiteral("Width")).Value()),
                              fromTenths(rst.Fields(QStringLiteral("Length")).Value()),
                              fromTenths(rst.Fields(QStringLiteral("Height")).Value()), r, g, b, 2,
                              QString(), QString::number(idNumber), 0, 0);
        proc.at(1095);
        rst.MoveNext();
    }
    proc.at(1100);
    rst.Close();
    // The preview starts with every piece drawn, so cmdAvanti_Click has nothing further to show
    // until cmdIndietro_Click steps back.
    nPosPezzo = nTotPezzi;

    proc.at(1105);
    // The outcome decides from the engine's code and the count whether the run failed, whether to
    // show the does-not-fit line, and what message to give.
    const PiecesRequest::Outcome outcome = PiecesRequest::outcomeOf(code, long(nTotPezzi));
    m_lastRunFailed = outcome.failed;
    // The count is written in the workstation's number format.
    lblPezziPerPallet->setText(QLocale().toString(qlonglong(nTotPezzi)));
    lblEsito->setVisible(outcome.doesNotFit);
    MousePointer::normal();
    proc.at(1110);
    Draw3D1->setDrawFinoA(float(nTotPezzi));
    Draw3D1->DrawAll();
    proc.at(1115);
    // The buttons are enabled before any failure message is shown.
    StatoPulsantiCalcolaPezzi(true);
    proc.at(1120);
    if (!outcome.message.isEmpty())
        showMessage(QStringLiteral("Calcolo non riuscito."), outcome.message);
}
