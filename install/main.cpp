// brimlo-install FOLDER: the installation step on its own, for the run
// script, the tests and the benchmarks.
#include <QCoreApplication>
#include <QTextStream>

#include "commandline.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Installation::runCommandLine(app.arguments().mid(1), out, err);
}
