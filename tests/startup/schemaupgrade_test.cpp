// The schema upgrade at start: databases of older versions gain the used
// weight and used volume columns, databases that have them are not touched,
// and a missing 3D database is reported without stopping the others.
#include "installer.h"
#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/dialogrecorder.h"
#include "startup/bmain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ColumnInfo {
    int dataType = 0;
    qint64 maxLength = 0;
    bool nullable = false;
};

std::optional<ColumnInfo> columnOf(jet::Connection& conn, const QString& table,
                                   const QString& column) {
    auto rs = conn.OpenSchema(jet::adSchemaColumns);
    rs->setFilter("TABLE_NAME = '" + table + "' AND COLUMN_NAME = '" + column + "'");
    if (rs->BOF() && rs->EOF_())
        return std::nullopt;
    return ColumnInfo{rs->Fields("DATA_TYPE").Value().toInt(),
                      rs->Fields("CHARACTER_MAXIMUM_LENGTH").Value().toLongLong(),
                      rs->Fields("IS_NULLABLE").Value().toBool()};
}

// Makes a database look as an older version made it: without the columns.
void runSql(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

void makeOlder(const QString& folder) {
    runSql(folder + "BrimloData.mdb", "ALTER TABLE PC02_CONTAINERS DROP COLUMN PC02_PESOUTILIZZATO;"
                                      "ALTER TABLE PC02_CONTAINERS DROP COLUMN PC02_METRICUBI;");
    runSql(folder + "BrimloDataTemp.mdb",
           "ALTER TABLE MG07_OPTIM_CONT DROP COLUMN MG07_PESOUTILIZZATO;"
           "ALTER TABLE MG07_OPTIM_CONT DROP COLUMN MG07_METRICUBI;"
           "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME) VALUES ('old row');");
    runSql(folder + "BrimloData3D.mdb",
           "DROP VIEW VS02_STEPDETAILX; DROP VIEW VS02_STEPDETAILY;"
           "ALTER TABLE MG07_OPTIM_CONT DROP COLUMN MG07_PESOUTILIZZATO;"
           "ALTER TABLE MG07_OPTIM_CONT DROP COLUMN MG07_METRICUBI;");
}

QByteArray digestOf(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
}

class SchemaUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Each round of a table gets a data folder of its own.
        m_folder = m_dir.path() + "/data" + QString::number(m_round++) + "/";
        QString error;
        ASSERT_TRUE(Installation::installDataFolder(m_folder, &error)) << error.toStdString();
        bMain::oFunction = std::make_shared<cFunction>();
        bMain::sDb3D = m_folder + "BrimloData3D.mdb";
    }
    void TearDown() override {
        bMain::cnLocale.reset();
        bMain::cnDati.reset();
        bMain::cnTemp.reset();
        bMain::oFunction.reset();
    }

    // Opens the three connections; `shared` names another data database
    // for cnDati.
    void connect(const QString& shared = {}) {
        auto open = [](const QString& file) {
            auto cn = std::make_shared<jet::Connection>();
            cn->Open(cFunction().GetStringConnection(file));
            return cn;
        };
        bMain::cnLocale = open(m_folder + "BrimloData.mdb");
        bMain::cnDati = open(shared.isEmpty() ? m_folder + "BrimloData.mdb" : shared);
        bMain::cnTemp = open(m_folder + "BrimloDataTemp.mdb");
    }

    QTemporaryDir m_dir;
    QString m_folder;
    int m_round = 0;
};

TEST_F(SchemaUpgradeTest, OlderDatabasesGainTheColumns) {
    const struct {
        const char* name;
        bool shared;
    } cases[] = {{"local mode", false}, {"shared mode", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        makeOlder(m_folder);
        const QString shared = m_dir.path() + "/Condiviso.mdb";
        QFile::remove(shared);
        ASSERT_TRUE(QFile::copy(m_folder + "BrimloData.mdb", shared));
        connect(c.shared ? shared : QString());
        ASSERT_FALSE(columnOf(*bMain::cnDati, "PC02_CONTAINERS", "PC02_METRICUBI"));

        DialogRecorder recorder;
        bMain::AggiornaDatabaseVersione1_17();
        EXPECT_TRUE(recorder.shown.isEmpty());

        // Each file is read through a connection of its own, as the next run
        // will read it.
        const struct {
            QString file;
            const char* table;
            const char* prefix;
        } targets[] = {{c.shared ? shared : m_folder + "BrimloData.mdb", "PC02_CONTAINERS", "PC02"},
                       {m_folder + "BrimloData.mdb", "PC02_CONTAINERS", "PC02"},
                       {m_folder + "BrimloDataTemp.mdb", "MG07_OPTIM_CONT", "MG07"},
                       {bMain::sDb3D, "MG07_OPTIM_CONT", "MG07"}};
        for (const auto& t : targets) {
            jet::Connection reader(cFunction().GetStringConnection(t.file));
            for (const char* suffix : {"_PESOUTILIZZATO", "_METRICUBI"}) {
                const QString column = QString::fromLatin1(t.prefix) + suffix;
                SCOPED_TRACE(column.toStdString() + " in " + t.file.toStdString());
                const auto info = columnOf(reader, t.table, column);
                ASSERT_TRUE(info.has_value());
                EXPECT_EQ(info->dataType, int(jet::adDouble));
                EXPECT_TRUE(info->nullable);
            }
        }
        auto rows = bMain::cnTemp->Execute(
            "SELECT MG07_PESOUTILIZZATO, MG07_METRICUBI FROM MG07_OPTIM_CONT");
        ASSERT_TRUE(rows && !rows->EOF_());
        EXPECT_TRUE(rows->Fields("MG07_PESOUTILIZZATO").isNull());
        EXPECT_TRUE(rows->Fields("MG07_METRICUBI").isNull());
    }
}

TEST_F(SchemaUpgradeTest, DatabasesThatHaveTheColumnsAreNotTouched) {
    const QStringList files = {"BrimloData.mdb", "BrimloDataTemp.mdb", "BrimloData3D.mdb"};
    QList<QByteArray> before;
    for (const QString& f : files)
        before.append(digestOf(m_folder + f));
    connect();
    DialogRecorder recorder;
    bMain::AggiornaDatabaseVersione1_17();
    TearDown();
    EXPECT_TRUE(recorder.shown.isEmpty());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(digestOf(m_folder + files[i]), before[i]) << files[i].toStdString();
}

TEST_F(SchemaUpgradeTest, AMissing3DDatabaseIsReportedAndTheOthersAreUpgraded) {
    makeOlder(m_folder);
    ASSERT_TRUE(QFile::remove(bMain::sDb3D));
    connect();
    DialogRecorder recorder;
    bMain::AggiornaDatabaseVersione1_17();
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].content.contains(
        "Routine: bMain.AggiornaDatabaseVersione1_17()\r\n\r\nLine: 1030\r\n"));
    jet::Connection data(cFunction().GetStringConnection(m_folder + "BrimloData.mdb"));
    jet::Connection work(cFunction().GetStringConnection(m_folder + "BrimloDataTemp.mdb"));
    EXPECT_TRUE(columnOf(data, "PC02_CONTAINERS", "PC02_METRICUBI"));
    EXPECT_TRUE(columnOf(work, "MG07_OPTIM_CONT", "MG07_METRICUBI"));
    EXPECT_FALSE(QFile::exists(bMain::sDb3D)) << "no database is created";
}

TEST_F(SchemaUpgradeTest, ATextColumnGetsItsLengthWhateverTheCaseOfItsType) {
    connect();
    DialogRecorder recorder;
    bMain::AddCampo(*bMain::cnLocale, "PC02_CONTAINERS", "PC02_NOTE", "  tExT ", 50, true);
    const auto info = columnOf(*bMain::cnLocale, "PC02_CONTAINERS", "PC02_NOTE");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->dataType, int(jet::adWChar));
    EXPECT_EQ(info->maxLength, 50);
    // A command the database refuses (no such table) is passed over silently.
    bMain::AddCampo(*bMain::cnLocale, "NO_TABLE", "X_COL", "FLOAT", 0, true);
    EXPECT_TRUE(recorder.shown.isEmpty());
    // A closed connection fails before the command: that is reported.
    bMain::cnTemp->Close();
    bMain::AddCampo(*bMain::cnTemp, "MG07_OPTIM_CONT", "MG07_X", "FLOAT", 0, true);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].content.contains("Routine: bMain.AddCampo()\r\n\r\nLine: 1000"));
}

} // namespace
