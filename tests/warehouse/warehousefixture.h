// A freshly installed data folder with its local database open, and helpers
// that fill the warehouse tables with a handful of rows.
#pragma once

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "support/datafolder.h"

#include <gtest/gtest.h>

#include <memory>

class WarehouseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        cn = std::make_shared<jet::Connection>(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
            folder.file(QStringLiteral("BrimloData.mdb")) + QLatin1Char(';'));
        cn->Execute(QStringLiteral("delete * from MG02_BOXES"));
        cn->Execute(QStringLiteral("delete * from MG03_GOODS"));
        cn->Execute(QStringLiteral("delete * from MG01_CONTAINERS"));
    }

    void addPallet(const QString& code) {
        cn->Execute(QStringLiteral("insert into MG02_BOXES (MG02_CODE) values ('") + code +
                    QStringLiteral("')"));
    }

    std::shared_ptr<jet::Recordset> open(const QString& source) {
        auto rs = std::make_shared<jet::Recordset>();
        rs->Open(source, *cn);
        return rs;
    }

    long count(const QString& sql) { return cn->Execute(sql)->RecordCount(); }

    TempDataFolder folder;
    std::shared_ptr<jet::Connection> cn;
};
