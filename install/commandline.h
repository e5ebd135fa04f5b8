// The command line of brimlo-install: "brimlo-install FOLDER" lays out a
// data folder; "--help" (or "-h") prints the usage; anything else that looks
// like an option, no folder or more than one is refused with the usage, so
// no folder is ever made from a mistyped option. A folder whose name begins
// with "-" is given after "--".
#pragma once

#include <QStringList>

class QTextStream;

namespace Installation {

// The usage text, ending in a line end.
QString usage();

// Runs the installer with `arguments` (without the program name); returns
// the exit code: 0 done or help shown, 1 the installation failed, 2 a wrong
// command line.
int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace Installation
