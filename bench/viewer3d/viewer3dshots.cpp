// Screenshots of the viewer on a 40-foot container packed by the packing
// engine's own algorithm: the whole window at the first, a middle and the
// last loading step, saved as PNG files into the folder given as argument;
// then the print button: the preview window's screenshot and the load-plan
// report saved from it as PDF into the same folder.
//
// Run under an X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" viewer3d_shots <folder> [side] [restored]
// side: 0 loaded through the end from the left (default), 1 through the end
// from the right, 2 through the long side. With "restored" the viewer opens
// at its restored default place and size instead, and the one shot taken is
// the whole screen, "viewer-restored.png", to show what of the window fits.
#include "core/loadplanner.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/report/reportpreview.h"
#include "render3d/draw3d.h"
#include "services/cfunction.h"
#include "services/fakehost.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "support/datafolder.h"
#include "viewer3d/f3d.h"
#include "viewer3d/freport.h"
#include "viewer3d/transfer3d.h"
#include "workresult.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

QString connectionTo(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}

// Builds a request for one 40' HC container (quantity 1) and five box types: 12 + 8 + 60 + 16 + 90
// = 186 boxes in all, with sizes in the container's units.
brimloload::LoadRequest request(int side) {
    brimloload::LoadRequest r;
    brimloload::ContainerType c;
    c.id = 1;
    c.name = "40' HC";
    c.width = 2352;
    c.length = 12032;
    c.height = 2393;
    c.quantity = 1;
    // Only 2 (long side) and 1 (end from the right) are matched; any other value, including the 0
    // that atoi gives for a non-number, loads through the end from the left.
    c.side = side == 2   ? brimloload::LoadSide::SideFromFront
             : side == 1 ? brimloload::LoadSide::EndFromRight
                         : brimloload::LoadSide::EndFromLeft;
    r.containers.push_back(c);
    const struct {
        const char* name;
        int w, l, h, qty, colour, dest;
        bool upright;
    } types[] = {
        {"EUR-1100", 800, 1200, 1100, 12, 0x3C3CC8, 2, true},
        {"IND-0950", 1000, 1200, 950, 8, 0xC88C3C, 1, true},
        {"CRT-600", 600, 400, 500, 60, 0x3CBEE6, 1, false},
        {"DRM-200", 590, 590, 880, 16, 0x5AAA5A, 0, true},
        {"BOX-330", 400, 300, 330, 90, 0xC86EAA, 0, false},
    };
    // Ids run from 1 in table order; main finds a placement's type by `req.boxes[p.boxType]`, an
    // index into this vector, not by id.
    int id = 1;
    for (const auto& t : types) {
        brimloload::BoxType b;
        b.id = id++;
        b.name = t.name;
        b.width = t.w;
        b.length = t.l;
        b.height = t.h;
        b.quantity = t.qty;
        b.color = t.colour;
        b.dest = t.dest;
        // Upright types keep kUpright; the others take Turns(63).
        b.turns = t.upright ? brimloload::kUpright : brimloload::Turns(63);
        // Every box weighs 100, which is why main sets the container weight to 100 times the box
        // count.
        b.weight = 100;
        r.boxes.push_back(b);
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    // Without an output folder nothing is set up and the exit code is 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer3d_shots <folder> [side]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int side = argc > 2 ? std::atoi(argv[2]) : 0;
    // "restored" counts only as the third argument, so a side must be given before it.
    const bool restored = argc > 3 && QByteArray(argv[3]) == "restored";
    QDir().mkpath(out);
    QTemporaryDir config;
    // Settings written during the run go to a temporary folder and are removed with it.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TempDataFolder folder;
    bMain::sPathDati = folder.path();
    bMain::sDb3D = folder.file(QStringLiteral("BrimloData3D.mdb"));
    bMain::sDbTemp = folder.file(QStringLiteral("BrimloDataTemp.mdb"));
    bMain::sPathStampe = folder.file(QStringLiteral("Stampe/"));
    bMain::oFunction = std::make_shared<cFunction>();
    bMain::oRegistry = std::make_shared<cRegistry>();

    const brimloload::LoadRequest req = request(side);
    brimloload::PlannerLimits limits;
    // Bounds the planner's search to three seconds.
    limits.searchSeconds = 3;
    const brimloload::LoadPlan plan = brimloload::planLoad(req, limits);
    std::vector<WorkResult::Container> containers;
    std::vector<WorkResult::Box> boxes;
    // Only boxes of the first container are kept; the result written has just that container,
    // which Box::container's default 0 points at.
    for (const brimloload::Placement& p : plan.placements) {
        if (p.containerOrder != 1)
            continue;
        const brimloload::BoxType& t = req.boxes[std::size_t(p.boxType)];
        WorkResult::Box b;
        // The planner's coordinates and sizes are truncated to whole units.
        b.x = int(p.x);
        b.y = int(p.y);
        b.z = int(p.z);
        b.width = int(p.width);
        b.height = int(p.height);
        b.length = int(p.length);
        b.typeId = int(t.id);
        b.code = QString::fromStdString(t.name);
        b.colour = int(t.color);
        b.destination = QStringLiteral("D%1").arg(t.dest);
        const char* customers[] = {"Rossi Srl", "Bianchi Spa", "Verdi & C."};
        // The customer follows the destination modulo 3, so destinations 0, 1 and 2 each get their
        // own.
        b.customer = QLatin1String(customers[t.dest % 3]);
        // The type's own sizes, before any turn, so a turned box still reports its type's sizes.
        b.origLength = int(t.length);
        b.origWidth = int(t.width);
        b.origHeight = int(t.height);
        boxes.push_back(b);
    }
    WorkResult::Container c;
    c.name = QStringLiteral("40' HC");
    c.length = 12032;
    c.width = 2352;
    c.height = 2393;
    // Loading through the long side only for side 2, starting from the right only for side 1; both
    // match the field rules in WorkResult::Container.
    c.loadingSide = side == 2 ? 1 : 0;
    c.startSide = side == 1 ? 1 : 0;
    c.cost = 1850;
    double volume = 0;
    for (const auto& b : boxes)
        volume += double(b.width) * b.height * b.length;
    // Loaded volume over the container's: one 800 x 1200 x 1100 box is 1.056e9 of 6.772e10, about
    // 1.56 %, and 1.056 cubic metres once divided by 1e9.
    c.usedPercent = 100 * volume / (12032.0 * 2352 * 2393);
    c.cubicMetres = volume / 1e9;
    c.weight = 100.0 * double(boxes.size());
    containers.push_back(c);
    auto cnTemp = std::make_shared<jet::Connection>(connectionTo(bMain::sDbTemp));
    // Empties the work tables and writes the container and its boxes in one transaction.
    WorkResult::write(*cnTemp, containers, boxes);
    std::printf("%zu boxes placed in the first container\n", boxes.size());

    f3D viewer;
    viewer.TipoVisualizzazione = 0;
    jet::Recordset optim, optimCont;
    // Whole-table recordsets over the rows just written; the copy below takes them as its sources.
    optim.Open(QStringLiteral("MG04_OPTIMIZED"), *cnTemp);
    optimCont.Open(QStringLiteral("MG07_OPTIM_CONT"), *cnTemp);
    Transfer3D::Sources sources;
    sources.cnTemp = cnTemp;
    sources.rstOptim = &optim;
    sources.rstOptimCont = &optimCont;
    sources.db3D = bMain::sDb3D;
    // The main window as the file work of the copy sees it.
    FakeHost host;
    // Copies the work result into the 3D database with the viewer as host; if that fails no shot
    // is taken and the exit code is 1.
    if (!Transfer3D::run(viewer, 0, sources, host))
        return 1;
    viewer.Draw3D1()->setBackColor(8421504);
    viewer.setWindowState(Qt::WindowNoState);
    // A fixed place and size make shots from different runs comparable; in restored mode the
    // viewer keeps its own default geometry.
    if (!restored)
        viewer.setGeometry(20, 20, 1600, 900);
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer))
        std::fprintf(stderr, "the viewer window was not shown\n");
    // Loads the first container into the shown viewer.
    viewer.RefreshContainer3D();
    if (restored) {
        // Lets pending paints finish; the grab is of the whole screen, so any part of the window
        // off screen is visible as missing.
        QTest::qWait(200);
        const QString file = out + QStringLiteral("/viewer-restored.png");
        viewer.screen()->grabWindow(0).save(file);
        std::printf("window %d x %d at %d, %d: %s\n", viewer.width(), viewer.height(), viewer.x(),
                    viewer.y(), qPrintable(file));
        viewer.close();
        bMain::oFunction.reset();
        bMain::oRegistry.reset();
        return 0;
    }

    // Every step once, to know how many there are, then the three shots.
    int steps = 0;
    // Counts the presses needed for PosCurr to reach the number of loads.
    while (viewer.PosCurr < viewer.Draw3D1()->Items()->Count()) {
        viewer.cmdStepViewNext->click();
        ++steps;
    }
    // For 9 steps the shots are at 1, 5 and 9; for 10 at 1, 5 and 10.
    const int shots[] = {1, (steps + 1) / 2, steps};
    const char* names[] = {"first", "middle", "last"};
    for (int i = 0; i < 3; ++i) {
        // Each shot is reached from the start with exactly shots[i] presses.
        viewer.cmd3dBoxInizio->click();
        for (int s = 0; s < shots[i]; ++s)
            viewer.cmdStepViewNext->click();
        // Gives the view time to repaint before the grab.
        QTest::qWait(50);
        const QString file =
            out + QStringLiteral("/viewer-side%1-%2.png").arg(side).arg(QLatin1String(names[i]));
        viewer.grab().save(file);
        std::printf("step %d of %d (load %d): %s\n", shots[i], steps, int(viewer.PosCurr),
                    qPrintable(file));
    }

    // The company logo the report prints on every container.
    QImage logo(360, 140, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(31, 78, 140));
        p.drawRoundedRect(QRect(10, 20, 100, 100), 18, 18);
        p.setPen(QColor(31, 78, 140));
        QFont font(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
        p.setFont(font);
        p.drawText(QRect(125, 20, 230, 100), Qt::AlignVCenter, QStringLiteral("Trasporti"));
    }
    // The file name is joined to sPathDati as it stands, with no separator added.
    logo.save(bMain::sPathDati + QStringLiteral("_LOGO_AZIENDA.bmp"));
    // Every message box is printed and answered with OK, so none waits for a user.
    TaskDialog::setAnswerer([](const TaskDialog::Message& m) {
        std::printf("message: %s | %s\n", qPrintable(m.mainInstruction), qPrintable(m.content));
        return int(TaskDialog::OkButton);
    });
    const QString pdf = out + QStringLiteral("/plan-side%1.pdf").arg(side);
    // Any file dialog the print raises is answered with the PDF path in the output folder.
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return pdf; });
    QTimer poll;
    poll.setInterval(50);
    // Started before the print button is clicked so it can fire while the print runs; it looks for
    // a visible preview window.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (fReport* preview : viewer.findChildren<fReport*>()) {
            if (!preview->isVisible())
                continue;
            // Stopped first, since the qWait below processes events and could let this handler run
            // again for the same preview.
            poll.stop();
            preview->resize(1100, 850);
            QTest::qWait(200);
            preview->grab().save(out + QStringLiteral("/report-side%1-preview.png").arg(side));
            // Saves the report as PDF and closes the preview.
            preview->PRT->saveAsPdf();
            preview->close();
        }
    });
    poll.start();
    // The viewer while the pictures are taken: the first grab after the
    // series has begun.
    QTimer during;
    during.setInterval(300);
    QObject::connect(&during, &QTimer::timeout, [&] {
        // Waits until the viewer reports a print in progress, then takes one shot and stops.
        if (!viewer.isPrinting())
            return;
        during.stop();
        viewer.grab().save(out + QStringLiteral("/viewer-side%1-printing.png").arg(side));
    });
    during.start();
    // Drives the whole print; the two timers above do the shots and the saving meanwhile.
    viewer.cmdStampa->click();
    std::printf("report: %s\n", qPrintable(pdf));
    viewer.grab().save(out + QStringLiteral("/viewer-side%1-after-print.png").arg(side));

    viewer.close();
    // The shared services are released while the QApplication still exists.
    bMain::oFunction.reset();
    bMain::oRegistry.reset();
    return 0;
}
