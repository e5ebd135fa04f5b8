// The schema upgrade at start: databases of older versions gain the used
// weight and used volume columns, tables whose text compared with case or
// whose weights kept decimals are made anew as the installation defines
// them, databases that are up to date are not touched, and a missing 3D
// database is reported without stopping the others.
#include "installer.h"
#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "services/cfunction.h"
#include "services/dialogrecorder.h"
#include "startup/bmain.h"
#include "support/earlierversion.h"
#include "support/faultydisk.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// Runs SQLite statements on `file`, outside the database layer: as a version
// of the program would, with the program's text collation and SQLite's own
// NOCASE, or as another program would, with SQLite's functions alone.
enum class Writer { Program, OtherProgram };
void runSql(const QString& file, const QString& sql, Writer writer = Writer::Program) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    if (writer == Writer::Program)
        jet::SqlFunctions::registerTextCollation(db);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Makes a database look as an older version made it: without the columns.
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

    // Local mode has cnDati on the local data database; shared mode on a copy
    // of it made now, whose path is returned either way.
    struct Mode {
        const char* name;
        bool shared;
    };
    static constexpr Mode kModes[] = {{"local mode", false}, {"shared mode", true}};
    QString connectIn(const Mode& mode) {
        const QString shared = m_dir.path() + "/Condiviso.mdb";
        QFile::remove(shared);
        EXPECT_TRUE(QFile::copy(m_folder + "BrimloData.mdb", shared));
        connect(mode.shared ? shared : QString());
        return shared;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    int m_round = 0;
};

TEST_F(SchemaUpgradeTest, OlderDatabasesGainTheColumns) {
    for (const Mode& c : kModes) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        makeOlder(m_folder);
        const QString shared = connectIn(c);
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
    bMain::AggiornaDefinizioniTabelle();
    TearDown();
    EXPECT_TRUE(recorder.shown.isEmpty());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(digestOf(m_folder + files[i]), before[i]) << files[i].toStdString();
}

// The stored definition of every table of a database, by name.
std::map<QString, QString> definitionsOf(const QString& file) {
    std::map<QString, QString> definitions;
    jet::Connection cn(cFunction().GetStringConnection(file));
    auto rs = cn.Execute("SELECT name, sql FROM sqlite_master WHERE type = 'table'");
    for (; !rs->EOF_(); rs->MoveNext())
        definitions[rs->Fields("name").Value().toString()] = rs->Fields("sql").Value().toString();
    return definitions;
}

QString joined(jet::Connection& cn, const QString& sql) {
    QStringList values;
    for (auto rs = cn.Execute(sql); !rs->EOF_(); rs->MoveNext())
        values << (rs->Fields(0).Value().isNull() ? QStringLiteral("-")
                                                  : rs->Fields(0).Value().toString());
    return values.join(u' ');
}

// Rows written by the earlier version: codes that differ in case only,
// weights with decimals and one typed by mistake, a pallet deleted after
// the last one was added.
void fillAsEarlier(const QString& folder) {
    runSql(folder + "BrimloData.mdb",
           "INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('milano');"
           "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_DESTIN_AN01) VALUES ('C1', 'MILANO');"
           "DELETE FROM MG01_CONTAINERS;"
           "INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_MAXWEIGHT) VALUES ('Box', 26500.5);"
           "INSERT INTO MG02_BOXES (MG02_CODE, MG02_WEIGHT, MG02_DESTIN_AN01) VALUES "
           "('P1', 12.5, 'Milano'), ('P2', 13.5, 'MILANO'), ('P3', 1e39, NULL), ('P4', 7, NULL);"
           "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P4';"
           "INSERT INTO MG03_GOODS (MG03_CODE, MG03_WEIGHTPALL) VALUES ('A1', 2.5);");
    runSql(folder + "BrimloDataTemp.mdb",
           "INSERT INTO MG02_BOXES (MG02_CODE, MG02_WEIGHT) VALUES ('P1', 12.5);"
           "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXID_MG02) VALUES (1, 7);");
    runSql(folder + "BrimloData3D.mdb",
           "INSERT INTO MG07_OPTIM_CONT (MG07_COUNTER, MG07_CONTID_MG01, MG07_CONTNUM, "
           "MG07_CONTCOUNT) VALUES ('X', 1, 1, 1);"
           "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, MG04_CONTID_MG01, MG04_CONTNUM, "
           "MG04_CONTCOUNT, MG04_STEPVIEWX, MG04_DESTIN) VALUES (1, 'A', 1, 1, 1, 1, 'milano'), "
           "(2, 'A', 1, 1, 1, 1, 'MILANO');");
}

TEST_F(SchemaUpgradeTest, EarlierDefinitionsAreMadeAsTheInstallationsKeepingTheRows) {
    const QString fresh = m_dir.path() + "/fresh/";
    QString error;
    ASSERT_TRUE(Installation::installDataFolder(fresh, &error)) << error.toStdString();
    for (const Mode& c : kModes) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const char* file : {"BrimloData.mdb", "BrimloDataTemp.mdb", "BrimloData3D.mdb"})
            ASSERT_TRUE(EarlierVersion::makeOf(m_folder + file, &error)) << error.toStdString();
        fillAsEarlier(m_folder);
        const QString shared = connectIn(c);

        // Only the weight no whole-number column holds is named, once for
        // each data database.
        DialogRecorder recorder;
        bMain::AggiornaDefinizioniTabelle();
        ASSERT_EQ(recorder.shown.size(), c.shared ? 2 : 1);
        for (const TaskDialog::Message& shown : recorder.shown)
            EXPECT_TRUE(shown.content.contains(QStringLiteral("riga \"P3\"")) &&
                        !shown.content.contains(QStringLiteral("\"P1\"")) &&
                        !shown.content.contains(QStringLiteral("\"Box\"")))
                << shown.content.toStdString();
        TearDown();

        QStringList files = {"BrimloData.mdb", "BrimloDataTemp.mdb", "BrimloData3D.mdb"};
        for (const QString& file : files)
            EXPECT_EQ(definitionsOf(m_folder + file), definitionsOf(fresh + file))
                << file.toStdString();
        if (c.shared) {
            EXPECT_EQ(definitionsOf(shared), definitionsOf(fresh + "BrimloData.mdb"));
        }

        // What the rows read now, through connections of their own.
        jet::Connection data(
            cFunction().GetStringConnection(c.shared ? shared : m_folder + "BrimloData.mdb"));
        jet::Connection work(cFunction().GetStringConnection(m_folder + "BrimloDataTemp.mdb"));
        jet::Connection view(cFunction().GetStringConnection(m_folder + "BrimloData3D.mdb"));
        const struct {
            jet::Connection* cn;
            const char* sql;
            const char* expected;
        } reads[] = {
            {&data,
             "SELECT AN04_CODICE FROM AN04_CLIENTI INNER JOIN AN01_DESTINATIONS ON "
             "AN04_DESTIN_AN01 = AN01_CODE",
             "C1"},
            {&data, "SELECT MG02_WEIGHT FROM MG02_BOXES ORDER BY MG02_ID", "12 14 -"},
            {&data,
             "SELECT count(*) FROM MG02_BOXES WHERE MG02_DESTIN_AN01 IN "
             "(SELECT AN01_CODE FROM AN01_DESTINATIONS)",
             "2"},
            {&data, "SELECT MG01_MAXWEIGHT FROM MG01_CONTAINERS", "26500"},
            {&data, "SELECT MG03_WEIGHTPALL FROM MG03_GOODS", "2"},
            {&work, "SELECT MG02_WEIGHT FROM MG02_BOXES", "12"},
            {&work, "SELECT MG04_BOXID_MG02 FROM MG04_OPTIMIZED", "7"},
            {&view, "SELECT QTA FROM VS02_STEPDETAILX", "2"},
        };
        for (const auto& r : reads)
            EXPECT_EQ(joined(*r.cn, QString::fromLatin1(r.sql)), QString::fromLatin1(r.expected))
                << r.sql;
        // A placed box names a pallet whose id is beyond 32 bits.
        jet::Recordset placed;
        placed.Open(QStringLiteral("MG04_OPTIMIZED"), work);
        placed.AddNew();
        placed.Fields(QStringLiteral("MG04_BOXID_MG02")).setValue(qlonglong(3000000000LL));
        placed.Update();
        EXPECT_EQ(joined(work, "SELECT MG04_BOXID_MG02 FROM MG04_OPTIMIZED ORDER BY MG04_ID"),
                  "7 3000000000");
        // The numbers given to pallets go on from the last one ever given.
        data.Execute("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P5')");
        EXPECT_EQ(joined(data, "SELECT MG02_ID FROM MG02_BOXES WHERE MG02_CODE = 'P5'"), "5");
    }
}

// A load plan's box named its pallet by a decimal number in every earlier
// version, the one just before this one too: past 2^53 two pallets shared
// one number. The column is made the 64-bit kind, the plans' rows kept.
TEST_F(SchemaUpgradeTest, ALoadPlansPalletOfEveryEarlierVersionIsKeptIn64Bits) {
    const QString fresh = m_dir.path() + "/fresh/";
    QString error;
    ASSERT_TRUE(Installation::installDataFolder(fresh, &error)) << error.toStdString();
    const struct {
        const char* name;
        bool (*make)(const QString& file, QString* error);
    } versions[] = {
        {"earliest version", EarlierVersion::makeOf},
        {"last version", EarlierVersion::makeOfLast},
        {"version just before", EarlierVersion::makeOfPrevious},
    };
    for (const auto& v : versions) {
        SCOPED_TRACE(v.name);
        TearDown();
        SetUp();
        const QString data = m_folder + "BrimloData.mdb";
        ASSERT_TRUE(v.make(data, &error)) << error.toStdString();
        runSql(data, "INSERT INTO PC01_HEAD (PC01_ID, PC01_NUM, PC01_ANNO) VALUES (1, 1, 2025);"
                     "INSERT INTO PC02_CONTAINERS (PC02_ID, PC02_ID_PC01) VALUES (1, 1);"
                     "INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, PC03_ORDER, "
                     "PC03_BOXID_MG02) VALUES (1, 1, 1, 7), (1, 1, 2, 9007199254740992);");
        connect();
        DialogRecorder recorder;
        bMain::AggiornaDefinizioniTabelle();
        EXPECT_TRUE(recorder.shown.isEmpty());
        TearDown();

        EXPECT_EQ(definitionsOf(data), definitionsOf(fresh + "BrimloData.mdb"));
        jet::Connection cn(cFunction().GetStringConnection(data));
        EXPECT_EQ(joined(cn, "SELECT PC03_BOXID_MG02 FROM PC03_BOXES ORDER BY PC03_ORDER"),
                  "7 9007199254740992");
        // The next pallet, beyond 2^53, keeps its own number.
        jet::Recordset boxes;
        boxes.Open(QStringLiteral("PC03_BOXES"), cn);
        boxes.AddNew();
        boxes.Fields(QStringLiteral("PC03_ID_PC01")).setValue(1);
        boxes.Fields(QStringLiteral("PC03_ID_PC02")).setValue(1);
        boxes.Fields(QStringLiteral("PC03_ORDER")).setValue(3);
        boxes.Fields(QStringLiteral("PC03_BOXID_MG02")).setValue(qlonglong(9007199254740993LL));
        boxes.Update();
        EXPECT_EQ(joined(cn, "SELECT PC03_BOXID_MG02 FROM PC03_BOXES ORDER BY PC03_ORDER"),
                  "7 9007199254740992 9007199254740993");
        // The plan's boxes still go with their plan.
        cn.Execute("DELETE FROM PC01_HEAD");
        EXPECT_EQ(joined(cn, "SELECT count(*) FROM PC03_BOXES"), "0");
    }
}

// A table defined in a way the upgrade does not know (a column of its own)
// is left as it is, rows and column; the other tables are brought up to
// date.
TEST_F(SchemaUpgradeTest, ATableDefinedOtherwiseIsLeftAsItIs) {
    QString error;
    ASSERT_TRUE(EarlierVersion::makeOf(m_folder + "BrimloData.mdb", &error)) << error.toStdString();
    runSql(m_folder + "BrimloData.mdb",
           "ALTER TABLE MG03_GOODS ADD COLUMN MG03_LOTTO TEXT(10);"
           "INSERT INTO MG03_GOODS (MG03_CODE, MG03_LOTTO) VALUES ('A1', 'L7');");
    const QString before = definitionsOf(m_folder + "BrimloData.mdb")["MG03_GOODS"];
    connect();
    DialogRecorder recorder;
    bMain::AggiornaDefinizioniTabelle();
    EXPECT_TRUE(recorder.shown.isEmpty());
    TearDown();
    const auto after = definitionsOf(m_folder + "BrimloData.mdb");
    EXPECT_EQ(after.at("MG03_GOODS"), before);
    EXPECT_TRUE(after.at("MG02_BOXES").contains("MG02_WEIGHT LONG"));
    jet::Connection data(cFunction().GetStringConnection(m_folder + "BrimloData.mdb"));
    EXPECT_EQ(joined(data, "SELECT MG03_LOTTO FROM MG03_GOODS"), "L7");
}

// Weights of the earliest version, kept with decimals, become whole
// kilograms at start, rounded exactly, halves to the even kilogram. One that
// no whole-number column holds is left empty, and the planner hears which:
// once, naming the file, the table, the row and the value.
TEST_F(SchemaUpgradeTest, WeightsBecomeWholeKilogramsAndThoseNoColumnHoldsAreNamed) {
    const struct {
        const char* table;
        const char* name;   // the column naming the row
        const char* weight; // the weight column
        const char* row;
        const char* stored; // as written by the earliest version
        const char* kept;   // "-": left empty
        const char* named;  // as the planner reads it; empty: not named
    } cases[] = {
        {"MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", "P1", "12.5", "12", ""},
        {"MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", "P2", "13.5", "14", ""},
        {"MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", "P3", "1000000001.5", "1000000002", ""},
        {"MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", "P4", "2147483647.4", "2147483647", ""},
        {"MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", "P5", "-2147483648.4", "-2147483648", ""},
        {"MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", "P6", "2147483647.5", "-",
         "tabella MG02_BOXES, riga \"P6\": MG02_WEIGHT = 2.147.483.647,5"},
        {"MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", "P7", "-2147483648.6", "-",
         "tabella MG02_BOXES, riga \"P7\": MG02_WEIGHT = -2.147.483.648,6"},
        {"MG01_CONTAINERS", "MG01_NAME", "MG01_MAXWEIGHT", "Camion", "1e20", "-",
         "tabella MG01_CONTAINERS, riga \"Camion\": MG01_MAXWEIGHT = 1E+20"},
        {"MG03_GOODS", "MG03_CODE", "MG03_WEIGHTPALL", "A1", "4e9", "-",
         "tabella MG03_GOODS, riga \"A1\": MG03_WEIGHTPALL = 4.000.000.000"},
    };
    const QString data = m_folder + "BrimloData.mdb";
    QString error;
    ASSERT_TRUE(EarlierVersion::makeOf(data, &error)) << error.toStdString();
    for (const auto& c : cases)
        runSql(data,
               QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('%4', %5)")
                   .arg(QLatin1String(c.table), QLatin1String(c.name), QLatin1String(c.weight),
                        QLatin1String(c.row), QLatin1String(c.stored)));
    connect();
    DialogRecorder recorder;
    bMain::AggiornaDefinizioniTabelle();
    TearDown();
    ASSERT_EQ(recorder.shown.size(), 1);
    const QString& content = recorder.shown[0].content;
    EXPECT_TRUE(content.contains(QStringLiteral("\"") + data + QStringLiteral("\"")))
        << content.toStdString();
    jet::Connection cn(cFunction().GetStringConnection(data));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(joined(cn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                                 .arg(QLatin1String(c.weight), QLatin1String(c.table),
                                      QLatin1String(c.name), QLatin1String(c.row))),
                  QString::fromLatin1(c.kept));
        if (*c.named)
            EXPECT_TRUE(content.contains(QString::fromUtf8(c.named))) << content.toStdString();
        else
            EXPECT_FALSE(content.contains(QStringLiteral("\"") + QLatin1String(c.row) + u'"'))
                << content.toStdString();
    }
}

// Local databases of the earlier versions with accented codes: the earliest
// built its indexes under SQLite's own NOCASE, the last under a NOCASE of its
// own that ignored the case of every letter. Each is brought up to date at
// start, its codes found in any letters. Codes that are one code now stop
// the upgrade: CANTÙ and cantù, which the earliest version told apart, or
// ÜLM, which another program added beside Ülm to a file of the last version.
// The planner hears it once, in Italian, naming the file, the table and the
// two codes, without the statements of the upgrade; the database stays as it
// was, used in the order its indexes were built in, and the others are
// brought up to date.
TEST_F(SchemaUpgradeTest, AccentedCodesOfEveryVersionAreBroughtUpToDateOrTheirClashIsNamed) {
    const QString fresh = m_dir.path() + "/fresh/";
    QString error;
    ASSERT_TRUE(Installation::installDataFolder(fresh, &error)) << error.toStdString();
    const auto destinations = [](const QString& file, const char* codes) {
        runSql(file, QStringLiteral("INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ") +
                         QString::fromUtf8(codes));
    };
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
        QStringList clash; // empty: brought up to date
        bool sound;        // the file left as it was passes the integrity check
    } cases[] = {
        {"earliest version",
         [&](const QString& file) {
             ASSERT_TRUE(EarlierVersion::makeOf(file));
             destinations(file, "('Ülm'), ('über'), ('CANTÙ')");
         },
         {},
         true},
        {"last version",
         [&](const QString& file) {
             destinations(file, "('Ülm'), ('über'), ('CANTÙ')");
             ASSERT_TRUE(EarlierVersion::makeOfLast(file));
         },
         {},
         true},
        {"earliest version, codes that are one code now",
         [&](const QString& file) {
             ASSERT_TRUE(EarlierVersion::makeOf(file));
             destinations(file, "('Ülm'), ('CANTÙ'), ('über'), ('cantù')");
         },
         {QStringLiteral("CANTÙ"), QStringLiteral("cantù")},
         true},
        {"last version, a code another program added",
         [&](const QString& file) {
             destinations(file, "('über'), ('Ülm')");
             ASSERT_TRUE(EarlierVersion::makeOfLast(file));
             runSql(file,
                    QStringLiteral("INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('ÜLM')"),
                    Writer::OtherProgram);
         },
         {QStringLiteral("Ülm"), QStringLiteral("ÜLM")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QString data = m_folder + "BrimloData.mdb";
        c.make(data);
        ASSERT_TRUE(EarlierVersion::makeOf(m_folder + "BrimloDataTemp.mdb", &error))
            << error.toStdString();
        const auto before = definitionsOf(data);
        connect();
        DialogRecorder recorder;
        bMain::AggiornaDefinizioniTabelle();
        TearDown();
        EXPECT_EQ(definitionsOf(m_folder + "BrimloDataTemp.mdb"),
                  definitionsOf(fresh + "BrimloDataTemp.mdb"));
        jet::Connection cn(cFunction().GetStringConnection(data));
        if (c.clash.isEmpty()) {
            EXPECT_TRUE(recorder.shown.isEmpty())
                << (recorder.shown.isEmpty() ? "" : recorder.shown[0].content.toStdString());
            EXPECT_EQ(definitionsOf(data), definitionsOf(fresh + "BrimloData.mdb"));
            EXPECT_EQ(joined(cn, "SELECT count(*) FROM AN01_DESTINATIONS WHERE AN01_CODE IN "
                                 "('ülm', 'ÜBER', 'cantù')"),
                      "3");
            EXPECT_EQ(joined(cn, "PRAGMA integrity_check"), "ok");
            continue;
        }
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].mainInstruction, QStringLiteral("Database non aggiornato"));
        const QString& content = recorder.shown[0].content;
        const QStringList named = {
            QStringLiteral("\"") + data + u'"',       QStringLiteral("versione precedente"),
            QStringLiteral("AN01_DESTINATIONS"),      QStringLiteral("maiuscole"),
            QStringLiteral("\"") + c.clash[0] + u'"', QStringLiteral("\"") + c.clash[1] + u'"'};
        for (const QString& named : named)
            EXPECT_TRUE(content.contains(named))
                << named.toStdString() << " in " << content.toStdString();
        for (const char* statement : {"INSERT", "Istruzione", "rebuilt", "Routine"})
            EXPECT_FALSE(content.contains(QLatin1String(statement))) << content.toStdString();
        EXPECT_EQ(definitionsOf(data), before);
        if (!c.sound)
            continue;
        // The program goes on with the file in the order its indexes were
        // built in: it passes the check, finds both codes, and compacts into
        // a backup.
        EXPECT_EQ(joined(cn, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(joined(cn, "SELECT count(*) FROM AN01_DESTINATIONS WHERE AN01_CODE = 'cantù'"),
                  "2");
        cn.Close();
        EXPECT_NO_THROW(jet::CompactDatabase(data, m_dir.path() + "/backup.bkopt"));
    }
}

// A database that cannot be brought up to date now, though nothing is wrong
// with it (a full disk, another program reading it), is named once in the
// planner's words, without the statements of the upgrade; it stays as it
// was, for a later start.
TEST_F(SchemaUpgradeTest, ADatabaseThatCannotBeBroughtUpToDateNowIsNamedAndLeftAsItWas) {
    const struct {
        const char* name;
        bool fullDisk;
        const char* says;
    } cases[] = {
        {"full disk", true, "è pieno"},
        {"another program reading it", false, "altro programma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QString data = m_folder + "BrimloData.mdb";
        QString error;
        ASSERT_TRUE(EarlierVersion::makeOf(data, &error)) << error.toStdString();
        const auto earlier = definitionsOf(data);
        std::optional<FaultyDisk> disk;
        if (c.fullDisk) {
            disk.emplace();
            disk->add(data, FaultyDisk::Full);
        }
        // Another program in the middle of reading: its read lock stays
        // until it ends its transaction.
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(data).constData(), &reader), SQLITE_OK);
        if (!c.fullDisk) {
            ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM MG02_BOXES", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
        }
        connect();
        DialogRecorder recorder;
        bMain::AggiornaDefinizioniTabelle();
        TearDown();
        sqlite3_close(reader);
        disk.reset();
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString& content = recorder.shown[0].content;
        EXPECT_TRUE(content.contains(QStringLiteral("\"") + data + "\"") &&
                    content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        for (const char* technical : {"Istruzione", "Routine", "ALTER", "DROP", "COMMIT"})
            EXPECT_FALSE(content.contains(QLatin1String(technical))) << content.toStdString();
        EXPECT_EQ(definitionsOf(data), earlier);
    }
}

// A table left under the name a rebuild sets the old table aside by stands
// in the upgrade's way. When it holds no row the table lacks, it goes and
// the upgrade is made; otherwise it is kept, the database is left as it was
// and the report names both tables in the planner's words.
TEST_F(SchemaUpgradeTest, ATableLeftByARebuildIsDroppedOnlyWhenItHoldsNothingElse) {
    const struct {
        const char* name;
        const char* leftOver;
        bool upgraded;
    } cases[] = {
        {"empty", "CREATE TABLE MG02_BOXES_rebuilt_from (X)", true},
        {"the table's own rows", "CREATE TABLE MG02_BOXES_rebuilt_from AS SELECT * FROM MG02_BOXES",
         true},
        {"a row the table lacks",
         "CREATE TABLE MG02_BOXES_rebuilt_from AS SELECT * FROM MG02_BOXES;"
         "UPDATE MG02_BOXES_rebuilt_from SET MG02_CODE = 'SOLO-QUI'",
         false},
        {"columns of its own",
         "CREATE TABLE MG02_BOXES_rebuilt_from (X); INSERT INTO "
         "MG02_BOXES_rebuilt_from VALUES (1)",
         false},
    };
    const QString fresh = m_dir.path() + "/fresh/";
    QString error;
    ASSERT_TRUE(Installation::installDataFolder(fresh, &error)) << error.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QString data = m_folder + "BrimloData.mdb";
        runSql(data, "INSERT INTO MG02_BOXES (MG02_CODE, MG02_WEIGHT) VALUES ('P1', 12.5)");
        ASSERT_TRUE(EarlierVersion::makeOf(data, &error)) << error.toStdString();
        runSql(data, c.leftOver);
        const auto before = definitionsOf(data);
        connect();
        DialogRecorder recorder;
        bMain::AggiornaDefinizioniTabelle();
        TearDown();
        jet::Connection cn(cFunction().GetStringConnection(data));
        EXPECT_EQ(joined(cn, "SELECT MG02_CODE FROM MG02_BOXES"), "P1");
        cn.Close();
        if (c.upgraded) {
            EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.value(0).content.toStdString();
            EXPECT_EQ(definitionsOf(data), definitionsOf(fresh + "BrimloData.mdb"));
            continue;
        }
        EXPECT_EQ(definitionsOf(data), before);
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString& content = recorder.shown[0].content;
        EXPECT_TRUE(content.contains(QStringLiteral("\"") + data + "\"") &&
                    content.contains("MG02_BOXES_rebuilt_from") && content.contains("interrotto"))
            << content.toStdString();
        for (const char* english : {"already", "table", "Istruzione", "Routine"})
            EXPECT_FALSE(content.contains(QLatin1String(english))) << content.toStdString();
    }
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
