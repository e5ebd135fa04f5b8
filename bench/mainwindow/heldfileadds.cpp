// The adds of the panels' bars against another workstation's hold.
#include "heldfileadds.h"

#include "../windowcommands.h"
#include "../windowwatch.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/jet/recordset.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The 6 s hold is measured before the 2 s one for each command, so the refused add comes first and
// the row count can be checked after each.
constexpr int kShortHoldMs = 2000;
constexpr int kLongHoldMs = 6000;

// Another workstation's exclusive transaction on `database`, from its
// start until `ms` have passed, on a thread of its own.
class OtherWorkstation {
public:
    // The constructor returns only once the thread has either begun its exclusive transaction or
    // failed to, so a click made after it always meets the hold if there is one.
    OtherWorkstation(const QString& database, int ms) {
        // The path is encoded into a byte array captured by value, so the thread does not depend
        // on the caller's QString staying alive.
        m_thread = std::thread([this, path = QFile::encodeName(database), ms] {
            sqlite3* db = nullptr;
            const bool holds =
                sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            // The result is published before the sleep, which releases the spin in the constructor
            // while the hold is still in force.
            m_holds = holds ? 1 : -1;
            if (holds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
        });
        while (m_holds == 0)
            std::this_thread::yield();
    }
    // Joining waits for the hold's full `ms` and its rollback, so the next measurement cannot
    // overlap this hold.
    ~OtherWorkstation() { m_thread.join(); }
    bool holds() const { return m_holds > 0; }

private:
    // 0 until the thread has tried, 1 when it holds the file, -1 when opening or BEGIN EXCLUSIVE
    // failed; atomic because the thread writes it and the caller's thread reads it.
    std::atomic<int> m_holds = 0;
    std::thread m_thread;
};

// The longest stand-still from the click on `button` of `bar` until the
// window has settled, the hold of `ms` ended.
double heldClick(const QString& database, int ms, Trackpane::NavBar* bar, const char* button) {
    // Lets the panel's earlier work finish so that it does not count as this click's stand-still.
    QTest::qWait(200);
    StandStill still;
    OtherWorkstation other(database, ms);
    if (!other.holds())
        std::fprintf(stderr, "the other workstation could not hold the file\n");
    // Started only after the hold is in place, so the figure covers the click under the hold and
    // not the hold's setup.
    still.start();
    bool done = false;
    // The click runs from the event loop, as a planner's would; `done` tells the wait when the
    // handler has returned.
    QTimer::singleShot(0, [&] {
        clickBar(bar, button);
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 600000))
        std::fprintf(stderr, "a command did not end within 10 minutes\n");
    // Covers whatever the window does after the command's handler returns; the longest stand-still
    // is then scaled by 1000 to milliseconds.
    QTest::qWait(400);
    const double longest = still.next() * 1000;
    still.stop();
    return longest;
}

} // namespace

std::vector<HeldFileAddFigures> measureHeldFileAdds(fMain& window, const QString& database) {
    const struct {
        const char* what;
        const char* panel;
        Trackpane::NavBar* bar;
        const char* button;
        jet::Recordset* rows;
    } commands[] = {
        {"\"Aggiungi\" pallet", "ID_PALLET", window.navMagazzino, "cmdAdd", window.rstBoxes.get()},
        {"\"Aggiungi\" container", "ID_CAMION", window.navContainer, "cmdAdd",
         window.rstContainers.get()},
        {"\"Aggiungi\" article", "ID_ARTICOLI", window.navArticoli, "cmdAdd",
         window.rstArticoli.get()},
        {"\"Carica in Magazzino\"", "ID_ARTICOLI", window.navArticoli, "cmdCaricaMagazzino",
         window.rstBoxes.get()},
        {"\"Aggiungi\" customer", "ID_CLIENTI", window.navClienti, "cmdAdd",
         window.rstClienti.get()},
        {"\"Aggiungi\" destination", "ID_DESTINAZIONI", window.navDestinazioni, "cmdAdd",
         window.rstProvince.get()},
        {"\"Aggiungi\" country", "ID_NAZIONI", window.navNazioni, "cmdAdd",
         window.rstCountry.get()},
        {"\"Aggiungi\" colour", "ID_DEFAULTCOLOR", window.navColori, "cmdAdd",
         window.rstColor.get()},
    };
    std::vector<HeldFileAddFigures> figures;
    for (const auto& c : commands) {
        execute(window, c.panel);
        // A panel shown for the first time reads its rows first.
        if (!QTest::qWaitFor([&] { return c.rows->rowsRead(); }, 600000))
            std::fprintf(stderr, "the panel did not read its rows within 10 minutes\n");
        // The article whose pallet is put into the warehouse.
        window.rstArticoli->setFilter(qstrcmp(c.button, "cmdCaricaMagazzino") == 0
                                          ? QStringLiteral("MG03_CODE = 'A1'")
                                          : QString());
        QTest::qWait(300);
        HeldFileAddFigures f;
        f.what = c.what;
        // For example, 40 rows before, still 40 after the refused add and 41 after the short hold
        // give rightRows true; any other counts give false.
        const long before = c.rows->RecordCount();
        f.longHoldMs = heldClick(database, kLongHoldMs, c.bar, c.button);
        const long afterRefusal = c.rows->RecordCount();
        f.shortHoldMs = heldClick(database, kShortHoldMs, c.bar, c.button);
        f.rightRows = afterRefusal == before && c.rows->RecordCount() == before + 1;
        figures.push_back(f);
    }
    // Each pass sets the articles' filter, to article A1 only for "Carica in Magazzino", so it is
    // cleared once all commands have run.
    window.rstArticoli->setFilter(QString());
    return figures;
}

void printHeldFileAdds(const std::vector<HeldFileAddFigures>& figures) {
    std::printf("  while another workstation holds the file for itself (reads refused too):\n");
    for (const HeldFileAddFigures& f : figures)
        std::printf("  %-26s held 2 s %6.0f ms, held 6 s %6.0f ms  (goal: at most 500 each)%s\n",
                    f.what, f.shortHoldMs, f.longHoldMs,
                    f.rightRows ? "" : "  NOT one row added by the first, none by the second");
}
