// brimlo-install FOLDER: the installation step on its own, for the run
// script, the tests and the benchmarks.
#include <QCoreApplication>
#include <QTextStream>

#include "installer.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: brimlo-install FOLDER\n";
        return 2;
    }
    QString error;
    if (!Installation::installDataFolder(args.at(1), &error)) {
        err << "brimlo-install: " << error << '\n';
        return 1;
    }
    return 0;
}
