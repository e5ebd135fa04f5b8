// The copy of the data the 3D viewer shows into the 3D database: the current
// optimisation result (mode 0, from the work database) or the load plan the
// plan grid stands on (mode 1, from the data database). Three set statements,
// one per table, executed on a connection of their own to the source file;
// each writes into the 3D database file through its in-clause (the database
// layer attaches the file with its path as a bound parameter). No row is read
// into the program. The work on the files runs beside the window, which
// answers meanwhile, held.
#pragma once

#include <QDate>
#include <QString>

#include <memory>

class f3D;
class ServiceHost;
namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace Transfer3D {

enum Mode : qint32 { CurrentResult = 0, LoadPlan = 1 };

enum class Table { Routes, Containers, Boxes };

// The plan a mode-1 statement copies.
struct Plan {
    qint32 id = 0;     // PC01_ID
    double number = 0; // PC01_NUM
    QDate date;        // PC01_DATAPDC; invalid when the plan has none
};

// One statement in the form the copy runs: lines ended by CR LF, "insert into"
// the target with its column list, the in-clause naming `db3D`, the select
// list of the mode's sources, "from" the source table and, in mode 1, the
// restriction to the plan. `today` is the date mode 0 writes into MG07_DATA.
QString statement(Table table, qint32 mode, const QString& db3D, const Plan& plan,
                  const QDate& today);

// What the copy reads of the main window: its connections and the
// recordsets whose pending edits are written before the copy.
struct Sources {
    std::shared_ptr<jet::Connection> cnTemp;
    std::shared_ptr<jet::Connection> cnDati;
    jet::Recordset* rstOptim = nullptr;
    jet::Recordset* rstOptimCont = nullptr;
    jet::Recordset* rstPdc = nullptr;
    jet::Recordset* rstPdcC = nullptr;
    jet::Recordset* rstPdcB = nullptr;
    QString db3D; // the 3D database file
};

// The body of fMain.TrasferisciDati3D: empties the 3D database through the
// viewer, compacts it and copies the mode's data, each beside the window of
// `host`, which is held meanwhile (FileWork) under the busy pointer; the
// pending edits are written, and every report and message shown, on the
// calling (window's) thread. True when the database was
// filled (any mode but 0 and 1 copies nothing and is a success); false, after
// the error report, when the emptying or a statement or a batch update failed,
// false after one box naming the file when the emptying or the copy was
// refused for a reason that passes (a full disk, a file another workstation
// holds), false without a message in mode 1 when the plan grid has no row,
// and false after saying so when its plan was deleted on another workstation. A
// failed emptying stops the copy so old and new rows never meet; a failed
// compaction leaves the emptied file as it was and the copy goes on.
bool run(f3D& viewer, qint32 mode, const Sources& sources, ServiceHost& host);

} // namespace Transfer3D
