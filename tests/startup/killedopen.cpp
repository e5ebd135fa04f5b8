// The program killed in the middle of opening a saved result, for the tests
// of the next start: on the data folder DATAFOLDER, with the pallets in the
// database PALLETS chooses (1 local, 2 default; the containers stay local),
// it opens the file CHOSEN as the open button would and kills itself with
// SIGKILL, as kill -9 would, when it reaches the step STEP. Without a step
// it runs to the end and prints each step it passed, one a line.
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/fakehost.h"
#include "services/filesteps.h"
#include "startup/bmain.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: brimlo_killedopen DATAFOLDER CHOSEN PALLETS [STEP]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString chosen = QString::fromLocal8Bit(argv[2]);
    const QString killAt = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();
    cFunction f;
    bMain::sPathDati = folder;
    bMain::sDbLocale = folder + QStringLiteral("BrimloData.mdb");
    bMain::sDbDefault = bMain::sDbLocale;
    bMain::sDbTemp = folder + QStringLiteral("BrimloDataTemp.mdb");
    bMain::nDbCondiviso = 0;
    bMain::nDatabaseContainer = 1;
    bMain::nDatabasePallet = static_cast<qint16>(QByteArray(argv[3]).toInt());
    bMain::cnLocale = std::make_shared<jet::Connection>(f.GetStringConnection(bMain::sDbLocale));
    bMain::cnDati = std::make_shared<jet::Connection>(f.GetStringConnection(bMain::sDbDefault));
    bMain::cnTemp = std::make_shared<jet::Connection>(f.GetStringConnection(bMain::sDbTemp));
    FakeHost host;
    host.containers = std::make_shared<jet::Recordset>();
    host.containers->Open(QStringLiteral("select * from [MG01_CONTAINERS]"), *bMain::cnLocale);
    host.boxes = std::make_shared<jet::Recordset>();
    host.boxes->Open(QStringLiteral("select * from [MG02_BOXES]"),
                     bMain::nDatabasePallet == 1 ? *bMain::cnLocale : *bMain::cnDati);
    const ScopedTaskDialogAnswerer answerer(
        [](const TaskDialog::Message&) { return int(TaskDialog::OkButton); });
    FileSteps::setProbe([&](const QString& step) {
        if (step == killAt)
            std::raise(SIGKILL);
        std::printf("%s\n", step.toUtf8().constData());
        std::fflush(stdout);
    });
    host.answers = {chosen};
    f.OpenOptimize();
    return 0;
}
