/*
 * Measures the company map and the close after it by running this same bench as two child
 * processes, one after the other, and reading what they print. measure starts the bare web view's
 * process and then the program's process, waits for each, and notes its own wall clock when each
 * ended. Each child prints its figures as lines of "key value" under fixed keys (root, loaded,
 * still, resident, end or esci, close, loop), which valueOf finds again. The parent subtracts a
 * child's printed stamps from its own end time to tell how long that process took to end. The
 * program's child leaves its installation on disk and prints its root, which the parent removes
 * once the child has gone.
 */
#include "companymapclose.h"

#include "../freshinstallation.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"
#include "platform/web/webaddresses.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace CompanyMapClose {

namespace {

// The wall clock in milliseconds, the same for this process and its
// children.
qint64 now() {
    // The end, esci and loop stamps printed by the children come from here, and measure subtracts
    // them from Child::endedAt.
    return QDateTime::currentMSecsSinceEpoch();
}

// Until `view` has loaded its page (or a minute has gone).
bool waitLoaded(QWebEngineView* view, bool* loaded) {
    // The flag lives in the caller and is polled by qWaitFor, which keeps the event loop turning.
    // The handler ignores loadFinished's success flag, so the refused port's error page also
    // counts as loaded. The result is false only when a minute passes without any finished load.
    QObject::connect(view, &QWebEngineView::loadFinished, [loaded] { *loaded = true; });
    return QTest::qWaitFor([loaded] { return *loaded; }, 60000);
}

// What measure learns of one child: its non-empty stdout lines, the parent's wall clock when it
// ended, and whether it exited normally with code 0. All three stay at their defaults when the
// child never started.
struct Child {
    QStringList lines;
    qint64 endedAt = 0;
    bool ok = false;
};

Child runChild(const QString& program, const QStringList& arguments) {
    Child child;
    QProcess process;
    // Only stdout is captured and parsed; the child's stderr goes straight through to the bench's
    // own.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(program));
        return child;
    }
    // A wait of -1 has no time limit.
    process.waitForFinished(-1);
    // Taken right after the wait returns, so endedAt minus the child's last printed stamp is how
    // long its process took to end after that stamp.
    child.endedAt = now();
    child.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Read only after the exit; empty pieces, such as the one after the final newline, are
    // dropped.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            child.lines << QString::fromUtf8(line);
    return child;
}

// The value after `key` on the child's line that starts with it.
QString valueOf(const Child& child, const QString& key) {
    // The first line whose first word is key wins: for "still" the line "still 312" gives "312",
    // while "stillness 5" does not match. A missing key gives an empty string, which measure's
    // figures read as 0.
    for (const QString& line : child.lines)
        if (line.startsWith(key + u' '))
            return line.mid(key.size() + 1);
    return {};
}

} // namespace

QString mapSite() {
    return QStringLiteral("http://127.0.0.1:1");
}

int bareWebView() {
    // QtWebEngine's sandbox does not run under root, so it is turned off there unless the
    // environment already decides.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(1400, 900);
    window.show();
    // The window is shown and given 300 ms before timing starts, so its own first paint is not
    // counted in still or loaded.
    QTest::qWait(300);
    CommandStill still;
    still.start();
    QElapsedTimer clock;
    clock.start();
    auto* view = new QWebEngineView(&window);
    layout->addWidget(view);
    view->load(QUrl(mapSite() + QStringLiteral("/maps/mappa-azienda.php")));
    bool loaded = false;
    const bool done = waitLoaded(view, &loaded);
    std::printf("loaded %.0f\n", double(clock.elapsed()));
    std::printf("still %.0f\n", still.next());
    std::printf("resident %.0f\n", statusMb("VmRSS:"));
    // Half a second before the end stamp, as the program's child waits before its esci stamp, so
    // both process ends are measured from a like moment.
    QTest::qWait(500);
    std::printf("end %lld\n", static_cast<long long>(now()));
    std::fflush(stdout);
    // A page that never finished loading gives exit code 1, which measure reports as the bare
    // view's process not ending well.
    return done ? 0 : 1;
}

int programWindow(long rows, const std::function<bool(const QString&, long)>& fill) {
    // Left to the parent to remove: removing a million rows' files here
    // would be counted in the process's end.
    auto* installation = new FreshInstallation;
    // Printed and flushed before anything can fail, so the parent can remove the folder even when
    // this child returns early.
    std::printf("root %s\n", qPrintable(installation->path(QString())));
    std::fflush(stdout);
    if (!installation->installed() ||
        !fill(installation->dataFolder() + QStringLiteral("BrimloData.mdb"), rows))
        return 1;
    // Set before the window starts, so the program's map address goes to the refusing local port.
    web::setRouteBase(mapSite());
    fMain* window = FreshInstallation::start();
    if (!window)
        return 1;
    // The company record gets coordinates and is stored before the map is asked for.
    jet::Recordset& company = *window->rstAziende;
    company.Fields(QStringLiteral("AN05_LAT")).setValue(41.5);
    company.Fields(QStringLiteral("AN05_LNG")).setValue(12.5);
    company.Update();
    bool right = true;
    // Posted with a zero delay so these steps run once exec below has started the loop; the
    // captured references stay alive because exec does not return until the close.
    QTimer::singleShot(0, [&] {
        // Every panel's rows read, as a planner's day leaves them.
        for (const auto& [key, grid] : {std::pair{"ID_CLIENTI", window->gridClienti},
                                        std::pair{"ID_DESTINAZIONI", window->gridProvince},
                                        std::pair{"ID_PALLET", window->gridPallet}}) {
            execute(*window, key);
            // Each panel counts as read when its grid no longer says rows are being read and shows
            // exactly rows rows, waiting at most ten minutes. expect comes before && right, so a
            // failed panel still lets later checks run.
            right = expect(QTest::qWaitFor(
                               [&] {
                                   return !grid->saysRowsAreBeingRead() &&
                                          grid->rowCountShown() == rows;
                               },
                               600000),
                           "a panel shows its rows") &&
                    right;
        }
        execute(*window, "ID_COMPANY");
        QTest::qWait(500);
        CommandStill still;
        still.start();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(window->cmdDestRefreshMap, Qt::LeftButton);
        // Looked up after the click, inside the company card's web widget; a null view fails the
        // check without waiting.
        auto* view = window->webAzienda->findChild<QWebEngineView*>();
        bool loaded = false;
        right =
            expect(view != nullptr && waitLoaded(view, &loaded), "the map page loaded") && right;
        std::printf("loaded %.0f\n", double(clock.elapsed()));
        std::printf("still %.0f\n", still.next());
        std::printf("resident %.0f\n", statusMb("VmRSS:"));
        QTest::qWait(500);
        // measure subtracts this stamp from the loop stamp and from its own end time for the
        // child.
        std::printf("esci %lld\n", static_cast<long long>(now()));
        std::fflush(stdout);
        // Restarted so the close figure covers only Esci.
        still.start();
        execute(*window, "ID_ESCI");
        std::printf("close %.0f\n", still.next());
        std::fflush(stdout);
    });
    // As the program's own start: the loop runs until the close ends it,
    // and the process ends as the program's does.
    const int code = QApplication::exec();
    // exec returns only after Esci has ended the loop.
    std::printf("loop %lld\n", static_cast<long long>(now()));
    std::fflush(stdout);
    // A failed check gives exit code 1 even when the loop ended with 0.
    return right ? code : 1;
}

bool measure(const QString& program, long rows) {
    // The children run one after the other, never together, so neither takes CPU from the other's
    // figures.
    const Child bare = runChild(program, {QStringLiteral("--bare-web")});
    const Child window = runChild(program, {QString::number(rows), QStringLiteral("--map-child")});
    const QString root = valueOf(window, QStringLiteral("root"));
    // Removed only after the child has ended, so the removal is not counted in its end; nothing is
    // removed when root was never printed.
    if (!root.isEmpty())
        QDir(root).removeRecursively();
    const auto figure = [](const Child& child, const char* key) {
        return valueOf(child, QString::fromLatin1(key)).toDouble();
    };
    std::printf("company map, %ld pallets, customers and destinations (load average %s):\n", rows,
                qPrintable(loadAverage()));
    // The bare process's end is measured from its end stamp, taken 500 ms after the load.
    std::printf("  a bare web view made and loaded, small process: still %6.0f ms, loaded after "
                "%6.0f ms, resident %5.0f MB; its process ended %6.0f ms after the page\n",
                figure(bare, "still"), figure(bare, "loaded"), figure(bare, "resident"),
                double(bare.endedAt) - figure(bare, "end"));
    std::printf("  \"Aggiorna mappa\" of the company card:      still %6.0f ms, loaded after "
                "%6.0f ms, resident %5.0f MB (goal: at most 500 ms beyond the bare view's)\n",
                figure(window, "still"), figure(window, "loaded"), figure(window, "resident"));
    // loop minus esci is how long the message loop took to end after Esci; endedAt minus esci adds
    // the process's exit.
    std::printf("  \"Esci\" after it: still %6.0f ms (goal: at most 1000); its message loop ended "
                "%6.0f ms and the process %6.0f ms after \"Esci\"\n",
                figure(window, "close"), figure(window, "loop") - figure(window, "esci"),
                double(window.endedAt) - figure(window, "esci"));
    // When the bare process failed, the program's check is neither made nor reported.
    return expect(bare.ok, "the bare view's process ended well") &&
           expect(window.ok, "the program's process ended well");
}

} // namespace CompanyMapClose
