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

// Runs `act` while another workstation holds the database for writing (its
// transaction begun, nothing written yet), so that every write of the
// program to it waits out the database layer's busy time-out and is
// refused; the other workstation then gives its transaction up.
inline void whileWrittenFromOutside(const QString& database, const std::function<void()>& act) {
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &file), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(file, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    act();
    sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(file);
}
