// The settings of a database source as the connection dialog builds them,
// for one of Qt's SQL drivers: SQLite (a file), PostgreSQL (a server) or
// ODBC (a data source name or a full ODBC connection text). The password is
// kept only in memory: the text shown to the user masks it, and nothing of
// a source is ever written to a file.
#pragma once

#include <QString>

struct SourceConnection {
    QString driver; // "QSQLITE", "QPSQL" or "QODBC"
    QString host;
    int port = 0; // 0: the driver's default
    QString database;
    QString user;
    QString password;

    bool isEmpty() const { return driver.isEmpty() || database.isEmpty(); }

    // "Driver=QPSQL;Host=…;Port=…;Database=…;User=…;Password=*****;" with
    // only the parts that are set; every password is masked, also one inside
    // an ODBC connection text ("PWD=…").
    QString displayText() const;
};

namespace SourceText {
// The text with the value of every "PWD=" and "Password=" part masked.
QString maskPasswords(const QString& text);
} // namespace SourceText
