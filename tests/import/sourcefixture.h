// Helpers for tests of database sources: the connection dialog answered with
// fixed settings, and SQLite source files made from a few statements.
#pragma once

#include "import/connectiondialog.h"
#include "import/sourceconnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

class AnsweredConnection {
public:
    explicit AnsweredConnection(std::optional<SourceConnection> answer) {
        ConnectionDialog::setAnswerer([answer] { return answer; });
    }
    ~AnsweredConnection() { ConnectionDialog::setAnswerer({}); }
};

// Makes a SQLite file at `path` by running the statements; the settings of
// a source on it.
inline SourceConnection makeSqliteSource(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("make-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements)
            EXPECT_TRUE(q.exec(sql))
                << sql.toStdString() << ": " << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    SourceConnection s;
    s.driver = QStringLiteral("QSQLITE");
    s.database = path;
    return s;
}
