// What another program (a second copy on the same data folder, another
// workstation on a shared database) writes into a database file behind the
// program's back, through a connection of its own.
#pragma once

#include "platform/jet/sqlfunctions.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

inline void writeFromOutside(const QString& database, const char* sql) {
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &file), SQLITE_OK);
    // A tool that writes the program's tables has the codes' collation.
    jet::SqlFunctions::registerTextCollation(file);
    EXPECT_EQ(sqlite3_exec(file, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(file);
}

// Runs `act` while the trigger `createRefuse` makes (named "refuse") has
// the database refuse the writes it names, as a full disk would, then takes
// it away.
inline void whileRefusing(const QString& database, const char* createRefuse,
                          const std::function<void()>& act) {
    writeFromOutside(database, createRefuse);
    act();
    writeFromOutside(database, "DROP TRIGGER refuse");
}
