// A fresh installed data folder with the module state of start-up pointing
// at it, the three long-lived connections open, a stand-in main window with
// its container and pallet recordsets, and helpers that read a database file
// afresh, so tests see what really is on disk.
#pragma once

#include "dialogrecorder.h"
#include "fakehost.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/filesteps.h"
#include "startup/bmain.h"
#include "support/datafolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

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
    // Temporary files an operation might leave in the data folder.
    QStringList leftovers() {
        QStringList found;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (name.endsWith(QLatin1String(".tmp")) ||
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
