// The viewer's opening on a plan of a million boxes.
#include "largeplanopening.h"

#include "../benchsql.h"
#include "../windowwatch.h"
#include "platform/jet/sqlfunctions.h"
#include "render3d/draw3d.h"
#include "services/freedmemory.h"
#include "viewer3d/f3d.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>

namespace LargePlanOpening {

namespace {

// The columns a copy of a container or of its boxes takes as they are.
const char* const kContainerColumns =
    "MG07_COUNTER, MG07_CONTID_MG01, MG07_CONTNAME, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, "
    "MG07_MAXWEIGHT, MG07_LATOCARICO, MG07_LATOINIZIO, MG07_COSTO, MG07_PERCUSO, "
    "MG07_KMTARIFFA, MG07_PESOUTILIZZATO, MG07_METRICUBI, MG07_DATA";
// MG04_ID, MG04_CONTNUM and MG04_CONTCOUNT are left out: the copy sets the last two itself and
// leaves MG04_ID uncopied.
const char* const kBoxColumns =
    "MG04_COUNTER, MG04_ORDER, MG04_BOXID_MG02, MG04_BOXCODE, MG04_BOXCOLOR, MG04_CONTID_MG01, "
    "MG04_CONTNAME, MG04_POSX, MG04_POSY, MG04_POSZ, MG04_STEPVIEWX, MG04_STEPVIEWY, "
    "MG04_LENGTH, MG04_WIDTH, MG04_HEIGHT, MG04_PERCVOLUME, MG04_PERCUSO, MG04_INCIDENZA, "
    "MG04_DESTIN, MG04_LATITUDE, MG04_LONGITUDE, MG04_WEIGHT, MG04_ORIGNAME, MG04_ORIGLENGTH, "
    "MG04_ORIGWIDTH, MG04_ORIGHEIGHT, MG04_CLIENTE_AN04, MG04_CLI_RAGSOC, MG04_PZXPALLET, "
    "MG04_INCPEZZO, MG04_VALORE";

// The first container and its boxes, `containers` times over.
bool fill(const QString& db3D, int containers) {
    // Numbers the copies from 2, since the original container keeps number 1: with 512 containers,
    // k holds 2 to 512, which is 511 copies beside the original.
    const QString copies =
        QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 2 UNION ALL SELECT n + 1 FROM k WHERE n < "
                       "%1) ")
            .arg(containers);
    const QString containerColumns = QString::fromLatin1(kContainerColumns);
    const QString boxes = QString::fromLatin1(kBoxColumns);
    // The deletes come first, so a file already filled starts again from container 1 alone. The
    // boxes are inserted ordered by copy and then MG04_ID, so each copy's rows follow one another
    // in the original order. With 2,000 boxes and 512 containers, the table ends with 1,024,000
    // rows.
    const QStringList statements = {
        QStringLiteral("BEGIN"),
        QStringLiteral("DELETE FROM MG07_OPTIM_CONT WHERE MG07_CONTCOUNT <> 1"),
        QStringLiteral("DELETE FROM MG04_OPTIMIZED WHERE MG04_CONTCOUNT <> 1"),
        copies + QStringLiteral("INSERT INTO MG07_OPTIM_CONT (") + containerColumns +
            QStringLiteral(", MG07_CONTNUM, MG07_CONTCOUNT) SELECT ") + containerColumns +
            QStringLiteral(", n, n FROM MG07_OPTIM_CONT, k WHERE MG07_CONTCOUNT = 1"),
        copies + QStringLiteral("INSERT INTO MG04_OPTIMIZED (") + boxes +
            QStringLiteral(", MG04_CONTNUM, MG04_CONTCOUNT) SELECT ") + boxes +
            QStringLiteral(", n, n FROM k, MG04_OPTIMIZED WHERE MG04_CONTCOUNT = 1 ORDER BY n, "
                           "MG04_ID"),
        QStringLiteral("COMMIT"),
    };
    sqlite3* db = nullptr;
    // The tables declare the program's text collation, which must be registered before they are
    // written.
    bool filled = sqlite3_open(QFile::encodeName(db3D).constData(), &db) == SQLITE_OK &&
                  jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK;
    // After the first failure no further statement runs, and closing without COMMIT drops the
    // whole fill.
    for (const QString& sql : statements)
        filled = filled && runSql(db, sql);
    sqlite3_close(db);
    return filled;
}

// Returns -1 when the file cannot be opened or the count fails.
long boxesIn(const QString& db3D) {
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    long boxes = -1;
    if (sqlite3_open(QFile::encodeName(db3D).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM MG04_OPTIMIZED", -1, &count, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        boxes = long(sqlite3_column_int64(count, 0));
    // Finalizing and closing a null handle do nothing, so this runs on every path.
    sqlite3_finalize(count);
    sqlite3_close(db);
    return boxes;
}

} // namespace

bool measure(const QString& db3D, int containers) {
    if (!fill(db3D, containers))
        return false;
    // Lets pending work settle before the resident memory is taken as the baseline.
    QTest::qWait(300);
    const double residentBefore = statusMb("VmRSS:");
    StandStill still;
    double ms = 0;
    double longest = 0;
    QString shown;
    {
        // As the main window opens it once the copy has ended: loaded by the
        // first touch of its view, then read and filled.
        f3D viewer;
        viewer.Draw3D1()->setBackColor(8421504);
        // Handles the viewer's setup events before the clock starts, so they stay out of the
        // measure.
        QApplication::processEvents();
        still.start();
        QElapsedTimer clock;
        clock.start();
        // Only this call is timed; next() gives seconds, hence the factor of 1000 below.
        viewer.RefreshContainer3D();
        ms = double(clock.nsecsElapsed()) / 1e6;
        longest = still.next() * 1000;
        still.stop();
        // Read before the block ends, since the viewer is destroyed at its closing brace.
        shown = viewer.lblTotPallet->text();
    }
    // As the main window does once the viewer has gone.
    FreedMemory::giveBack();
    // A second wait, so memory given back settles before the resident memory is read again.
    QTest::qWait(300);
    // The box count is read from the file again, so the report shows what it holds.
    std::printf("\"Vista 3D\" of %ld boxes in %d containers (load %s): the viewer's read and "
                "first container %.1f ms, longest stand-still %.1f ms (goal: at most 500), "
                "loads shown \"%s\", resident kept after it went %+.1f MB (goal: within 50)\n",
                boxesIn(db3D), containers, qPrintable(loadAverage()), ms, longest,
                qPrintable(shown), statusMb("VmRSS:") - residentBefore);
    return true;
}

} // namespace LargePlanOpening
