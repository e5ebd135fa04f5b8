// The start's settling of an interrupted open, on its own in a process, for
// the tests of two copies of the program started together: on the data
// folder DATAFOLDER (pallets and containers in the local database) it
// settles the open as the start does, printing each step it passes and each
// message it shows ("message: " and the main instruction), one a line, and
// "settled" at the end. At each of the steps STEPS (separated by commas;
// "message" for the message, while it is on screen) it prints "paused" and
// goes on once a line comes on its standard input.
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "services/cfunction.h"
#include "services/filesteps.h"
#include "startup/bmain.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: brimlo_settleopen DATAFOLDER [STEPS]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QStringList pauseAt =
        argc == 3 ? QString::fromLocal8Bit(argv[2]).split(u',') : QStringList();
    const auto pause = [&](const QString& step) {
        if (!pauseAt.contains(step))
            return;
        say(QStringLiteral("paused"));
        char line[16];
        if (std::fgets(line, sizeof line, stdin) == nullptr)
            std::exit(3);
    };
    cFunction f;
    bMain::sPathDati = folder;
    bMain::sDbLocale = folder + QStringLiteral("BrimloData.mdb");
    bMain::sDbDefault = bMain::sDbLocale;
    bMain::sDbTemp = folder + QStringLiteral("BrimloDataTemp.mdb");
    bMain::nDbCondiviso = 0;
    bMain::nDatabaseContainer = 1;
    bMain::nDatabasePallet = 1;
    // As at the start: the data databases open, the work database not yet.
    bMain::cnLocale = std::make_shared<jet::Connection>(f.GetStringConnection(bMain::sDbLocale));
    bMain::cnDati = bMain::cnLocale;
    const ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& message) {
        say(QStringLiteral("message: ") + message.mainInstruction);
        pause(QStringLiteral("message"));
        return int(TaskDialog::OkButton);
    });
    FileSteps::setProbe([&](const QString& step) {
        say(step);
        pause(step);
    });
    f.RecoverOpenOptimize();
    say(QStringLiteral("settled"));
    return 0;
}
