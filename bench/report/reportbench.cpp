// Load-plan print benchmark: a plan of 10 containers, 8 loading steps each
// with 3 kinds of box (4 boxes a step). Prints the time of the snapshot
// series (5 views and 8 step pictures per container, drawn at the largest
// 5:3 size of the screen, as the print does), and of laying out and writing
// the PDF report, per page.
#include "platform/jet/connection.h"
#include "render3d/citems.h"
#include "render3d/draw3d.h"
#include "support/datafolder.h"
#include "viewer3d/loadplanreport.h"
#include "viewer3d/snapshotnames.h"
#include "viewer3d/snapshotseries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QScreen>

#include <cstdio>

namespace {

// The plan's size rests on these three: 10 containers of 8 steps with 4 boxes each, so 32 boxes a
// container and 320 in all.
constexpr int kContainers = 10;
constexpr int kSteps = 8;
constexpr int kBoxesPerStep = 4;

// Writes one MG07_OPTIM_CONT row for each container and its 32 MG04_OPTIMIZED rows through the
// same connection the report later reads.
void fillPlan(jet::Connection& cn) {
    for (int c = 1; c <= kContainers; ++c) {
        cn.Execute(QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, "
                                  "MG07_CONTNUM, MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, "
                                  "MG07_HIEGHT, MG07_LATOCARICO, MG07_LATOINIZIO, MG07_COSTO, "
                                  "MG07_PERCUSO, MG07_PESOUTILIZZATO, MG07_METRICUBI) VALUES (%1, "
                                  "'Container %1', 1, %1, 12000, 2350, 2390, %2, 0, 1500, 80, "
                                  "15000, 50)")
                       .arg(c)
                       .arg(c % 2));
        // The order restarts for each container, so MG04_ORDER runs from 1 to 32 inside every one.
        int order = 0;
        for (int s = 1; s <= kSteps; ++s) {
            // b % 3 over four boxes gives ART-0, ART-1, ART-2, ART-0: three kinds in each step,
            // with destination and customer following the same index.
            for (int b = 0; b < kBoxesPerStep; ++b)
                cn.Execute(QStringLiteral(
                               "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, "
                               "MG04_BOXCOLOR, MG04_CONTID_MG01, MG04_CONTNAME, MG04_CONTNUM, "
                               "MG04_CONTCOUNT, MG04_STEPVIEWY, MG04_STEPVIEWX, MG04_ORIGLENGTH, "
                               "MG04_ORIGWIDTH, MG04_ORIGHEIGHT, MG04_DESTIN, MG04_CLI_RAGSOC) "
                               "VALUES (%1, 'ART-%2', 4227327, %3, 'Container %3', 1, %3, %4, %4, "
                               "1200, 800, 1000, 'D%2', 'Cliente %2')")
                               .arg(++order)
                               .arg(b % 3)
                               .arg(c)
                               .arg(s));
        }
    }
}

// Returns the seconds for the whole series, including clearing, adding the boxes and loading
// textures for each container, not only taking the pictures.
double snapshotSeries(const QString& prints) {
    Draw3D draw;
    draw.InitProperties();
    draw.resize(SnapshotSeries::surfaceSize(QGuiApplication::primaryScreen()->size()));
    std::printf("drawing surface: %d x %d\n", draw.width(), draw.height());
    QElapsedTimer timer;
    timer.start();
    for (int c = 1; c <= kContainers; ++c) {
        // Clearing first keeps each container's 32 boxes from piling onto the previous
        // container's.
        draw.Items()->Clear();
        draw.setContainerL(12000);
        draw.setContainerW(2350);
        draw.setContainerH(2390);
        // Even-numbered containers load from the width; the same flag goes to takeContainer below.
        draw.setLoadFromWidth(c % 2 == 0);
        QList<QVariant> steps;
        // Box i belongs to step i / 4 + 1 and alternates between x 0 and 1200; for example i = 5
        // gives step 2, x 1200 and y (5 / 2) * 820 = 1640.
        for (int i = 0; i < kSteps * kBoxesPerStep; ++i) {
            // One step number per box, in the order the boxes are added, for takeContainer to
            // picture the load step by step.
            steps << i / kBoxesPerStep + 1;
            draw.Items()->Add(QStringLiteral("k%1").arg(i), i + 1, i + 1, (i % 2) * 1200,
                              (i / 2) * 820, 0, 1150, 800, 1000, 60, 120, 200, 2,
                              QStringLiteral("ART-%1").arg(i % 3), QString::number(i % 3 + 1),
                              i / kBoxesPerStep + 1, i / kBoxesPerStep + 1);
        }
        // Textures are loaded once all of the container's boxes are in place, before any picture
        // is taken.
        draw.LoadAllTextures();
        // Passes c, 1 and c, the same values fillPlan wrote as the container's MG07_CONTID_MG01,
        // MG07_CONTNUM and MG07_CONTCOUNT.
        SnapshotSeries::takeContainer(draw, prints, SnapshotNames::prefix(c, 1, c), steps,
                                      c % 2 == 0, false);
    }
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    // Everything the bench writes goes into this folder; if it cannot be made, the bench stops
    // with its error and exit code 1.
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.error()));
        return 1;
    }
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                       folder.file(QStringLiteral("BrimloData3D.mdb")) + QLatin1Char(';');
    jet::Connection cn(cs);
    fillPlan(cn);
    // A plain 300 x 120 picture of one colour, saved in the data folder before the report is
    // built.
    QImage logo(300, 120, QImage::Format_RGB32);
    logo.fill(QColor(30, 80, 160));
    logo.save(folder.file(QStringLiteral("_LOGO_AZIENDA.bmp")));

    // The snapshot series writes into this folder, and the report's settings point to the same
    // one.
    const QString prints = folder.file(QStringLiteral("Stampe/"));
    const double series = snapshotSeries(prints);
    // With the constants above: 10 x (5 + 8) = 130 pictures.
    std::printf("snapshot series: %d containers x (5 views + %d steps) = %d pictures in %.2f s "
                "(%.3f s per picture)\n",
                kContainers, kSteps, kContainers * (5 + kSteps), series,
                series / (kContainers * (5 + kSteps)));

    LoadPlanReport report;
    LoadPlanReport::Settings settings;
    settings.dataFolder = folder.path();
    settings.printsFolder = prints;
    settings.connectionString = cs;
    settings.tipoVisualizzazione = 1;
    QElapsedTimer timer;
    timer.start();
    const ReportDocument doc = report.build(settings);
    const double layout = timer.elapsed() / 1000.0;
    // Restarting the timer keeps the PDF time apart from the layout time.
    timer.restart();
    const bool written = doc.writePdf(folder.file(QStringLiteral("bench.pdf")));
    const double pdf = timer.elapsed() / 1000.0;
    const int pages = doc.pageCount();
    // qMax keeps an empty report from dividing by zero; for example, 40 pages in 4 s of layout and
    // PDF give 0.100 s per page.
    std::printf("report: %d pages; layout %.2f s, PDF %.2f s; %.3f s per page (goal < 0.5)%s\n",
                pages, layout, pdf, (layout + pdf) / qMax(1, pages),
                written ? "" : " [PDF NOT WRITTEN]");
    std::printf("missing pictures: %d, failed steps: %d\n", int(report.missingPictures().size()),
                int(report.failedSteps().size()));
    return 0;
}
