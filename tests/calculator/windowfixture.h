// The pieces calculator on a freshly installed data folder: the program's
// paths, service object and local connection point at it, a stand-in main
// window keeps the colour cursor, every message is recorded, and the window
// is filled as the articles grid fills it.
#pragma once

#include "services/dialogrecorder.h"
#include "services/fakehost.h"
#include "support/datafolder.h"

#include "optimisation/coptimize.h"
#include "calculator/fcalcolapezzi.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "startup/bmain.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

class PiecesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        savedDati = bMain::sPathDati;
        savedBoxData = bMain::sDbBoxData;
        bMain::sPathDati = folder.path();
        bMain::sDbBoxData = folder.file(QStringLiteral("BoxData.mdb"));
        bMain::oFunction = std::make_shared<cFunction>();
        bMain::cnLocale = std::make_shared<jet::Connection>(
            bMain::oFunction->GetStringConnection(folder.file(QStringLiteral("BrimloData.mdb"))));
        host.colorPos = 10;
        host.colorVal = 10526975;
        window = fCalcolaPezzi::Instance();
        window->OptimizeServices.accessTag = [] {
            return cOptimize::builtInAccessTag();
        };
    }

    void TearDown() override {
        fCalcolaPezzi::Release();
        bMain::cnLocale.reset();
        bMain::oFunction.reset();
        bMain::sPathDati = savedDati;
        bMain::sDbBoxData = savedBoxData;
    }

    // As the articles grid opens the window on an article.
    void open(const QString& lung, const QString& larg, const QString& alt,
              const QString& lungPallet, const QString& largPallet, const QString& altPallet,
              const QString& base) {
        window->txtCodArt->setText(QStringLiteral("ART-01"));
        window->txtLungArt->setText(lung);
        window->txtLargArt->setText(larg);
        window->txtAltArt->setText(alt);
        window->txtCodPallet->setText(QStringLiteral("EPAL"));
        window->txtLungPallet->setText(lungPallet);
        window->txtLargPallet->setText(largPallet);
        window->txtAltPallet->setText(altPallet);
        window->txtSpessPallet->setText(base);
        window->lblPezziPerPallet->setText(QStringLiteral("0"));
        window->Initialize3D();
    }

    // Rows of a query on the exchange database, each a list of its values.
    QList<QVariantList> exchangeRows(const QString& sql) {
        jet::Connection cn(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
        const std::shared_ptr<jet::Recordset> rst = cn.Execute(sql);
        QList<QVariantList> rows;
        while (rst && !rst->EOF_()) {
            QVariantList row;
            for (int i = 0; i < rst->Fields().Count(); ++i)
                row << rst->Fields(i).Value();
            rows << row;
            rst->MoveNext();
        }
        return rows;
    }
    void executeOnExchange(const QString& sql) {
        jet::Connection cn(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
        cn.Execute(sql);
    }

    QStringList contents() const {
        QStringList texts;
        for (const TaskDialog::Message& m : dialogs.shown)
            texts << m.content;
        return texts;
    }

    TempDataFolder folder;
    FakeHost host;
    DialogRecorder dialogs;
    fCalcolaPezzi* window = nullptr;

private:
    QString savedDati;
    QString savedBoxData;
};
