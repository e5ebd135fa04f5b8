// The pieces calculator on a fresh data folder with the program's engine:
// how long one computation takes from the click to the drawn count, for
// articles of which 1,920, 3,600 and all 9,999 offered fit on a 1200 x 800
// pallet space 1500 high (with the engine's and the colours' share), and how
// fast the preview redraws those pieces: stepping through them one by one,
// stepping at the end of the load, and turning the whole load.
//
// Run under Xvfb from the build's bin folder (the engine lies beside it):
//   xvfb-run -a -s "-screen 0 1600x1000x24" ./calculator_bench [--screenshot out.png]
// With --screenshot it computes one article, saves the window with its
// pallet, then the same after stepping back to piece 10 (out-step.png), then
// an article larger than the pallet (out-nofit.png).
#include "calculator/fcalcolapezzi.h"
#include "installer.h"
#include "optimisation/coptimize.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "render3d/draw3d.h"
#include "services/cfunction.h"
#include "services/servicehost.h"
#include "startup/bmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// The main window as the calculator sees it: the default-colour cursor.
class BenchHost : public ServiceHost {
public:
    QWidget* mainWindow() override { return &window; }
    TaskDialog* taskDialog() override { return &tsk; }
    std::optional<QString> askFile(const FileRequest&) override { return std::nullopt; }
    void InizialieRecordset() override {}
    void InizialieRecordsetOptim() override {}
    void readRecordsetRowsAhead(FileWork&) override {}
    void showContainersPanel() override {}
    jet::Recordset* containersRecordset() override { return nullptr; }
    jet::Recordset* boxesRecordset() override { return nullptr; }
    qint16 colorCurrPos() override { return pos; }
    qint32 colorCurrVal() override { return val; }
    void setColorCurrPos(qint16 p) override { pos = p; }
    void setColorCurrVal(qint32 v) override { val = v; }
    void holdForFileWork(bool) override {}
    void showFileWorkProgress(int) override {}

    QWidget window;
    TaskDialog tsk;
    qint16 pos = 10;
    qint32 val = 10526975;
};

void fill(fCalcolaPezzi* w, const char* lung, const char* larg, const char* alt,
          const char* altPallet, const char* base) {
    w->txtCodArt->setText(QStringLiteral("BENCH"));
    w->txtLungArt->setText(QString::fromLatin1(lung));
    w->txtLargArt->setText(QString::fromLatin1(larg));
    w->txtAltArt->setText(QString::fromLatin1(alt));
    w->txtCodPallet->setText(QStringLiteral("EPAL"));
    w->txtLungPallet->setText(QStringLiteral("1200"));
    w->txtLargPallet->setText(QStringLiteral("800"));
    w->txtAltPallet->setText(QString::fromLatin1(altPallet));
    w->txtSpessPallet->setText(QString::fromLatin1(base));
    w->Initialize3D();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time per frame of the last measure: the drawing thread's own, and the
// rasteriser's threads'. On a machine shared with other work the wall clock
// mostly measures the sharing; these bound the frame rate of an idle one.
double g_drawingCpuMs = 0;
double g_rasterCpuMs = 0;

// Frames per second of one-second windows: the median of five.
template <class Frame> double framesPerSecond(Frame&& frame) {
    std::vector<double> fps;
    const double thread0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    int total = 0;
    for (int window = 0; window < 5; ++window) {
        QElapsedTimer timer;
        timer.start();
        int frames = 0;
        while (timer.elapsed() < 1000 || frames < 3) {
            frame();
            ++frames;
        }
        fps.push_back(frames * 1e9 / double(timer.nsecsElapsed()));
        total += frames;
    }
    const double thread = cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0;
    g_drawingCpuMs = thread / total;
    g_rasterCpuMs = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0 - thread) / total;
    return median(fps);
}

int screenshot(fCalcolaPezzi* w, const QString& file) {
    fill(w, "400", "300", "200", "1000", "150");
    w->show();
    QApplication::processEvents();
    w->cmdCalcola_Click();
    QApplication::processEvents();
    if (!w->grab().save(file))
        return 1;
    w->cmdInizio_Click();
    for (int i = 1; i < 10; ++i)
        w->cmdAvanti_Click();
    QApplication::processEvents();
    QString stepFile = file;
    stepFile.insert(stepFile.lastIndexOf(QLatin1Char('.')), QStringLiteral("-step"));
    if (!w->grab().save(stepFile))
        return 1;
    std::printf("%s and %s: %s pieces\n", qPrintable(file), qPrintable(stepFile),
                qPrintable(w->lblPezziPerPallet->text()));
    fill(w, "1300", "900", "200", "1000", "150");
    w->cmdCalcola_Click();
    QApplication::processEvents();
    QString noFitFile = file;
    noFitFile.insert(noFitFile.lastIndexOf(QLatin1Char('.')), QStringLiteral("-nofit"));
    return w->grab().save(noFitFile) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (!dir.isValid() || !Installation::installDataFolder(dir.path(), &error)) {
        std::fprintf(stderr, "cannot lay out a data folder: %s\n", qPrintable(error));
        return 1;
    }
    bMain::sPathDati = dir.path() + QLatin1Char('/');
    bMain::sDbBoxData = bMain::sPathDati + QStringLiteral("BoxData.mdb");
    bMain::oFunction = std::make_shared<cFunction>();
    bMain::cnLocale = std::make_shared<jet::Connection>(
        bMain::oFunction->GetStringConnection(bMain::sPathDati + QStringLiteral("BrimloData.mdb")));
    BenchHost host;
    ServiceHost::install(&host);
    fCalcolaPezzi* w = fCalcolaPezzi::Instance();
    w->OptimizeServices.accessTag = [] {
        return cOptimize::builtInAccessTag();
    };

    if (argc == 3 && QString::fromLatin1(argv[1]) == QLatin1String("--screenshot")) {
        const int rc = screenshot(w, QString::fromLocal8Bit(argv[2]));
        fCalcolaPezzi::Release();
        return rc;
    }

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("Pieces calculator, 1200 x 800 pallet space 1500 high, 9999 pieces offered "
                "(load average %.1f)\n",
                load[0]);
    // "calls s": what one GetNextColor call per piece would cost, for the
    // colours the window hands out in one go. "last": stepping at the end of
    // the load, with the CPU milliseconds per frame of its drawing thread
    // and of the rasteriser's threads.
    std::printf("%-12s %7s %10s %9s %8s %9s %9s %8s %8s %9s\n", "article", "pieces", "compute s",
                "engine s", "calls s", "step fps", "last fps", "draw ms", "raster", "turn fps");
    w->show();
    struct Article {
        const char* lung;
        const char* larg;
        const char* alt;
    };
    for (const Article& a :
         {Article{"100", "100", "75"}, Article{"100", "80", "50"}, Article{"50", "40", "30"}}) {
        fill(w, a.lung, a.larg, a.alt, "1500", "0");
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        w->cmdCalcola_Click();
        const double seconds = timer.nsecsElapsed() / 1e9;
        const int pieces = int(w->nTotPezzi);

        // The parts of it: the engine alone on the same exchange rows, and
        // handing out one default colour per piece.
        timer.restart();
        {
            cOptimize engine(w->OptimizeServices);
            engine.OttimizzaPallet();
        }
        const double engineSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        for (int i = 0; i < pieces; ++i)
            bMain::oFunction->GetNextColor(host.colorCurrPos(), host.colorCurrVal());
        const double colourSeconds = timer.nsecsElapsed() / 1e9;

        // Replay: one frame per step, from the first piece to the last and over.
        w->cmdInizio_Click();
        const double stepFps = framesPerSecond([&] {
            if (w->nPosPezzo >= w->nTotPezzi)
                w->cmdInizio_Click();
            else
                w->cmdAvanti_Click();
            w->Draw3D1->picDraw()->repaint();
        });
        // Stepping at the end of the load: every frame draws all pieces but one.
        w->cmdFine_Click();
        bool back = true;
        const double lastFps = framesPerSecond([&] {
            if (back)
                w->cmdIndietro_Click();
            else
                w->cmdAvanti_Click();
            back = !back;
            w->Draw3D1->picDraw()->repaint();
        });
        const double drawMs = g_drawingCpuMs, rasterMs = g_rasterCpuMs;
        w->cmdFine_Click();
        const double turnFps = framesPerSecond([&] {
            w->Draw3D1->xRotation += 0.5f;
            w->Draw3D1->DrawAll();
            w->Draw3D1->picDraw()->repaint();
        });
        std::printf("%-12s %7d %10.3f %9.3f %8.3f %9.1f %9.1f %8.2f %8.2f %9.1f\n",
                    qPrintable(QStringLiteral("%1x%2x%3").arg(a.lung, a.larg, a.alt)), pieces,
                    seconds, engineSeconds, colourSeconds, stepFps, lastFps, drawMs, rasterMs,
                    turnFps);
        std::fflush(stdout);
    }
    fCalcolaPezzi::Release();
    ServiceHost::install(nullptr);
    return 0;
}
