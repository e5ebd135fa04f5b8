// Every SQL statement form the program sends, run through the database layer
// on a freshly installed data folder, with its effect checked in the data.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "support/datafolder.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

// Joins the lines with CR/LF and ends with one more, the shape of the program's multi-line
// statements; an empty QString in the list yields a blank line.
QString crlf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A provider connection string whose Data Source is the given path, closed by ";".
QString connectionString(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}

// gtest builds a new fixture for each test, so every test gets a freshly installed folder, three
// connections on its files and the seed rows below. Nothing carries over from one test to the
// next, but the cases within one test share their changes.
class JetStatements : public ::testing::Test {
public:
    void SetUp() override {
        // ASSERT in SetUp ends the test, printing the folder's error, before any connection is
        // opened on a folder that failed to install.
        ASSERT_TRUE(folder.isValid()) << qPrintable(folder.error());
        dati.Open(connectionString(folder.file(QStringLiteral("BrimloData.mdb"))));
        temp.Open(connectionString(folder.file(QStringLiteral("BrimloDataTemp.mdb"))));
        box.Open(connectionString(folder.file(QStringLiteral("BoxData.mdb"))));
        // The colour table is emptied first, so positions 10, 20 and 30 are the only ones. Pallet
        // codes mix case ("P1", "p3") for the case-blind lookups, plan dates are month first
        // (#03/05/2026# is 5 March), and PC03_BOXES holds the same P1 row twice so that grouping
        // counts two.
        const QString seedDati[] = {
            QStringLiteral("DELETE * FROM AN03_COLORDEFAULT"),
            QStringLiteral("INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES (10, 255), "
                           "(20, 65280), (30, 16711680)"),
            QStringLiteral(
                "INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_DISPONIBILE, MG01_HIEGHT) VALUES "
                "('Truck', True, 2600), ('Box', False, 2000), ('Van', True, 2400)"),
            QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_DISPONIBILE) VALUES "
                           "('P1', 'first', True), ('P2', 'second', False), ('p3', 'third', True)"),
            QStringLiteral(
                "INSERT INTO MG03_GOODS (MG03_CODE, MG03_DESCR) VALUES ('_ART5', 'article')"),
            QStringLiteral(
                "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_LATITUDE, AN01_LONGITUDE) VALUES "
                "('NEAR', 45.1, 9.2), ('FAR', 41.9, 12.5), ('SOUTH', -33.9, -9.2)"),
            QStringLiteral(
                "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_DESTIN_AN01) VALUES "
                "('C1', 'Near Ltd', 'NEAR'), ('C2', 'Far Ltd', 'FAR'), ('C3', 'South Ltd', "
                "'SOUTH')"),
            QStringLiteral(
                "INSERT INTO PC01_HEAD (PC01_NUM, PC01_ANNO, PC01_DATASPED) VALUES "
                "(1, 2026, #03/05/2026#), (2, 2026, #11/20/2026#), (1, 2025, #12/31/2025#)"),
            QStringLiteral("INSERT INTO PC02_CONTAINERS (PC02_ID_PC01, PC02_CONTNAME, "
                           "PC02_CONTNUM, PC02_PERCUSO, PC02_COSTO) "
                           "VALUES (1, 'Truck', 1, 55.55555, 100), (2, 'Van', 1, 20, 50)"),
            QStringLiteral("INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, PC03_BOXCODE, "
                           "PC03_PERCVOLUME, "
                           "PC03_PERCUSO, PC03_INCIDENZA, PC03_INCPEZZO) VALUES "
                           "(1, 1, 'P1', 10.0005, 20, 1.000005, 0.5), (1, 1, 'P1', 10.0005, 20, "
                           "1.000005, 0.5), "
                           "(1, 1, 'P2', 5, 10, 2, 1), (2, 2, 'P1', 1, 1, 1, 1)"),
        };
        // Run in order: the PC02 and PC03 rows name plans and containers 1 and 2 by the ids the
        // earlier inserts are expected to receive.
        for (const QString& sql : seedDati)
            dati.Execute(sql);
        // Two optimised containers of kind 1 with 50 and 25 in MG07_PERCUSO, three placements
        // whose MG04_PZXPALLET is 4, 0 and NULL, and two route legs of 30 and 70 km by air.
        const QString seedTemp[] = {
            QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNUM, "
                           "MG07_CONTCOUNT, MG07_PERCUSO, "
                           "MG07_COSTO) VALUES (1, 1, 1, 50, 200), (1, 2, 2, 25, 100)"),
            QStringLiteral(
                "INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT, "
                "MG04_ORDER, "
                "MG04_PERCVOLUME, MG04_PZXPALLET, MG04_WEIGHT, MG04_ORIGLENGTH, MG04_ORIGWIDTH, "
                "MG04_ORIGHEIGHT) VALUES (1, 1, 1, 1, 10, 4, 100.5, 1000, 1000, 1000), "
                "(1, 1, 1, 2, 40, 0, 50, 1200, 800, 1000), (1, 2, 2, 3, 25, NULL, 10, 500, 500, "
                "500)"),
            QStringLiteral(
                "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_AIR) VALUES "
                "(1, 'HOME', 'NEAR', 30), (2, 'NEAR', 'FAR', 70)"),
        };
        for (const QString& sql : seedTemp)
            temp.Execute(sql);
    }

    // The first field of the first row of a query.
    static QVariant scalar(jet::Connection& cn, const QString& sql) {
        auto rs = cn.Execute(sql);
        EXPECT_TRUE(rs);
        // With no recordset or no row the text "<no row>" comes back; it equals no expected value,
        // so the check fails instead of matching an empty one.
        if (!rs || rs->EOF_())
            return QStringLiteral("<no row>");
        return rs->Fields(0).Value();
    }

    // Declared before the connections so that it is built first and destroyed last: the
    // connections close before the folder goes.
    TempDataFolder folder;
    jet::Connection dati, temp, box;
};

TEST_F(JetStatements, QueriesReturnWhatJetWould) {
    struct Case {
        const char* name;
        // A pointer to member choosing which of the three connections runs the case.
        jet::Connection JetStatements::*cn;
        QString sql;
        QVariant first; // first field of the first row
        // The expected RecordCount; when it is 0, first is not checked.
        long rows;
    };
    // Squared differences from latitude 45 and longitude 9; the lone ")" closes the "((SQR( " that
    // nearby puts in front. For NEAR at 45.1, 9.2: 0.01 + 0.04 = 0.05, root 0.2236, times 0.9996
    // and 100 is about 22.4, within 50; FAR comes to about 467 and stays out.
    const QString distance =
        QStringLiteral("      ((AN01_DESTINATIONS.AN01_LATITUDE-45)^2)      +      "
                       "((AN01_DESTINATIONS.AN01_LONGITUDE-9)^2)      ) * 0.9996");
    // "--34" is a minus before -34 and must not be read as a comment. SOUTH at -33.9, -9.2 then
    // lies 0.1 and 0.2 off, the same 22.4, within 100.
    const QString southDistance =
        QStringLiteral("      ((AN01_DESTINATIONS.AN01_LATITUDE--34)^2)      +      "
                       "((AN01_DESTINATIONS.AN01_LONGITUDE--9)^2)      ) * 0.9996");
    // Puts the same distance in the selected column, the WHERE and the ORDER BY, and ends with a
    // lone ";" line.
    const auto nearby = [](const QString& e, const QString& radius) {
        return crlf(
            {QStringLiteral("select AN04_CODICE"), QStringLiteral(", AN04_RAGSOC"),
             QStringLiteral(", AN01_LATITUDE"), QStringLiteral(", AN01_LONGITUDE"),
             QStringLiteral(", ((SQR( ") + e + QStringLiteral(") * 100) as KM"),
             QStringLiteral("from AN04_CLIENTI"), QStringLiteral("inner join AN01_DESTINATIONS "),
             QStringLiteral("on AN04_CLIENTI.AN04_DESTIN_AN01 = AN01_DESTINATIONS.AN01_CODE"),
             QStringLiteral("where ((SQR( ") + e + QStringLiteral(") * 100) <= ") + radius,
             QStringLiteral("order by "),
             QStringLiteral("  ((SQR( ") + e + QStringLiteral(") * 100) asc"),
             QStringLiteral(";")});
    };
    // Only plan 1 ships on 5 March 2026; its Truck carries P1 twice and P2 once, so grouping by
    // box gives 2 rows, whose first field is the year 2026.
    const QString statistics = crlf(
        {QStringLiteral("SELECT "),
         QStringLiteral("  PC01_HEAD.PC01_ANNO"),
         QStringLiteral(", PC01_HEAD.PC01_NUM"),
         QStringLiteral(", PC01_HEAD.PC01_DATASPED"),
         QStringLiteral(", PC02_CONTAINERS.PC02_CONTNAME"),
         QStringLiteral(", PC02_CONTAINERS.PC02_CONTNUM"),
         QStringLiteral(", round(PC02_CONTAINERS.PC02_PERCUSO,3) as PC02_PERCUSO"),
         QStringLiteral(", PC02_CONTAINERS.PC02_COSTO"),
         QStringLiteral(", PC02_CONTAINERS.PC02_ID"),
         QStringLiteral(", PC03_BOXES.PC03_BOXCODE"),
         QStringLiteral(", count(PC03_BOXES.PC03_BOXCODE) as NUMPALLET"),
         QStringLiteral(", round(PC03_BOXES.PC03_PERCVOLUME,3) * count(PC03_BOXES.PC03_BOXCODE) as "
                        "PC03_PERCVOLUME"),
         QStringLiteral(
             ", round(PC03_BOXES.PC03_PERCUSO,3) * count(PC03_BOXES.PC03_BOXCODE) as PC03_PERCUSO"),
         QStringLiteral(", round(PC03_BOXES.PC03_INCIDENZA,5) as PC03_INCIDENZA"),
         QStringLiteral(", round(PC03_BOXES.PC03_INCPEZZO,5) as PC03_INCPEZZO"),
         QString(),
         QStringLiteral("FROM (PC01_HEAD "),
         QString(),
         QStringLiteral("INNER JOIN PC02_CONTAINERS "),
         QStringLiteral("ON PC01_HEAD.PC01_ID = PC02_CONTAINERS.PC02_ID_PC01) "),
         QString(),
         QStringLiteral("INNER JOIN PC03_BOXES "),
         QStringLiteral("ON PC02_CONTAINERS.PC02_ID = PC03_BOXES.PC03_ID_PC02"),
         QStringLiteral(
             " where 1 = 1 and Year(PC01_DATASPED) = 2026 and Month(PC01_DATASPED) = 3 and "
             "Day(PC01_DATASPED) = 5  group by"),
         QStringLiteral("  PC01_HEAD.PC01_ANNO"),
         QStringLiteral(", PC01_HEAD.PC01_NUM"),
         QStringLiteral(", PC01_HEAD.PC01_DATASPED"),
         QStringLiteral(", PC02_CONTAINERS.PC02_CONTNAME"),
         QStringLiteral(", PC02_CONTAINERS.PC02_CONTNUM"),
         QStringLiteral(", PC02_CONTAINERS.PC02_PERCUSO"),
         QStringLiteral(", PC02_CONTAINERS.PC02_COSTO"),
         QStringLiteral(", PC02_CONTAINERS.PC02_ID"),
         QStringLiteral(", PC03_BOXES.PC03_BOXCODE"),
         QStringLiteral(", PC03_BOXES.PC03_PERCVOLUME"),
         QStringLiteral(", PC03_BOXES.PC03_PERCUSO"),
         QStringLiteral(", PC03_BOXES.PC03_INCIDENZA"),
         QStringLiteral(", PC03_BOXES.PC03_INCPEZZO"),
         QStringLiteral("order by PC03_BOXES.PC03_BOXCODE")});
    // Box is not available, so the lowest available height is Van's 2400. 'P3' finds "p3" and
    // 'truck' finds "Truck" without case. 500 cubed over 1000000000 is 0.125, where integer
    // division would give 0. The used volume is 10 + 40 and the weight 100.5 + 50.
    const Case cases[] = {
        {"next colour after a position", &JetStatements::dati,
         crlf({QStringLiteral("SELECT top 1 AN03_POS, AN03_COLOR"),
               QStringLiteral("FROM AN03_COLORDEFAULT"), QStringLiteral("WHERE AN03_POS > 10")}),
         20, 1},
        {"first colour of the cycle", &JetStatements::dati,
         QStringLiteral("SELECT top 1 AN03_POS, AN03_COLOR\r\nFROM AN03_COLORDEFAULT\r\n"), 10, 1},
        {"highest colour position", &JetStatements::dati,
         QStringLiteral("select top 1 AN03_POS from [AN03_COLORDEFAULT] order by AN03_POS DESC"),
         30, 1},
        {"lowest available container height", &JetStatements::dati,
         QStringLiteral(" select top 1 MG01_HIEGHT from [MG01_CONTAINERS] where MG01_DISPONIBILE = "
                        "true order by "
                        "MG01_HIEGHT asc"),
         2400, 1},
        {"pallet code exists, other case", &JetStatements::dati,
         QStringLiteral("select top 1 MG02_CODE from [MG02_BOXES] where MG02_CODE = 'P3'"),
         QStringLiteral("p3"), 1},
        {"article code exists", &JetStatements::dati,
         QStringLiteral("select top 1 MG03_CODE from [MG03_GOODS] where MG03_CODE = '_ART5'"),
         QStringLiteral("_ART5"), 1},
        {"container name free", &JetStatements::dati,
         QStringLiteral("select top 1 MG01_NAME from [MG01_CONTAINERS] where MG01_NAME = 'Ship'"),
         QString(), 0},
        {"import existence test", &JetStatements::dati,
         QStringLiteral("select top 1 MG01_NAME from MG01_CONTAINERS where MG01_NAME = 'truck'"),
         QStringLiteral("Truck"), 1},
        {"newest plan number of a year", &JetStatements::dati,
         crlf({QStringLiteral("select top 1 PC01_NUM"), QStringLiteral("from PC01_HEAD"),
               QStringLiteral("where PC01_ANNO = 2026"), QStringLiteral("order by PC01_NUM desc")}),
         2.0, 1},
        {"destination coordinates", &JetStatements::dati,
         crlf({QStringLiteral("select top 1 AN01_LATITUDE, AN01_LONGITUDE"),
               QStringLiteral("from AN01_DESTINATIONS "),
               QStringLiteral("where AN01_CODE = 'FAR' ")}),
         41.9, 1},
        {"nearby customers", &JetStatements::dati, nearby(distance, QStringLiteral("50")),
         QStringLiteral("C1"), 1},
        {"nearby customers, negative coordinates", &JetStatements::dati,
         nearby(southDistance, QStringLiteral("100")), QStringLiteral("C3"), 1},
        {"load-plan statistics of one day", &JetStatements::dati, statistics, 2026, 2},
        {"air total of the route", &JetStatements::temp,
         QStringLiteral("select sum(MG08_KM_AIR) as TOT_KM from MG08_TMPROUTE"), 100.0, 1},
        {"used volume of a container", &JetStatements::temp,
         crlf({QStringLiteral("select SUM(MG04_PERCVOLUME) AS INCID"),
               QStringLiteral("from MG04_OPTIMIZED"), QStringLiteral("where MG04_CONTID_MG01 = 1"),
               QStringLiteral("and MG04_CONTNUM = 1"), QStringLiteral("and MG04_CONTCOUNT = 1"),
               QStringLiteral("group by MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT")}),
         50.0, 1},
        {"cubic metres divide as decimals", &JetStatements::temp,
         crlf({QStringLiteral("select sum((MG04_ORIGLENGTH * MG04_ORIGWIDTH * MG04_ORIGHEIGHT) / "
                              "1000000000) as METRICUBI"),
               QStringLiteral("from MG04_OPTIMIZED"), QStringLiteral("where MG04_CONTID_MG01 = 1"),
               QStringLiteral("and MG04_CONTNUM = 2"), QStringLiteral("and MG04_CONTCOUNT = 2"),
               QStringLiteral("group by MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT")}),
         0.125, 1},
        {"used weight", &JetStatements::temp,
         crlf({QStringLiteral("select sum(MG04_WEIGHT) as TOT_PESO"),
               QStringLiteral("from MG04_OPTIMIZED"),
               QStringLiteral("where MG04_OPTIMIZED.MG04_CONTID_MG01 = 1"),
               QStringLiteral("and MG04_OPTIMIZED.MG04_CONTNUM = 1"),
               QStringLiteral("and MG04_OPTIMIZED.MG04_CONTCOUNT = 1"),
               QStringLiteral("group by MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT")}),
         150.5, 1},
    };
    for (const Case& c : cases) {
        // Names the case in every failure reported inside this pass of the loop.
        SCOPED_TRACE(c.name);
        try {
            auto rs = (this->*c.cn).Execute(c.sql);
            ASSERT_TRUE(rs);
            EXPECT_EQ(rs->RecordCount(), c.rows);
            if (c.rows > 0) {
                EXPECT_EQ(rs->Fields(0).Value(), c.first);
            }
        } catch (const jet::Error& e) {
            // A jet::Error fails this case alone, and the loop goes on with the next.
            ADD_FAILURE() << e.number() << " " << qPrintable(e.description());
        }
    }
}

TEST_F(JetStatements, EngineExchangeQueriesReadThePlacements) {
    // Van's placements hold the lowest ids; placement 4 names box 99, which BoxDataTable lacks.
    const QString seed[] = {
        QStringLiteral("INSERT INTO ContainerTable (ID, ContainerName, Width, Length, Height, "
                       "LoadPriority) VALUES "
                       "(1, 'Truck', 2400, 13600, 2600, 2), (2, 'Van', 2000, 4000, 2000, 0)"),
        QStringLiteral("INSERT INTO BoxDataTable (ID, Name, Weight) VALUES (10, 'P1', 250.5), (11, "
                       "'P2', 100)"),
        QStringLiteral(
            "INSERT INTO LoadTable (ID, BoxID, BoxName, ContainerID, ContainerName, ContainerNum, "
            "ContainerCount) VALUES (1, 10, 'P1', 2, 'Van', 1, 1), (2, 11, 'P2', 2, 'Van', 1, 1), "
            "(3, 10, 'P1', 1, 'Truck', 1, 2), (4, 99, 'LOST', 1, 'Truck', 1, 2)"),
    };
    for (const QString& sql : seed)
        box.Execute(sql);
    // Groups placements by container and orders them by their smallest placement id, so Van, first
    // placed at id 1, comes before Truck, first placed at id 3.
    auto containers = box.Execute(
        QStringLiteral("SELECT MIN(LoadTable.ID) as IDX, LoadTable.ContainerID, "
                       "LoadTable.ContainerName, LoadTable.ContainerNum, "
                       "LoadTable.ContainerCount\r\n, ContainerTable.Width, ContainerTable.Length, "
                       "ContainerTable.Height, "
                       "ContainerTable.LoadPriority\r\n\r\nFROM LoadTable INNER JOIN "
                       "ContainerTable ON LoadTable.ContainerID = "
                       "ContainerTable.ID\r\n\r\nGROUP BY LoadTable.ContainerID, "
                       "LoadTable.ContainerName, LoadTable.ContainerNum, "
                       "LoadTable.ContainerCount\r\n, ContainerTable.Width, ContainerTable.Length, "
                       "ContainerTable.Height, "
                       "ContainerTable.LoadPriority\r\n\r\nORDER BY MIN(LoadTable.ID)"));
    ASSERT_EQ(containers->RecordCount(), 2);
    EXPECT_EQ(containers->Fields(QStringLiteral("ContainerName")).Value(), QStringLiteral("Van"));
    EXPECT_EQ(containers->Fields(QStringLiteral("Length")).Value(), 4000);
    auto placements = box.Execute(QStringLiteral(
        "select LoadTable.*, BoxDataTable.Weight\r\n\r\nfrom [LoadTable]\r\n\r\ninner join "
        "[BoxDataTable]\r\n"
        "on BoxDataTable.ID = LoadTable.BoxID\r\n\r\norder by LoadTable.ID asc\r\n"));
    ASSERT_EQ(placements->RecordCount(), 3) << "a placement without its box is left out";
    // Ordered by id ascending, the last row is placement 3: P1 in the Truck, weighing 250.5 from
    // its box row.
    placements->MoveLast();
    EXPECT_EQ(placements->Fields(QStringLiteral("BoxName")).Value(), QStringLiteral("P1"));
    EXPECT_EQ(placements->Fields(QStringLiteral("Weight")).Value(), 250.5);

    // A route leg as the route ordering writes it.
    long affected = 0;
    // The second argument receives the count of rows written; the doubled quote in 'L''AQUILA'
    // stores a single one.
    temp.Execute(
        crlf({QStringLiteral("insert into MG08_TMPROUTE"),
              QStringLiteral("(MG08_N,MG08_DA,MG08_A,MG08_KM_TER,MG08_KM_AIR, MG08_TEMPO)"),
              QStringLiteral("values"), QStringLiteral("( "), QStringLiteral("  3"),
              QStringLiteral(", 'FAR'"), QStringLiteral(", 'L''AQUILA'"), QStringLiteral(", 0"),
              QStringLiteral(", 12.5"), QStringLiteral(", 0"), QStringLiteral(")")}),
        &affected);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(scalar(temp, QStringLiteral("select MG08_A from MG08_TMPROUTE where MG08_N = 3")),
              QStringLiteral("L'AQUILA"));
}

// Year 2026 keeps plans 1 and 2 with one container each; ordering by container name puts Truck
// before Van, and Truck's date shows #03/05/2026# was stored as 5 March.
TEST_F(JetStatements, ContainerStatisticsListPlansInOrder) {
    const QString sql =
        crlf({QStringLiteral("SELECT "),
              QStringLiteral("  0 as RIGA"),
              QStringLiteral(", 0.1 as TOT_KM_TER"),
              QStringLiteral(", 0.01 as TOT_VALORE"),
              QStringLiteral(", 0.001 as INC_VALORE"),
              QStringLiteral(", PC01_HEAD.PC01_ID"),
              QStringLiteral(", PC02_CONTAINERS.PC02_ID"),
              QStringLiteral(", PC01_HEAD.PC01_DATASPED"),
              QStringLiteral(", PC02_CONTAINERS.PC02_CONTNAME"),
              QStringLiteral(", PC02_CONTAINERS.PC02_CONTNUM"),
              QStringLiteral(", PC02_CONTAINERS.PC02_PERCUSO"),
              QStringLiteral(", PC02_CONTAINERS.PC02_COSTO"),
              QStringLiteral(", PC02_CONTAINERS.PC02_KMTARIFFA"),
              QString(),
              QStringLiteral("FROM PC01_HEAD "),
              QString(),
              QStringLiteral("INNER JOIN PC02_CONTAINERS "),
              QStringLiteral("ON PC01_HEAD.PC01_ID = PC02_CONTAINERS.PC02_ID_PC01 "),
              QString(),
              QStringLiteral(" where 1 = 1"),
              QStringLiteral(" and Year(PC01_DATASPED) = 2026"),
              QStringLiteral("order by"),
              QStringLiteral("  PC02_CONTAINERS.PC02_CONTNAME asc"),
              QStringLiteral(", PC02_CONTAINERS.PC02_ID asc"),
              QStringLiteral(", PC01_HEAD.PC01_DATASPED asc")});
    auto rs = dati.Execute(sql);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields(QStringLiteral("PC02_CONTNAME")).Value(), QStringLiteral("Truck"));
    EXPECT_EQ(rs->Fields(QStringLiteral("PC01_DATASPED")).Value(),
              QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    // The placeholder columns are written by the printout into a copy.
    EXPECT_EQ(rs->Fields(QStringLiteral("INC_VALORE")).Value(), 0.001);
}

// IsNull gives -1 for true; Round sends ties to even, 2.5 to 2 and 3.5 to 4; 7/2 is 3.5, not an
// integer division; equality of texts ignores case; LIKE takes ? and *.
TEST_F(JetStatements, JetFunctionsAndOperatorsGiveJetResults) {
    auto rs = dati.Execute(QStringLiteral(
        "SELECT Nz(NULL, 5) AS A, Nz(3) AS B, IIf(True, 'yes', 'no') AS C, IsNull(NULL) AS D, "
        "Year(#03/05/2024#) AS E, Month(#03/05/2024#) AS F, Day(#03/05/2024#) AS G, SQR(16) AS H, "
        "2^10 AS I, Round(2.5) AS J, Round(3.5) AS K, 7/2 AS L, 'a' & 'b' AS M, "
        "IIf('ABC' = 'abc', 1, 0) AS N, IIf('Abc' LIKE 'a?C', 1, 0) AS O, IIf('ab' LIKE 'a*', 1, "
        "0) AS P, "
        "Round(1.005, 2) AS Q"));
    struct Case {
        const char* field;
        QVariant expected;
    };
    const Case cases[] = {
        {"A", 5},
        {"B", 3},
        {"C", QStringLiteral("yes")},
        {"D", -1},
        {"E", 2024},
        {"F", 3},
        {"G", 5},
        {"H", 4.0},
        {"I", 1024.0},
        {"J", 2.0},
        {"K", 4.0},
        {"L", 3.5},
        {"M", QStringLiteral("ab")},
        {"N", 1},
        {"O", 1},
        {"P", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rs->Fields(QString::fromLatin1(c.field)).Value(), c.expected) << c.field;
    // 1.005 has no exact double, so a result of either 1.00 or 1.01 lies within 0.011 of 1.0 and
    // passes.
    EXPECT_NEAR(rs->Fields(QStringLiteral("Q")).Value().toDouble(), 1.0, 0.011);
}

TEST_F(JetStatements, StatisticsRoundAndCountPerBox) {
    auto rs = dati.Execute(QStringLiteral(
        "SELECT PC03_BOXES.PC03_BOXCODE, count(PC03_BOXES.PC03_BOXCODE) as NUMPALLET, "
        "round(PC03_BOXES.PC03_PERCVOLUME,3) * count(PC03_BOXES.PC03_BOXCODE) as PC03_PERCVOLUME, "
        "round(PC03_BOXES.PC03_INCIDENZA,5) as PC03_INCIDENZA FROM (PC01_HEAD INNER JOIN "
        "PC02_CONTAINERS ON "
        "PC01_HEAD.PC01_ID = PC02_CONTAINERS.PC02_ID_PC01) INNER JOIN PC03_BOXES ON "
        "PC02_CONTAINERS.PC02_ID = "
        "PC03_BOXES.PC03_ID_PC02 where PC01_HEAD.PC01_ID = 1 group by PC03_BOXES.PC03_BOXCODE, "
        "PC03_BOXES.PC03_PERCVOLUME, PC03_BOXES.PC03_INCIDENZA order by PC03_BOXES.PC03_BOXCODE"));
    // Plan 1 holds P1 and P2; the first row is P1, where the two identical P1 rows fall together.
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields(QStringLiteral("NUMPALLET")).Value().toInt(), 2);
    // 10.0005 rounds to 10.000 (half to even), twice.
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("PC03_PERCVOLUME")).Value().toDouble(), 20.0);
    // 1.000005 to five decimals is also a tie and goes to the even 1.00000.
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("PC03_INCIDENZA")).Value().toDouble(), 1.0);
}

TEST_F(JetStatements, CommandsChangeWhatJetWould) {
    struct Case {
        const char* name;
        jet::Connection JetStatements::*cn;
        QString sql;
        long affected;
        QString check;
        QVariant expected;
    };
    // Builds the Jet UPDATE with an inner join on container id and number, followed by the given
    // SET line; the translator turns it into UPDATE ... FROM, as its own table shows.
    const auto shares = [](const QString& set) {
        return crlf(
            {QStringLiteral("UPDATE MG04_OPTIMIZED "), QString(),
             QStringLiteral("inner join MG07_OPTIM_CONT "),
             QStringLiteral(
                 "on MG04_OPTIMIZED.MG04_CONTID_MG01 = MG07_OPTIM_CONT.MG07_CONTID_MG01"),
             QStringLiteral("and MG04_OPTIMIZED.MG04_CONTNUM = MG07_OPTIM_CONT.MG07_CONTNUM"),
             QString(), set});
    };
    // The cases run in order, each on what the ones before wrote. Number 1 has 50 in MG07_PERCUSO:
    // order 1 gets 100 / 50 * 10 = 20 and order 2 gets 80, then the cost share 200 / 100 * 80 =
    // 160. Order 3 joins number 2: 100 / 25 * 25 = 100, cost 100. Per unit: 40 / 4 = 10, 160 over
    // 0 taken as 1, 100 over NULL taken as 1, together 270.
    const Case cases[] = {
        {"percentage of the container", &JetStatements::temp,
         shares(QStringLiteral("SET MG04_PERCUSO = 100 / MG07_PERCUSO * MG04_PERCVOLUME")), 3,
         QStringLiteral("select MG04_PERCUSO from MG04_OPTIMIZED where MG04_ORDER = 1"), 20.0},
        {"cost share", &JetStatements::temp,
         shares(QStringLiteral("SET MG04_INCIDENZA = MG07_COSTO / 100 * MG04_PERCUSO")), 3,
         QStringLiteral("select MG04_INCIDENZA from MG04_OPTIMIZED where MG04_ORDER = 2"), 160.0},
        {"cost per unit, none counts as one", &JetStatements::temp,
         shares(
             QStringLiteral("SET MG04_INCPEZZO = MG04_INCIDENZA / iif(iif(isnull(MG04_PZXPALLET),0,"
                            "MG04_PZXPALLET) = 0, 1, MG04_PZXPALLET)")),
         3, QStringLiteral("select sum(MG04_INCPEZZO) from MG04_OPTIMIZED"), 10.0 + 160.0 + 100.0},
        {"road kilometres per leg", &JetStatements::temp,
         crlf({QStringLiteral("update MG08_TMPROUTE"),
               QStringLiteral("set MG08_KM_TER = ROUND(((151 / 100) * MG08_KM_AIR),1)"),
               QStringLiteral(", MG08_TEMPO = 7200 / 100 * round(((100 /100) * MG08_KM_AIR),0)")}),
         2, QStringLiteral("select MG08_KM_TER from MG08_TMPROUTE where MG08_N = 1"), 45.3},
        {"run number on the legs", &JetStatements::temp,
         QStringLiteral("update MG08_TMPROUTE set MG08_COUNTER = 17"), 2,
         QStringLiteral("select min(MG08_COUNTER) from MG08_TMPROUTE"), 17.0},
        {"delete star with brackets", &JetStatements::temp,
         QStringLiteral("DELETE * FROM [MG08_TMPROUTE]"), 2,
         QStringLiteral("select count(*) from MG08_TMPROUTE"), 0},
        {"route reset of the pallets", &JetStatements::dati,
         QStringLiteral("update MG02_BOXES\r\nset MG02_ORDER = 0"), 3,
         QStringLiteral("select count(*) from MG02_BOXES where MG02_ORDER = 0"), 3},
        {"colour inserted", &JetStatements::dati,
         QStringLiteral(
             "INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES (40, 10526975)"),
         1, QStringLiteral("select AN03_COLOR from AN03_COLORDEFAULT where AN03_POS = 40"),
         10526975},
        {"plans deleted with their rows", &JetStatements::dati,
         QStringLiteral("delete * from [PC01_HEAD]"), 3,
         QStringLiteral("select count(*) from PC03_BOXES"), 0},
        {"engine tables emptied", &JetStatements::box,
         QStringLiteral("delete * from ContainerTable"), 0,
         QStringLiteral("select count(*) from ContainerTable"), 0},
        {"pallets emptied", &JetStatements::dati, QStringLiteral("delete * from MG02_BOXES"), 3,
         QStringLiteral("select count(*) from MG02_BOXES"), 0},
    };
    for (const Case& c : cases) {
        // Deleting the three plans also leaves PC03_BOXES empty, so their rows go with them; box
        // has no engine rows in this test, so its delete counts 0.
        SCOPED_TRACE(c.name);
        try {
            // Starts at -1 so that a command that never writes the count fails the check.
            long affected = -1;
            // A command hands back no recordset.
            EXPECT_EQ((this->*c.cn).Execute(c.sql, &affected), nullptr);
            EXPECT_EQ(affected, c.affected);
            const QVariant value = scalar(this->*c.cn, c.check);
            // Doubles are compared within 1e-9, since a computed 1.51 * 30 need not be exactly the
            // double 45.3; 151 / 100 must stay 1.51 there, as integer division would give 30.
            if (c.expected.typeId() == QMetaType::Double) {
                EXPECT_NEAR(value.toDouble(), c.expected.toDouble(), 1e-9);
            } else {
                EXPECT_EQ(value, c.expected);
            }
        } catch (const jet::Error& e) {
            ADD_FAILURE() << e.number() << " " << qPrintable(e.description());
        }
    }
}

// An insert naming BrimloDataTemp.mdb with IN writes into the file the temp connection has open,
// reached through dati.
TEST_F(JetStatements, SnapshotCopiesIntoTheFileNamedByIn) {
    const QString columns = QStringLiteral(
        "(MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA, MG02_WEIGHT\r\n"
        ", MG02_ROTATION_MG00, MG02_COLOR, MG02_DESTIN_AN01, MG02_ID, MG02_DISPONIBILE\r\n"
        ", MG02_ORDER, MG02_IMPORTED, MG02_EXPORTED, MG02_CLIENTE_AN04, MG02_PZXPALLET\r\n"
        ", MG02_IMPILABILE, MG02_LASTHEIGHT, MG02_VALORE\r\n)\r\n");
    const QString sql =
        QStringLiteral("insert into MG02_BOXES \r\n") + columns + QStringLiteral("in \"") +
        folder.file(QStringLiteral("BrimloDataTemp.mdb")) + QStringLiteral("\" \r\n\r\n") +
        QStringLiteral(
            "select MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA, "
            "MG02_WEIGHT\r\n, MG02_ROTATION_MG00, MG02_COLOR, MG02_DESTIN_AN01, MG02_ID, "
            "MG02_DISPONIBILE\r\n, MG02_ORDER, MG02_IMPORTED, MG02_EXPORTED, "
            "MG02_CLIENTE_AN04, MG02_PZXPALLET\r\n, MG02_IMPILABILE, MG02_LASTHEIGHT, "
            "MG02_VALORE\r\n\r\nfrom MG02_BOXES \r\n");
    long affected = 0;
    dati.Execute(sql, &affected);
    // All three pallets are copied; on the other file two of them, P1 and p3, are available.
    EXPECT_EQ(affected, 3);
    EXPECT_EQ(scalar(temp, QStringLiteral(
                               "select count(*) from MG02_BOXES where MG02_DISPONIBILE = True")),
              2);
    // The other file is detached again: the next statement on dati is plain.
    EXPECT_EQ(scalar(dati, QStringLiteral("select count(*) from MG02_BOXES")), 3);
    // A file that is not there makes the attach fail with ProviderError, and the message names the
    // file.
    try {
        dati.Execute(
            QStringLiteral("insert into MG02_BOXES (MG02_CODE) in \"/nowhere/missing.mdb\" select "
                           "MG02_CODE from MG02_BOXES"));
        ADD_FAILURE() << "a missing file was attached";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.number(), jet::Error::ProviderError);
        EXPECT_TRUE(e.description().contains(QStringLiteral("missing.mdb")));
    }
}

// The limit counts characters, not bytes: fifty two-byte letters fit the 50 of MG02_NAME,
// fifty-one do not.
TEST_F(JetStatements, TextsLongerThanTheirColumnAreRefusedAndTheStatementStoresNone) {
    const QString fifty(50, u'à'); // one character, two bytes of UTF-8
    const QString name =
        QStringLiteral("select count(*) from MG02_BOXES where MG02_CODE like 'L*'");
    const struct {
        const char* what;
        QString sql;
        bool refused;
    } cases[] = {
        {"a name of fifty characters, a hundred bytes",
         QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) VALUES ('L1', '") + fifty +
             QStringLiteral("')"),
         false},
        {"no name at all", QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('L2')"),
         false},
        {"a name of fifty-one characters",
         QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) VALUES ('L3', '") + fifty +
             QStringLiteral("x')"),
         true},
        {"the second of two rows too long",
         QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) VALUES ('L4', 'ok'), "
                        "('L5', '") +
             fifty + QStringLiteral("x')"),
         true},
        {"the last of the rows a query adds too long",
         QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) SELECT 'L' & MG02_CODE, "
                        "iif(MG02_CODE = 'p3', '") +
             fifty + QStringLiteral("x', 'ok') FROM MG02_BOXES ORDER BY MG02_CODE"),
         true},
    };
    // Counts the accepted statements; the L* count must equal it after each case, so a refused
    // statement stores none of its rows, not even those before the long one (L4, or LP1 and LP2).
    long stored = 0;
    for (const auto& c : cases) {
        // Each case runs in its own transaction, committed whatever the statement did.
        dati.BeginTrans();
        try {
            dati.Execute(c.sql);
            EXPECT_FALSE(c.refused) << c.what;
            ++stored;
        } catch (const jet::Error& e) {
            EXPECT_TRUE(c.refused) << c.what << ": " << e.description().toStdString();
            EXPECT_EQ(e.number(), jet::Error::InvalidValue) << c.what;
            // The message states the limit, the table and the column.
            EXPECT_EQ(e.description(), QStringLiteral("Il testo supera i 50 caratteri del campo "
                                                      "MG02_BOXES.MG02_NAME."))
                << c.what;
        }
        // A refused statement leaves the transaction open, with what was
        // stored before it.
        dati.CommitTrans();
        EXPECT_EQ(scalar(dati, name), QVariant(qlonglong(stored))) << c.what;
    }
    // An update of many rows refused at the third changes none of them.
    EXPECT_THROW(dati.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_NAME = iif(MG02_CODE = "
                                             "'p3', '") +
                              fifty + QStringLiteral("x', 'changed')")),
                 jet::Error);
    EXPECT_EQ(scalar(dati, QStringLiteral("select count(*) from MG02_BOXES where MG02_NAME = "
                                          "'changed'")),
              QVariant(0));
}

TEST_F(JetStatements, MalformedStatementsFailWithTheirText) {
    // A misspelt keyword, an unknown table, an open quote, a second statement after ";" and block
    // comments, also where a division stands before one; each must fail as CommandError with some
    // description.
    const QString bad[] = {
        QStringLiteral("selec * from MG02_BOXES"),
        QStringLiteral("select * from MG99_NOTHING"),
        QStringLiteral("update MG02_BOXES set MG02_CODE = 'x"),
        QStringLiteral("update MG02_BOXES set MG02_CODE = 'q'; drop table MG02_BOXES"),
        QStringLiteral("delete from MG02_BOXES where MG02_ID = 10 /* x */ or 1=1"),
        QStringLiteral("delete from MG02_BOXES where MG02_ID = 10 / 1 /* x */ or 1=1"),
    };
    for (const QString& sql : bad) {
        try {
            dati.Execute(sql);
            ADD_FAILURE() << qPrintable(sql);
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.number(), jet::Error::CommandError) << qPrintable(sql);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // A column its table does not have is told as gone from the table, by
    // its name and its table's, as after another workstation dropped it.
    try {
        dati.Execute(QStringLiteral("select MG02_NOPE from MG02_BOXES"));
        ADD_FAILURE() << "a column the table does not have";
    } catch (const jet::Error& e) {
        // A column its table lacks gets ColumnGone, not CommandError, and the description names
        // both the column and the table.
        EXPECT_EQ(e.number(), jet::Error::ColumnGone);
        EXPECT_TRUE(e.description().contains(QStringLiteral("MG02_BOXES")) &&
                    e.description().contains(QStringLiteral("MG02_NOPE")))
            << e.description().toStdString();
    }
    // After all the refusals the three rows remain and no code is 'q', so the update before the
    // ";" never ran.
    EXPECT_EQ(scalar(dati, QStringLiteral("select count(*) from MG02_BOXES")), 3);
    EXPECT_EQ(scalar(dati, QStringLiteral("select count(*) from MG02_BOXES where MG02_CODE = 'q'")),
              0)
        << "nothing of a refused statement runs";
}

} // namespace
