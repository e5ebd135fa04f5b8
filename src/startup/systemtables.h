// The tables each database file of the data folder must hold. Opening a file
// that lacks them (an empty file opens as an empty database) would let the
// program run on nothing; start-up refuses it and names the file instead.
#pragma once

#include <QStringList>

namespace jet {
class Connection;
}

namespace SystemTables {

// BrimloData.mdb and a shared database.
QStringList dataDatabase();
// BrimloDataTemp.mdb.
QStringList workDatabase();
// BrimloData3D.mdb.
QStringList database3D();

// Throws AppError naming the connection's file and the missing tables unless
// the open connection holds every table of `required` (without case).
void require(jet::Connection& cn, const QStringList& required);

} // namespace SystemTables
