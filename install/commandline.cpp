#include "commandline.h"

#include "installer.h"

#include <QTextStream>

namespace Installation {

QString usage() {
    return QStringLiteral(
        "usage: brimlo-install FOLDER\n"
        "       brimlo-install -- FOLDER   (a folder whose name begins with \"-\")\n"
        "       brimlo-install --help\n"
        "\n"
        "Lays out a data folder in FOLDER, created with its parents when missing:\n"
        "the four databases with their tables and starting rows, the prints and help\n"
        "folders and the files the program ships with. Files already there are left\n"
        "as they are.\n");
}

int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        out << usage();
        return 0;
    }
    QString folder;
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--"))
        folder = arguments[1];
    else if (arguments.size() == 1 && !arguments[0].startsWith(u'-'))
        folder = arguments[0];
    if (folder.isEmpty()) {
        if (arguments.isEmpty())
            err << "brimlo-install: no folder given\n";
        else if (arguments.size() == 1 && arguments[0].startsWith(u'-'))
            err << "brimlo-install: unknown option " << arguments[0] << '\n';
        else
            err << "brimlo-install: give one folder\n";
        err << usage();
        return 2;
    }
    QString error;
    if (!installDataFolder(folder, &error)) {
        err << "brimlo-install: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace Installation
