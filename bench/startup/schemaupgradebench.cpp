// schemaupgradebench: how long bMain::AggiornaDefinizioniTabelle takes at a
// start whose four databases are up to date, the case of every start but
// the first after an update. Wall time, since files written and synced to
// the disk cost time the processor does not see. Target: a few
// milliseconds, nothing beside opening the databases.
#include "platform/jet/connection.h"
#include "services/cfunction.h"
#include "startup/bmain.h"
#include "support/datafolder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRepeats = 7;

std::shared_ptr<jet::Connection> open(const QString& file) {
    auto cn = std::make_shared<jet::Connection>();
    cn->Open(cFunction().GetStringConnection(file));
    return cn;
}

double upgradeMs() {
    QElapsedTimer timer;
    timer.start();
    bMain::AggiornaDefinizioniTabelle();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.error()));
        return 1;
    }
    bMain::oFunction = std::make_shared<cFunction>();
    bMain::sDb3D = folder.file(QStringLiteral("BrimloData3D.mdb"));
    bMain::cnLocale = open(folder.file(QStringLiteral("BrimloData.mdb")));
    bMain::cnDati = open(folder.file(QStringLiteral("BrimloData.mdb")));
    bMain::cnTemp = open(folder.file(QStringLiteral("BrimloDataTemp.mdb")));

    const double first = upgradeMs();
    std::vector<double> later;
    for (int i = 0; i < kRepeats; ++i)
        later.push_back(upgradeMs());
    std::sort(later.begin(), later.end());
    std::printf("schemaupgradebench: the upgrade step on four up-to-date databases\n");
    std::printf("  first in the process   %8.2f ms   (reads the installation's schemas)\n", first);
    std::printf("  later, median of %d     %8.2f ms\n", kRepeats, later[later.size() / 2]);

    bMain::cnLocale.reset();
    bMain::cnDati.reset();
    bMain::cnTemp.reset();
    return 0;
}
