// f3D: the print command — the pictures of every container and loading step,
// the load-plan report in the preview window, and the viewer given back as
// the planner left it.
#include "viewer3d/f3d.h"

#include "platform/dialogs/keysback.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/report/reportpreview.h"
#include "render3d/draw3d.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"
#include "viewer3d/freport.h"
#include "viewer3d/loadplanreport.h"
#include "viewer3d/snapshotnames.h"
#include "viewer3d/snapshotseries.h"

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>

#include <utility>

namespace {

// The progress bar counts this much per container.
constexpr int kProgressPerContainer = 100;
// Longer lists of names in a message end in a count of the others.
constexpr int kNamesShown = 20;

QVariant field(jet::Recordset& rs, const char* name) {
    return rs.Fields(QString::fromLatin1(name)).Value();
}

// The step values of the shown container's loads, in loading order, from
// the step column of its own loading side.
QList<QVariant> stepsOf(jet::Recordset& loads, bool loadFromWidth) {
    const int column = loads.fieldIndex(loadFromWidth ? QStringLiteral("MG04_STEPVIEWY")
                                                      : QStringLiteral("MG04_STEPVIEWX"));
    QList<QVariant> steps;
    const long count = loads.RecordCount();
    for (long i = 0; i < count; ++i)
        steps << loads.valueAt(i, column);
    return steps;
}

QString nameList(const QStringList& names) {
    QStringList shown = names.mid(0, kNamesShown);
    if (names.size() > kNamesShown)
        shown << QStringLiteral("... e altri %1").arg(names.size() - kNamesShown);
    return shown.join(QLatin1Char('\n'));
}

void yield() {
    QCoreApplication::processEvents();
}

} // namespace

void f3D::Stampa() {
    Procedure proc(QStringLiteral("f3D.Stampa"));
    proc.run([&] { cmdStampa_Click(); });
}

void f3D::cmdStampa_Click() {
    // A click that arrives while a print runs (the series lets events
    // through) starts nothing.
    if (m_printing)
        return;
    Procedure proc(QStringLiteral("f3D.cmdStampa_Click"));
    proc.run([&] {
        proc.at(1000);
        if (!rst3Dpallet || !rst3Dcontainer || rst3Dpallet->EOF_())
            return;
        proc.at(1005);
        // Checked once, before anything moves: without a folder to write in
        // there are no pictures and nothing to print.
        QString problem;
        if (!SnapshotSeries::checkPrintsFolder(bMain::sPathStampe, &problem)) {
            printMessage(QStringLiteral("La stampa non si può preparare."), problem);
            return;
        }
        proc.at(1010);
        const qint16 shown = ContCurr;
        const QRect place = m_draw->geometry();
        const qint32 backColor = m_draw->BackColor();
        m_failedPictures.clear();
        // The print disables the viewer's controls, and its preview leaves
        // the viewer without the keys where no window manager activates it:
        // once the print is over the control that had them has them again.
        const KeysBack keys(this);
        setPrinting(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto release = qScopeGuard([&] {
            prgStampa3D->hide();
            setPrinting(false);
            Form_Resize();
            keys.giveBack();
            if (std::exchange(m_closeAfterPrint, false))
                close();
        });

        const bool taken = takeSnapshots();

        // Whatever the series did, the view gets back its place and colour
        // and the viewer the container shown before, with step view off.
        ResumeNext skip;
        skip.step([&] {
            m_draw->setBackColor(backColor);
            m_draw->setGeometry(place);
            m_draw->show();
        });
        skip.step([&] { QApplication::restoreOverrideCursor(); });
        skip.step([&] {
            rst3Dcontainer->setAbsolutePosition(shown);
            showContainer(shown, nullptr);
        });
        skip.clear();
        if (!taken)
            return;

        proc.at(1015);
        prgStampa3D->setValue(0);
        yield();
        prgStampa3D->setFormat(QStringLiteral("Caricamento stampa..."));
        VisualReport();
    });
}

bool f3D::takeSnapshots() {
    Procedure proc(QStringLiteral("f3D.cmdStampa_Click"));
    return proc.run([&] {
        proc.at(1000);
        const long containers = rst3Dcontainer->RecordCount();
        prgStampa3D->setRange(0, int(qMax(1L, containers) * kProgressPerContainer));
        prgStampa3D->setValue(0);
        prgStampa3D->setFormat(QStringLiteral("Caricamento immagini..."));
        prgStampa3D->show();
        prgStampa3D->raise();
        m_draw->hide();
        yield();

        proc.at(1005);
        // The pictures are drawn at the largest 5:3 size the screen allows
        // and reduced to their sizes, so the small ones come out sharp.
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        m_draw->setGeometry(QRect(QPoint(), SnapshotSeries::surfaceSize(screen->size())));

        proc.at(1010);
        rst3Dcontainer->MoveFirst();
        for (long c = 0; !rst3Dcontainer->EOF_(); ++c) {
            proc.at(1015);
            CaricaContainerCorrente();
            jet::Recordset& container = *rst3Dcontainer;
            const QString prefix = SnapshotNames::prefix(field(container, "MG07_CONTID_MG01"),
                                                         field(container, "MG07_CONTNUM"),
                                                         field(container, "MG07_CONTCOUNT"));
            proc.at(1020);
            const bool fromWidth = m_draw->LoadFromWidth();
            const QList<QVariant> steps = stepsOf(*rst3Dpallet, fromWidth);
            const int base = int(c) * kProgressPerContainer;
            m_failedPictures << SnapshotSeries::takeContainer(
                *m_draw, bMain::sPathStampe, prefix, steps, fromWidth, m_draw->LoadRightToLeft(),
                [&](int done, int total) {
                    prgStampa3D->setValue(base + done * kProgressPerContainer / total);
                    yield();
                });
            proc.at(1025);
            rst3Dcontainer->MoveNext();
        }
    });
}

void f3D::VisualReport() {
    Procedure proc(QStringLiteral("f3D.VisualReport"));
    proc.run([&] {
        proc.at(1000);
        if (!cn3D)
            throw AppError(QStringLiteral("Object variable or With block variable not set"));
        LoadPlanReport::Settings settings;
        settings.dataFolder = bMain::sPathDati;
        settings.printsFolder = bMain::sPathStampe;
        settings.connectionString = cn3D->ConnectionString();
        settings.tipoVisualizzazione = TipoVisualizzazione;
        settings.loadFromWidth = m_draw->LoadFromWidth();
        proc.at(1005);
        yield();
        prgStampa3D->setFormat(QStringLiteral("Caricamento stampa... 1"));
        proc.at(1010);
        LoadPlanReport report;
        ReportDocument document = report.build(settings);

        proc.at(1015);
        fReport preview(this);
        preview.PRT->setDocument(std::move(document));

        proc.at(1020);
        if (!report.failedSteps().isEmpty())
            printMessage(QStringLiteral("Il dettaglio di alcuni step non si è potuto leggere."),
                         QStringLiteral("Questi step sono stampati senza l'elenco dei colli:\n") +
                             nameList(report.failedSteps()));
        const QStringList missing = report.missingPictures();
        if (!missing.isEmpty() || !m_failedPictures.isEmpty()) {
            QString content = QStringLiteral("Il loro spazio resta vuoto.");
            if (!missing.isEmpty())
                content += QStringLiteral("\n\n") + nameList(missing);
            if (!m_failedPictures.isEmpty())
                content += QStringLiteral("\n\n") + nameList(m_failedPictures);
            printMessage(QStringLiteral("Alcune immagini mancano nella stampa."), content);
        }

        proc.at(1025);
        preview.exec();
        yield();
        prgStampa3D->setFormat(QStringLiteral("Caricamento stampa... 2"));
    });
}

void f3D::setPrinting(bool printing) {
    m_printing = printing;
    pic3DToolbar->setEnabled(!printing);
    lst3Dpallet->setEnabled(!printing);
}

void f3D::printMessage(const QString& mainText, const QString& content) {
    if (!bMain::oFunction)
        return;
    TaskDialog dialog;
    bMain::oFunction->ShowMessage(this, &dialog, QStringLiteral("Stampa 3D"), mainText, content, 3,
                                  1);
}
