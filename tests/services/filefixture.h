// A fresh installed data folder with the module state of start-up pointing
// at it, the three long-lived connections open, a stand-in main window with
// its container and pallet recordsets, and helpers that read a database file
// afresh, so tests see what really is on disk.
#pragma once

#include "dialogrecorder.h"
#include "fakehost.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "services/cfunction.h"
#include "services/filesteps.h"
#include "startup/bmain.h"
#include "support/cutshortwrite.h"
#include "support/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

class FileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        bMain::sPathDati = folder.path();
        bMain::sDbLocale = folder.file(QStringLiteral("BrimloData.mdb"));
        bMain::sDbDefault = bMain::sDbLocale;
        bMain::sDbTemp = folder.file(QStringLiteral("BrimloDataTemp.mdb"));
        bMain::nDbCondiviso = 0;
        bMain::nDatabaseContainer = 1;
        bMain::nDatabasePallet = 1;
        bMain::cnLocale = open(bMain::sDbLocale);
        bMain::cnDati = open(bMain::sDbDefault);
        bMain::cnTemp = open(bMain::sDbTemp);
        openWarehouse();
    }
    void TearDown() override {
        FileSteps::setProbe({});
        host.containers.reset();
        host.boxes.reset();
        bMain::cnLocale.reset();
        bMain::cnDati.reset();
        bMain::cnTemp.reset();
    }

    std::shared_ptr<jet::Connection> open(const QString& path) {
        return std::make_shared<jet::Connection>(f.GetStringConnection(path));
    }
    void openWarehouse() {
        host.containers = std::make_shared<jet::Recordset>();
        host.containers->Open(QStringLiteral("select * from [MG01_CONTAINERS]"),
                              bMain::nDatabaseContainer == 1 ? *bMain::cnLocale : *bMain::cnDati);
        host.boxes = std::make_shared<jet::Recordset>();
        host.boxes->Open(QStringLiteral("select * from [MG02_BOXES]"),
                         bMain::nDatabasePallet == 1 ? *bMain::cnLocale : *bMain::cnDati);
    }

    // The first column of a query on a fresh connection to `path`, as texts.
    QStringList column(const QString& path, const QString& sql) {
        jet::Connection cn(f.GetStringConnection(path));
        QStringList out;
        auto rst = cn.Execute(sql);
        for (; rst && !rst->EOF_(); rst->MoveNext())
            out << rst->Fields(0).Value().toString();
        cn.Close();
        return out;
    }
    // Each row of a query on a fresh connection to `path` as "a|b|c", numbers
    // written plainly, yes/no as -1/0, null as "null".
    QStringList rows(const QString& path, const QString& sql) {
        jet::Connection cn(f.GetStringConnection(path));
        QStringList out;
        auto rst = cn.Execute(sql);
        for (; rst && !rst->EOF_(); rst->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rst->Fields().Count(); ++i) {
                const QVariant v = rst->Fields(i).Value();
                if (v.isNull())
                    cells << QStringLiteral("null");
                else if (v.typeId() == QMetaType::Bool)
                    cells << (v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
                else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                         v.typeId() == QMetaType::LongLong)
                    cells << QString::number(v.toDouble());
                else
                    cells << v.toString();
            }
            out << cells.join(QLatin1Char('|'));
        }
        cn.Close();
        return out;
    }
    static void exec(const std::shared_ptr<jet::Connection>& cn, const char* sql) {
        cn->Execute(QString::fromUtf8(sql));
    }
    // Writes over the page that holds the rows of `table`, as a disk fault
    // would: the file still opens as a database, but its data is broken.
    void damageTable(const QString& path, const QString& table) {
        const int pageSize = column(path, QStringLiteral("PRAGMA page_size")).value(0).toInt();
        const int page = column(path, QStringLiteral("select rootpage from sqlite_master "
                                                     "where name = '") +
                                          table + QLatin1Char('\''))
                             .value(0)
                             .toInt();
        ASSERT_GT(pageSize, 0);
        ASSERT_GT(page, 1) << "the schema page stays readable";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
        file.write(QByteArray(pageSize, '\x5a'));
    }
    // Runs SQLite statements on the file itself, outside the program's
    // database layer, as another tool would change it; one that has the
    // program's text collation, without which no tool writes the tables
    // that declare it.
    static void change(const QString& path, const QStringList& statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        jet::SqlFunctions::registerTextCollation(db);
        for (const QString& sql : statements) {
            char* message = nullptr;
            EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message),
                      SQLITE_OK)
                << (message ? message : "");
            sqlite3_free(message);
        }
        sqlite3_close(db);
    }
    // What a program killed while it was writing a copy of `database` leaves
    // beside `copy` once that copy is removed: the journal of the unfinished
    // write, which holds the copy's pages as they were before it.
    static void leaveJournalOfAKilledWrite(const QString& database, const QString& copy) {
        ASSERT_TRUE(QFile::copy(database, copy));
        QString error;
        ASSERT_TRUE(CutShortWrite::leave(copy,
                                         "DELETE FROM MG02_BOXES; CREATE TABLE RIEMPITIVO (X); "
                                         "INSERT INTO RIEMPITIVO WITH RECURSIVE N(I) AS (SELECT 1 "
                                         "UNION ALL SELECT I + 1 FROM N WHERE I < 64) SELECT "
                                         "randomblob(3000) FROM N",
                                         &error))
            << error.toStdString();
        QFile::remove(copy);
    }
    // Makes `table` of the database at `path` defined otherwise, as another
    // tool would rebuild it: its CREATE statement with `from` replaced by
    // `to`, the rows and the indexes kept.
    static void redefine(const QString& path, const QString& table, const QString& from,
                         const QString& to) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        QString definition;
        QStringList indexes;
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT type, sql FROM sqlite_master WHERE tbl_name = ?1 "
                                     "AND sql IS NOT NULL",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString type =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            const QString sql =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            if (type == QLatin1String("table"))
                definition = sql;
            else if (type == QLatin1String("index"))
                indexes << sql;
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        ASSERT_TRUE(definition.contains(from)) << definition.toStdString();
        definition.replace(from, to);
        definition.replace(QStringLiteral("CREATE TABLE ") + table,
                           QStringLiteral("CREATE TABLE REBUILT"));
        change(path, QStringList{QStringLiteral("PRAGMA foreign_keys = OFF"), definition,
                                 QStringLiteral("INSERT INTO REBUILT SELECT * FROM ") + table,
                                 QStringLiteral("DROP TABLE ") + table,
                                 QStringLiteral("ALTER TABLE REBUILT RENAME TO ") + table} +
                         indexes);
    }
    // Broken copies of the database `source`: one with a damaged page of
    // `table`, one whose `table` lacks `columnName`; each with a word that the
    // refusal names.
    struct BrokenFile {
        QString path;
        QString says;
    };
    QList<BrokenFile> brokenCopies(const QString& source, const QString& table,
                                   const QString& columnName) {
        const QFileInfo info(source);
        const QString damaged = folder.file(QStringLiteral("danneggiato.") + info.suffix());
        const QString lacking = folder.file(QStringLiteral("incompleto.") + info.suffix());
        QFile::copy(source, damaged);
        QFile::copy(source, lacking);
        damageTable(damaged, table);
        change(lacking, {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") +
                         columnName});
        return {{damaged, QStringLiteral("danneggiato")},
                {lacking, table + QLatin1Char('.') + columnName}};
    }
    // Copies of the database `source` that carry code of their own: a
    // trigger that erases every load plan when a pallet is added, and a view.
    QStringList copiesWithCode(const QString& source) {
        const QFileInfo info(source);
        const QString withTrigger = folder.file(QStringLiteral("trigger.") + info.suffix());
        const QString withView = folder.file(QStringLiteral("vista.") + info.suffix());
        QFile::copy(source, withTrigger);
        QFile::copy(source, withView);
        change(withTrigger, {QStringLiteral("CREATE TRIGGER CANCELLA AFTER INSERT ON MG02_BOXES "
                                            "BEGIN DELETE FROM MG02_BOXES; END")});
        change(withView, {QStringLiteral("CREATE VIEW ELENCO AS SELECT MG02_CODE FROM "
                                         "MG02_BOXES")});
        return {withTrigger, withView};
    }
    // The triggers and views stored in the database at `path`.
    QStringList codeIn(const QString& path) {
        return column(path, QStringLiteral("select name from sqlite_master where type in "
                                           "('trigger', 'view')"));
    }
    // Temporary files an operation might leave in the data folder.
    QStringList leftovers() {
        QStringList found;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (name.endsWith(QLatin1String(".tmp")) || name.endsWith(QLatin1String(".journal")) ||
                name == QLatin1String("BrimloDataTempBkp.mdb"))
                found << name;
        return found;
    }
    bool allOpen() const {
        return bMain::cnLocale->State() == jet::adStateOpen &&
               bMain::cnDati->State() == jet::adStateOpen &&
               bMain::cnTemp->State() == jet::adStateOpen;
    }

    // The steps an operation passes on a successful run.
    template <class Run> QStringList recordSteps(Run run) {
        QStringList steps;
        FileSteps::setProbe([&](const QString& step) { steps << step; });
        run();
        FileSteps::setProbe({});
        return steps;
    }
    // Makes the operation fail at `failing`.
    static void failAt(const QString& failing) {
        FileSteps::setProbe([failing](const QString& step) {
            if (step == failing)
                throw std::runtime_error("guasto simulato");
        });
    }

    TempDataFolder folder;
    DialogRecorder dialogs;
    FakeHost host;
    cFunction f;
};
