// "Crea destinazione" before the destinations were ever read.
#include "creadestinazionelines.h"

#include "../windowwatch.h"
#include "localwebserver.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"
#include "platform/web/webaddresses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <cstdio>

namespace {

// How long a step may take before the bench gives up.
constexpr qint64 kPatienceMs = 600000;

// Runs every control keyed ID_CLIENTI, then pumps events until the grid shows a row and no longer
// says rows are being read, or kPatienceMs passes; nothing tells which ended the wait.
void showCustomers(fMain& window) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String("ID_CLIENTI"))
            window.CmdBars_Execute(c);
    QElapsedTimer clock;
    clock.start();
    while (
        (window.gridClienti->rowCountShown() == 0 || window.gridClienti->saysRowsAreBeingRead()) &&
        clock.elapsed() < kPatienceMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

std::vector<CreaDestinazioneFigures> measureCreaDestinazione(fMain& window) {
    // Every request gets the same single result, so making a destination never needs the network.
    LocalWebServer geocoding([](const QString&) {
        LocalWebServer::Reply found;
        found.body = R"([{"lat":"44.8015","lon":"10.3279"}])";
        return found;
    });
    // Set before both presses; the server lives until the function returns, after the second one.
    web::setGeocodingBase(geocoding.base());
    showCustomers(window);
    jet::Recordset& customers = *window.rstClienti;
    // The first customer's city has no destination of its own ("Città 1"
    // would be "CITTÀ 1"); the second is moved to the city of an existing
    // destination's code, as the planner would type it.
    const struct {
        bool second;
        const char* city;
        const char* linked;
    } presses[] = {{false, nullptr, "CITTÀ 1"}, {true, "D7", "D7"}};
    std::vector<CreaDestinazioneFigures> figures;
    for (const auto& press : presses) {
        customers.MoveFirst();
        if (press.second)
            customers.MoveNext();
        if (press.city)
            customers.Fields(QStringLiteral("AN04_LOCALITA"))
                .setValue(QString::fromUtf8(press.city));
        CreaDestinazioneFigures f;
        // Taken before the click, so the first press shows whether anything had read the
        // destinations since the start.
        f.readBefore = window.rstProvince->rowsRead();
        StandStill still;
        still.start();
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        // The click is posted and this loop pumps events until it returns, so the calls that
        // measure the stand-still keep running in the same loop meanwhile.
        QTimer::singleShot(0, &window, [&] {
            window.gridClienti_ButtonClick(20);
            done = true;
        });
        while (!done && clock.elapsed() < kPatienceMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A repaint and one more round of events before the clock is read, so the painting the
        // command leaves is counted in both figures.
        window.repaint();
        QCoreApplication::processEvents();
        f.seconds = double(clock.nsecsElapsed()) / 1e9;
        f.standStill = still.next();
        still.stop();
        f.readAfter = window.rstProvince->rowsRead();
        // Compares the customer's stored destination code with the expected one, e.g. "D7" for the
        // second press.
        f.linked = customers.Fields(QStringLiteral("AN04_DESTIN_AN01")).Value().toString() ==
                   QString::fromUtf8(press.linked);
        figures.push_back(f);
    }
    return figures;
}

// Six words: crea, seconds and stand-still with three decimals, then readBefore, readAfter and
// linked as 1 or 0, e.g. "crea 1.234 0.210 0 1 1".
QByteArray creaDestinazioneLine(const CreaDestinazioneFigures& f) {
    return QByteArray("crea ") + QByteArray::number(f.seconds, 'f', 3) + ' ' +
           QByteArray::number(f.standStill, 'f', 3) + ' ' + (f.readBefore ? "1 " : "0 ") +
           (f.readAfter ? "1 " : "0 ") + (f.linked ? "1" : "0");
}

std::optional<CreaDestinazioneFigures> creaDestinazioneFromLine(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    // Any other word count or first word gives nullopt; a flag other than "1" reads as false and a
    // word that is no number reads as 0.
    if (words.size() != 6 || words[0] != "crea")
        return std::nullopt;
    return CreaDestinazioneFigures{words[1].toDouble(), words[2].toDouble(), words[3] == "1",
                                   words[4] == "1", words[5] == "1"};
}

void printCreaDestinazione(const std::vector<CreaDestinazioneFigures>& presses) {
    const char* const cities[] = {"a city without a destination (one made)",
                                  "a city whose destination is in the file"};
    // Exactly two presses are expected, in measure's order; any other count prints one failure
    // line instead.
    if (presses.size() != std::size(cities)) {
        std::printf("    \"Crea destinazione\" before the destinations were read: failed\n");
        return;
    }
    for (size_t i = 0; i < presses.size(); ++i) {
        const CreaDestinazioneFigures& f = presses[i];
        std::printf("    \"Crea destinazione\" of a customer of %s, the destinations %s before: "
                    "done after %.2f s, longest stand-still %.2f s (goal: at most 0.5 s), the "
                    "destinations %s after it, the customer %s\n",
                    cities[i], f.readBefore ? "read" : "never read", f.seconds, f.standStill,
                    f.readAfter ? "read" : "still unread",
                    f.linked ? "linked" : "NOT linked to its city's destination");
    }
}
