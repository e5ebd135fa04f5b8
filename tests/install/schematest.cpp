// The installed data folder: every database, table, column and kind a fresh
// installation must hold, the keys and relations the program relies on, the
// seed rows, and an installation that never overwrites what is there.
#include "support/datafolder.h"

#include "commandline.h"
#include "installer.h"
#include "platform/jet/connection.h"
#include "platform/jet/sqlfunctions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One expected table: the database file that must hold it, the table name, and its columns in the
// form describeColumns produces.
struct TableExpectation {
    const char* file;
    const char* table;
    // "NAME KIND" pairs in table order; COUNTER is the autonumber key.
    const char* columns;
};

// Every expected table, grouped by database file. The list is also the complete set of tables per
// file: EveryTableHasItsColumnsAndKindsInOrder fails on any extra table in a file. A name may
// appear under more than one file, as MG02_BOXES does, and the copies are checked separately. The
// kinds are the declared type texts compared verbatim, so "TEXT(10)" and "TEXT(15)" differ.
const TableExpectation kTables[] = {
    // BrimloData.mdb
    {"BrimloData.mdb", "AN00_COUNTRIES", "AN00_CODE TEXT(10), AN00_NAME TEXT(100), AN00_UE YESNO"},
    {"BrimloData.mdb", "AN01_DESTINATIONS",
     "AN01_CODE TEXT(15), AN01_ZIPCODE TEXT(8), AN01_CITY TEXT(50), AN01_ADDRESS TEXT(255), "
     "AN01_COUNTRY_AN00 TEXT(50), AN01_LATITUDE DOUBLE, AN01_LONGITUDE DOUBLE"},
    {"BrimloData.mdb", "AN03_COLORDEFAULT", "AN03_POS LONG, AN03_COLOR LONG"},
    {"BrimloData.mdb", "AN04_CLIENTI",
     "AN04_CODICE TEXT(25), AN04_RAGSOC TEXT(255), AN04_PIVA TEXT(20), AN04_COGNOME TEXT(100), "
     "AN04_NOME TEXT(100), AN04_CODFISC TEXT(20), AN04_INDIRIZZO TEXT(255), AN04_CAP TEXT(10), "
     "AN04_LOCALITA TEXT(100), AN04_PROV TEXT(100), AN04_COUNTRY_AN00 TEXT(100), AN04_URL "
     "TEXT(255), AN04_EMAIL TEXT(255), AN04_TEL TEXT(20), AN04_FAX TEXT(20), AN04_CELL TEXT(20), "
     "AN04_LAT DOUBLE, AN04_LNG DOUBLE, AN04_DESTIN_AN01 TEXT(15)"},
    {"BrimloData.mdb", "AN05_AZIENDE",
     "AN05_CODE LONG, AN05_RAGSOC TEXT(255), AN05_COGNOME TEXT(100), AN05_NOME TEXT(100), "
     "AN05_PIVA TEXT(20), AN05_CODFISC TEXT(20), AN05_CAP TEXT(10), AN05_LOCALITA TEXT(100), "
     "AN05_INDIRIZZO TEXT(255), AN05_COUNTRY_AN00 TEXT(100), AN05_URL TEXT(255), AN05_EMAIL "
     "TEXT(255), AN05_TEL TEXT(20), AN05_FAX TEXT(20), AN05_CELL TEXT(20), AN05_LAT DOUBLE, "
     "AN05_LNG DOUBLE, AN05_TIPOPERCORSO LONG"},
    {"BrimloData.mdb", "CT01_CONTATORI", "CT01_CODE_AN05 LONG, CT01_OPTIM DOUBLE"},
    {"BrimloData.mdb", "MG00_ROTATIONS", "MG00_ROTATION LONG, MG00_DESCRIPTION TEXT(50)"},
    {"BrimloData.mdb", "MG05_OPENSIDES", "MG05_SIDE LONG, MG05_DESCRIPTION TEXT(50)"},
    {"BrimloData.mdb", "MG06_INTISIDE", "MG06_SIDE LONG, MG06_DESCRIPTION TEXT(50)"},
    {"BrimloData.mdb", "MG01_CONTAINERS",
     "MG01_ID COUNTER, MG01_DISPONIBILE YESNO, MG01_NAME TEXT(50), MG01_LENGTH LONG, MG01_WIDTH "
     "LONG, MG01_HIEGHT LONG, MG01_QTA LONG, MG01_MAXWEIGHT LONG, MG01_LATOCARICO LONG, "
     "MG01_LATOINIZIO LONG, MG01_COSTO DOUBLE, MG01_KMTARIFFA DOUBLE, MG01_IMPORTED YESNO, "
     "MG01_EXPORTED YESNO"},
    {"BrimloData.mdb", "MG02_BOXES",
     "MG02_CODE TEXT(25), MG02_NAME TEXT(50), MG02_LENGTH LONG, MG02_WIDTH LONG, MG02_HEIGHT LONG, "
     "MG02_QTA LONG, MG02_WEIGHT LONG, MG02_ROTATION_MG00 LONG, MG02_COLOR LONG, "
     "MG02_DESTIN_AN01 TEXT(15), MG02_ID COUNTER, MG02_DISPONIBILE YESNO, MG02_ORDER DOUBLE, "
     "MG02_IMPORTED YESNO, MG02_EXPORTED YESNO, MG02_CLIENTE_AN04 TEXT(25), MG02_PZXPALLET LONG, "
     "MG02_IMPILABILE YESNO, MG02_LASTHEIGHT LONG, MG02_VALORE DOUBLE"},
    {"BrimloData.mdb", "MG03_GOODS",
     "MG03_CODE TEXT(25), MG03_DESCR TEXT(70), MG03_LENGT LONG, MG03_WIDTH LONG, MG03_HEIGHT LONG, "
     "MG03_QTAPALLET LONG, MG03_CODEPALL TEXT(25), MG03_NAMEPALL TEXT(50), MG03_LENGTHPALL LONG, "
     "MG03_WIDTHPALL LONG, MG03_HEIGHTPALL LONG, MG03_SPESSPALLET LONG, MG03_WEIGHTPALL LONG, "
     "MG03_ROTATIONPALL LONG, MG03_COLORPALL LONG, MG03_DESTPALL_AN01 TEXT(15), MG03_CLIENTE_AN04 "
     "TEXT(25), MG03_VALORE DOUBLE"},
    {"BrimloData.mdb", "PC01_HEAD",
     "PC01_ID COUNTER, PC01_NUM DOUBLE, PC01_ANNO SHORT, PC01_DATAREG DATETIME, PC01_ORAREG "
     "DATETIME, PC01_DATAPDC DATETIME, PC01_DATASPED DATETIME, PC01_ORASPED DATETIME, "
     "PC01_IDCLIENTE_AN04 SHORT, PC01_COSTOSPED DOUBLE, PC01_CODICE_AN04 TEXT(25), "
     "PC01_RAGSOC_AN04 TEXT(255)"},
    {"BrimloData.mdb", "PC02_CONTAINERS",
     "PC02_ID COUNTER, PC02_ID_PC01 LONG, PC02_CONTID_MG01 DOUBLE, PC02_CONTNAME TEXT(50), "
     "PC02_CONTNUM DOUBLE, PC02_CONTCOUNT DOUBLE, PC02_LENGTH DOUBLE, PC02_WIDTH DOUBLE, "
     "PC02_HIEGHT DOUBLE, PC02_MAXWEIGHT DOUBLE, PC02_LATOCARICO DOUBLE, PC02_LATOINIZIO DOUBLE, "
     "PC02_COSTO DOUBLE, PC02_PERCUSO DOUBLE, PC02_KMTARIFFA DOUBLE, PC02_PESOUTILIZZATO DOUBLE, "
     "PC02_METRICUBI DOUBLE"},
    {"BrimloData.mdb", "PC03_BOXES",
     "PC03_ID COUNTER, PC03_ID_PC01 LONG, PC03_ID_PC02 LONG, PC03_ORDER DOUBLE, PC03_BOXID_MG02 "
     "BIGINT, PC03_BOXCODE TEXT(25), PC03_BOXCOLOR DOUBLE, PC03_CONTID_MG01 DOUBLE, PC03_CONTNAME "
     "TEXT(50), PC03_CONTNUM DOUBLE, PC03_CONTCOUNT DOUBLE, PC03_POSX DOUBLE, PC03_POSY DOUBLE, "
     "PC03_POSZ DOUBLE, PC03_STEPVIEWX LONG, PC03_STEPVIEWY LONG, PC03_LENGTH DOUBLE, PC03_WIDTH "
     "DOUBLE, PC03_HEIGHT DOUBLE, PC03_PERCVOLUME DOUBLE, PC03_PERCUSO DOUBLE, PC03_INCIDENZA "
     "DOUBLE, PC03_DESTIN TEXT(15), PC03_LATITUDE DOUBLE, PC03_LONGITUDE DOUBLE, PC03_WEIGHT "
     "DOUBLE, PC03_ORIGNAME TEXT(50), PC03_ORIGLENGTH DOUBLE, PC03_ORIGWIDTH DOUBLE, "
     "PC03_ORIGHEIGHT DOUBLE, PC03_CLIENTE_AN04 TEXT(25), PC03_CLI_RAGSOC TEXT(255), "
     "PC03_PZXPALLET DOUBLE, PC03_INCPEZZO DOUBLE, PC03_VALORE DOUBLE"},
    {"BrimloData.mdb", "PC04_ROUTES",
     "PC04_N DOUBLE, PC04_DA TEXT(15), PC04_A TEXT(15), PC04_KM_TER DOUBLE, PC04_KM_AIR DOUBLE, "
     "PC04_ID_PC01 LONG, PC04_TEMPO DOUBLE, PC04_COUNTER DOUBLE"},
    // BrimloDataTemp.mdb
    {"BrimloDataTemp.mdb", "MG07_OPTIM_CONT",
     "MG07_ID COUNTER, MG07_COUNTER LONG, MG07_CONTID_MG01 LONG, MG07_CONTNAME TEXT(50), "
     "MG07_CONTNUM LONG, MG07_CONTCOUNT LONG, MG07_LENGTH LONG, MG07_WIDTH LONG, MG07_HIEGHT LONG, "
     "MG07_MAXWEIGHT DOUBLE, MG07_LATOCARICO LONG, MG07_LATOINIZIO LONG, MG07_COSTO DOUBLE, "
     "MG07_PERCUSO DOUBLE, MG07_KMTARIFFA DOUBLE, MG07_PESOUTILIZZATO DOUBLE, MG07_METRICUBI "
     "DOUBLE"},
    {"BrimloDataTemp.mdb", "MG04_OPTIMIZED",
     "MG04_ID COUNTER, MG04_COUNTER LONG, MG04_ORDER LONG, MG04_BOXID_MG02 BIGINT, MG04_BOXCODE "
     "TEXT(25), MG04_BOXCOLOR LONG, MG04_CONTID_MG01 LONG, MG04_CONTNAME TEXT(50), MG04_CONTNUM "
     "LONG, MG04_CONTCOUNT LONG, MG04_POSX LONG, MG04_POSY LONG, MG04_POSZ LONG, MG04_STEPVIEWX "
     "LONG, MG04_STEPVIEWY LONG, MG04_LENGTH LONG, MG04_WIDTH LONG, MG04_HEIGHT LONG, "
     "MG04_PERCVOLUME DOUBLE, MG04_PERCUSO DOUBLE, MG04_INCIDENZA DOUBLE, MG04_DESTIN TEXT(15), "
     "MG04_LATITUDE DOUBLE, MG04_LONGITUDE DOUBLE, MG04_WEIGHT DOUBLE, MG04_ORIGNAME TEXT(50), "
     "MG04_ORIGLENGTH LONG, MG04_ORIGWIDTH LONG, MG04_ORIGHEIGHT LONG, MG04_CLIENTE_AN04 TEXT(25), "
     "MG04_CLI_RAGSOC TEXT(255), MG04_PZXPALLET LONG, MG04_INCPEZZO DOUBLE, MG04_VALORE DOUBLE"},
    {"BrimloDataTemp.mdb", "MG08_TMPROUTE",
     "MG08_N DOUBLE, MG08_DA TEXT(15), MG08_A TEXT(15), MG08_KM_TER DOUBLE, MG08_KM_AIR DOUBLE, "
     "MG08_TEMPO DOUBLE, MG08_COUNTER DOUBLE"},
    {"BrimloDataTemp.mdb", "MG02_BOXES",
     "MG02_CODE TEXT(25), MG02_NAME TEXT(50), MG02_LENGTH LONG, MG02_WIDTH LONG, MG02_HEIGHT LONG, "
     "MG02_QTA LONG, MG02_WEIGHT LONG, MG02_ROTATION_MG00 LONG, MG02_COLOR LONG, "
     "MG02_DESTIN_AN01 TEXT(15), MG02_ID COUNTER, MG02_DISPONIBILE YESNO, MG02_ORDER DOUBLE, "
     "MG02_IMPORTED YESNO, MG02_EXPORTED YESNO, MG02_CLIENTE_AN04 TEXT(25), MG02_PZXPALLET LONG, "
     "MG02_IMPILABILE YESNO, MG02_LASTHEIGHT LONG, MG02_VALORE DOUBLE"},
    // BrimloData3D.mdb
    {"BrimloData3D.mdb", "MG07_OPTIM_CONT",
     "MG07_ID COUNTER, MG07_COUNTER TEXT(50), MG07_CONTID_MG01 LONG, MG07_CONTNAME TEXT(50), "
     "MG07_CONTNUM LONG, MG07_CONTCOUNT LONG, MG07_LENGTH LONG, MG07_WIDTH LONG, MG07_HIEGHT LONG, "
     "MG07_MAXWEIGHT DOUBLE, MG07_LATOCARICO LONG, MG07_LATOINIZIO LONG, MG07_COSTO DOUBLE, "
     "MG07_PERCUSO DOUBLE, MG07_KMTARIFFA DOUBLE, MG07_PESOUTILIZZATO DOUBLE, MG07_METRICUBI "
     "DOUBLE, MG07_DATA DATETIME"},
    {"BrimloData3D.mdb", "MG04_OPTIMIZED",
     "MG04_ID COUNTER, MG04_COUNTER LONG, MG04_ORDER LONG, MG04_BOXID_MG02 BIGINT, MG04_BOXCODE "
     "TEXT(25), MG04_BOXCOLOR LONG, MG04_CONTID_MG01 LONG, MG04_CONTNAME TEXT(50), MG04_CONTNUM "
     "LONG, MG04_CONTCOUNT LONG, MG04_POSX LONG, MG04_POSY LONG, MG04_POSZ LONG, MG04_STEPVIEWX "
     "LONG, MG04_STEPVIEWY LONG, MG04_LENGTH LONG, MG04_WIDTH LONG, MG04_HEIGHT LONG, "
     "MG04_PERCVOLUME DOUBLE, MG04_PERCUSO DOUBLE, MG04_INCIDENZA DOUBLE, MG04_DESTIN TEXT(15), "
     "MG04_LATITUDE DOUBLE, MG04_LONGITUDE DOUBLE, MG04_WEIGHT DOUBLE, MG04_ORIGNAME TEXT(50), "
     "MG04_ORIGLENGTH LONG, MG04_ORIGWIDTH LONG, MG04_ORIGHEIGHT LONG, MG04_CLIENTE_AN04 TEXT(25), "
     "MG04_CLI_RAGSOC TEXT(255), MG04_PZXPALLET LONG, MG04_INCPEZZO DOUBLE, MG04_VALORE DOUBLE"},
    {"BrimloData3D.mdb", "MG08_TMPROUTE",
     "MG08_N DOUBLE, MG08_DA TEXT(15), MG08_A TEXT(15), MG08_KM_TER DOUBLE, MG08_KM_AIR DOUBLE, "
     "MG08_TEMPO DOUBLE, MG08_COUNTER DOUBLE"},
    // BoxData.mdb
    {"BoxData.mdb", "ContainerTable",
     "ID LONG, ContainerName TEXT(255), Width LONG, Length LONG, Height LONG, Quantity LONG, "
     "Weight TEXT(3), MaxWeight DOUBLE, Direction TEXT(3), BoxOrder TEXT(3), LoadPriority SHORT, "
     "Price DOUBLE"},
    {"BoxData.mdb", "BoxDataTable",
     "ID LONG, Name TEXT(255), Width LONG, Length LONG, Height LONG, Direction TEXT(3), Quantity "
     "LONG, Weight DOUBLE, Color LONG, Dest SHORT"},
    {"BoxData.mdb", "LoadTable",
     "ID LONG, BoxID LONG, BoxName TEXT(255), PosX LONG, PosY LONG, PosZ LONG, Width LONG, Length "
     "LONG, Height LONG, BoxColor LONG, ContainerID LONG, ContainerName TEXT(255), ContainerNum "
     "LONG, ContainerCount LONG"},
};

using Db = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The file as another SQLite program has it: SQLite's own functions and
// collations.
Db openBare(const QString& path) {
    // Without SQLITE_OPEN_CREATE a missing file is not created, so a wrong name cannot leave a new
    // empty database behind. The open result code is not checked here.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // The deleter closes the handle when the Db goes out of scope. A null Db never calls it.
    return Db(raw, &sqlite3_close);
}

// The file as the program's tables have it: with the text collation.
Db openDb(const QString& path) {
    // The collation must be registered on the connection before any statement touches a text
    // column's comparison. Without it SQLite reports "no such collation sequence", as the
    // bare-connection test relies on.
    Db db = openBare(path);
    if (db)
        jet::SqlFunctions::registerTextCollation(db.get());
    return db;
}

// Runs one statement and returns every row with each column read back as SQLite's text form. An
// integer reads as "1" and a real as "0.0". A NULL becomes the marker "<null>".
std::vector<std::vector<std::string>> query(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare is recorded as a non-fatal failure and leaves stmt null. The loop then
    // never runs and the result is empty.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db);
    // Stepping stops at the first result other than SQLITE_ROW, so an error partway through just
    // ends the row list.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        rows.push_back(row);
    }
    // sqlite3_finalize on a null statement is a harmless no-op, so this also runs after a failed
    // prepare.
    sqlite3_finalize(stmt);
    return rows;
}

// The columns of a table as "NAME KIND", with the autonumber key as COUNTER.
std::string describeColumns(sqlite3* db, const std::string& table) {
    std::string text;
    // The table name is pasted unquoted. That works for the plain identifiers used in kTables.
    for (const auto& row : query(db, "PRAGMA table_info(" + table + ")")) {
        // cid, name, type, notnull, dflt_value, pk
        std::string kind = row[2];
        // SQLite reports an INTEGER PRIMARY KEY as type INTEGER with pk 1, and that pair is
        // spelled COUNTER. An INTEGER column that is not the single key stays "INTEGER" and would
        // not match a COUNTER expectation.
        if (kind == "INTEGER" && row[5] == "1")
            kind = "COUNTER";
        if (!text.empty())
            text += ", ";
        text += row[1] + " " + kind;
    }
    return text;
}

// Builds one SHA-256 digest over a folder tree from each entry's name, its modification time in
// milliseconds, and either its bytes or the digest of its own subfolder. Sorting by name makes the
// digest independent of directory listing order. Because times are included, rewriting a file with
// identical bytes still changes the result. Entries Qt treats as hidden are not listed without
// QDir::Hidden, so they do not count.
QByteArray digestOfFolder(const QString& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        hash.addData(info.fileName().toUtf8());
        hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
        if (info.isDir()) {
            hash.addData(digestOfFolder(info.filePath()));
        } else {
            QFile file(info.filePath());
            // A file that cannot be opened contributes only its name and time.
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
        }
    }
    return hash.result();
}

// Fixture giving each test its own TempDataFolder. Google Test builds a new fixture per test, so
// rows written by one test never reach another.
class InstalledFolder : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp stops the test before its body when the folder is not valid, and
    // reports the folder's error text.
    void SetUp() override { ASSERT_TRUE(folder.isValid()) << folder.error().toStdString(); }
    // Resolves the file name inside the folder and opens it with the program's text collation
    // registered.
    Db open(const char* file) { return openDb(folder.file(QString::fromLatin1(file))); }
    TempDataFolder folder;
};

// First checks every expected table's columns and kinds in order, collecting table names per file.
// Then it checks that each file holds exactly those tables.
TEST_F(InstalledFolder, EveryTableHasItsColumnsAndKindsInOrder) {
    std::map<std::string, std::set<std::string>> tablesPerFile;
    for (const TableExpectation& expected : kTables) {
        Db db = open(expected.file);
        // An ASSERT here ends the whole test at the first file that cannot be opened, since later
        // checks would only repeat the failure.
        ASSERT_TRUE(db) << expected.file;
        EXPECT_EQ(describeColumns(db.get(), expected.table), expected.columns)
            << expected.file << " " << expected.table;
        tablesPerFile[expected.file].insert(expected.table);
    }
    // No table more than the expectations name.
    for (const auto& [file, tables] : tablesPerFile) {
        Db db = open(file.c_str());
        std::set<std::string> actual;
        // Views have type 'view' and are not counted. SQLite's internal tables, such as
        // sqlite_sequence, are excluded by the name pattern.
        for (const auto& row : query(db.get(), "SELECT name FROM sqlite_master WHERE type = "
                                               "'table' AND name NOT LIKE 'sqlite_%'"))
            actual.insert(row[0]);
        EXPECT_EQ(actual, tables) << file;
    }
}

// Each case inserts a code once, which must succeed. It then inserts the same statement again and
// the same code in other letters, both of which must hit a constraint.
TEST_F(InstalledFolder, UniqueCodesRefuseASecondRowWhateverItsCase) {
    struct Case {
        const char* table;
        const char* insert;
        const char* sameCodeOtherCase;
    };
    // AN03_COLORDEFAULT's key is a number, which has no letter case, so its "other case" insert
    // repeats the same value. MG01_CONTAINERS is keyed here by MG01_NAME, not by its autonumber.
    const Case cases[] = {
        {"AN00_COUNTRIES", "INSERT INTO AN00_COUNTRIES (AN00_CODE) VALUES ('XX')",
         "INSERT INTO AN00_COUNTRIES (AN00_CODE) VALUES ('xx')"},
        {"AN01_DESTINATIONS", "INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('D1')",
         "INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('d1')"},
        {"AN03_COLORDEFAULT", "INSERT INTO AN03_COLORDEFAULT (AN03_POS) VALUES (5)",
         "INSERT INTO AN03_COLORDEFAULT (AN03_POS) VALUES (5)"},
        {"AN04_CLIENTI", "INSERT INTO AN04_CLIENTI (AN04_CODICE) VALUES ('C1')",
         "INSERT INTO AN04_CLIENTI (AN04_CODICE) VALUES ('c1')"},
        {"MG01_CONTAINERS", "INSERT INTO MG01_CONTAINERS (MG01_NAME) VALUES ('Truck')",
         "INSERT INTO MG01_CONTAINERS (MG01_NAME) VALUES ('TRUCK')"},
        {"MG02_BOXES", "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P1')",
         "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('p1')"},
        {"MG03_GOODS", "INSERT INTO MG03_GOODS (MG03_CODE) VALUES ('A1')",
         "INSERT INTO MG03_GOODS (MG03_CODE) VALUES ('a1')"},
    };
    // All cases share one connection and their rows accumulate. Each table gets its own code, so
    // no case collides with another case's row.
    Db db = open("BrimloData.mdb");
    for (const Case& c : cases) {
        // Extended result codes are off by default, so sqlite3_exec returns the primary code
        // SQLITE_CONSTRAINT for a unique violation.
        EXPECT_EQ(sqlite3_exec(db.get(), c.insert, nullptr, nullptr, nullptr), SQLITE_OK)
            << c.table;
        EXPECT_EQ(sqlite3_exec(db.get(), c.insert, nullptr, nullptr, nullptr), SQLITE_CONSTRAINT)
            << c.table << " accepted a duplicate code";
        EXPECT_EQ(sqlite3_exec(db.get(), c.sameCodeOtherCase, nullptr, nullptr, nullptr),
                  SQLITE_CONSTRAINT)
            << c.table << " accepted the same code in other letters";
    }
}

// Text compares without case wherever the program compares it: in keys,
// joins, look-ups and groups, in every text column of the databases the
// program keeps (the engine's exchange database is the engine's).
TEST_F(InstalledFolder, EveryTextColumnComparesWithoutCase) {
    // Walks every expected table outside the skipped file and checks the declared collation of
    // each text column.
    for (const TableExpectation& expected : kTables) {
        if (std::string(expected.file) == "BoxData.mdb")
            continue;
        Db db = open(expected.file);
        for (const auto& row :
             query(db.get(), std::string("PRAGMA table_info(") + expected.table + ")")) {
            // rfind with position 0 is a prefix test. It keeps only columns whose declared type
            // starts with TEXT, such as "TEXT(25)".
            if (row[2].rfind("TEXT", 0) != 0)
                continue;
            const char* collation = nullptr;
            // SQLite reports "BINARY" for a column declared without COLLATE, so any text column
            // lacking the program's collation fails the following check. A column that cannot be
            // found stops the test.
            ASSERT_EQ(sqlite3_table_column_metadata(db.get(), "main", expected.table,
                                                    row[1].c_str(), nullptr, &collation, nullptr,
                                                    nullptr, nullptr),
                      SQLITE_OK);
            EXPECT_STREQ(collation, jet::SqlFunctions::kTextCollation)
                << expected.file << " " << row[1];
        }
    }
}

// Another SQLite program, which has SQLite's own NOCASE, reads and writes
// the codes the program wrote neither in an order of its own nor past the
// program's unique keys: whatever uses the text columns' comparison fails,
// and the file stays whole for the program.
TEST_F(InstalledFolder, AnotherSQLiteProgramCannotUseTheTextColumnsInAnOrderOfItsOwn) {
    const QString data = folder.file(QStringLiteral("BrimloData.mdb"));
    {
        // The braces end this connection's lifetime before the file is opened bare below. The
        // connection string names the copied data file as its data source.
        jet::Connection program(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                data + u';');
        // Codes with non-ASCII letters are written through the program's own connection. SQLite's
        // NOCASE folds only ASCII letters, so these are the codes where its ordering would differ.
        program.Execute(QStringLiteral("INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('Ülm'), "
                                       "('über'), ('CANTÙ')"));
        program.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('Ülm'), "
                                       "('über'), ('CANTÙ')"));
    }
    // Each statement reaches the text columns' comparison: integrity check, inserts into
    // unique-keyed code columns, an update and a lookup matching on a code, and a rebuild of all
    // indexes. Each must be refused rather than run under another comparison.
    const char* const others[] = {
        "PRAGMA integrity_check",
        "INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('ÜLM')",
        "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('cantù')",
        "UPDATE AN01_DESTINATIONS SET AN01_CODE = 'CANTU' WHERE AN01_CODE = 'CANTÙ'",
        "SELECT count(*) FROM MG02_BOXES WHERE MG02_CODE = 'ülm'",
        "REINDEX",
    };
    // Opened without the collation registered, as any other SQLite program would see the file.
    Db other = openBare(data);
    for (const char* statement : others) {
        char* message = nullptr;
        const int rc = sqlite3_exec(other.get(), statement, nullptr, nullptr, &message);
        // The collation failure is reported as the primary SQLITE_ERROR, and its message must name
        // the missing collation sequence.
        EXPECT_EQ(rc, SQLITE_ERROR) << statement;
        // A null message is read as empty, so the search fails instead of dereferencing null.
        EXPECT_NE(std::string(message ? message : "").find("no such collation sequence"),
                  std::string::npos)
            << statement << ": " << (message ? message : "");
        // sqlite3_free accepts null, so this is fine when no message was set.
        sqlite3_free(message);
    }
    // After the refused statements, the program's view of the file must still pass its integrity
    // check.
    Db program = openDb(data);
    EXPECT_EQ(query(program.get(), "PRAGMA integrity_check"),
              (std::vector<std::vector<std::string>>{{"ok"}}));
    // Each list names the three stored codes in other letters, for example 'ülm' for 'Ülm' and
    // 'cantù' for 'CANTÙ'. All three must match, proving the collation folds these letters too.
    for (const char* lookUp :
         {"SELECT count(*) FROM AN01_DESTINATIONS WHERE AN01_CODE IN ('ülm', 'ÜBER', 'cantù')",
          "SELECT count(*) FROM MG02_BOXES WHERE MG02_CODE IN ('ülm', 'ÜBER', 'cantù')"})
        EXPECT_EQ(query(program.get(), lookUp), (std::vector<std::vector<std::string>>{{"3"}}))
            << lookUp;
}

// The pallet insert names only the code, so every other selected value comes from the column
// defaults.
TEST_F(InstalledFolder, NewPalletAndContainerRowsTakeTheTableDefaults) {
    Db db = open("BrimloData.mdb");
    ASSERT_EQ(sqlite3_exec(db.get(), "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('_PALLET1')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // No filter is applied and exactly one row is expected, so a fresh MG02_BOXES must hold no
    // seed rows. The first autonumber in the empty table is 1.
    const auto pallet = query(db.get(), "SELECT MG02_ID, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
                                        "MG02_QTA, MG02_IMPILABILE, MG02_ROTATION_MG00 "
                                        "FROM MG02_BOXES");
    ASSERT_EQ(pallet.size(), 1u);
    // The expected defaults are length 1200, width 800, height 1300 and quantity 1. The yes-no
    // default for MG02_IMPILABILE reads back as -1, and MG02_ROTATION_MG00 as 1.
    EXPECT_EQ(pallet[0], (std::vector<std::string>{"1", "1200", "800", "1300", "1", "-1", "1"}));

    ASSERT_EQ(sqlite3_exec(db.get(), "INSERT INTO MG01_CONTAINERS (MG01_NAME) VALUES ('New')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // This query filters by name and tests only MG01_ID > 0, which reads as "1". The container
    // table may already hold other rows, so the exact id is not fixed.
    const auto container = query(db.get(), "SELECT MG01_ID > 0, MG01_QTA, MG01_DISPONIBILE "
                                           "FROM MG01_CONTAINERS WHERE MG01_NAME = 'New'");
    ASSERT_EQ(container.size(), 1u);
    EXPECT_EQ(container[0], (std::vector<std::string>{"1", "1", "0"}));
}

TEST_F(InstalledFolder, DeletingAPlanHeadRemovesItsContainersBoxesAndLegs) {
    Db db = open("BrimloData.mdb");
    sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    // In the empty tables the two heads get PC01_ID 1 and 2. Each head then gets one container,
    // one box and one route leg that point to it. sqlite3_exec runs the statements in order and
    // stops at the first error.
    const char* fill = "INSERT INTO PC01_HEAD (PC01_NUM, PC01_ANNO) VALUES (1, 2026);"
                       "INSERT INTO PC01_HEAD (PC01_NUM, PC01_ANNO) VALUES (2, 2026);"
                       "INSERT INTO PC02_CONTAINERS (PC02_ID_PC01) VALUES (1);"
                       "INSERT INTO PC02_CONTAINERS (PC02_ID_PC01) VALUES (2);"
                       "INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02) VALUES (1, 1);"
                       "INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02) VALUES (2, 2);"
                       "INSERT INTO PC04_ROUTES (PC04_N, PC04_ID_PC01) VALUES (1, 1);"
                       "INSERT INTO PC04_ROUTES (PC04_N, PC04_ID_PC01) VALUES (1, 2);";
    ASSERT_EQ(sqlite3_exec(db.get(), fill, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.get());
    ASSERT_EQ(sqlite3_exec(db.get(), "DELETE FROM PC01_HEAD WHERE PC01_ID = 1", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    const auto left = query(db.get(), "SELECT (SELECT COUNT(*) FROM PC02_CONTAINERS), "
                                      "(SELECT COUNT(*) FROM PC03_BOXES), "
                                      "(SELECT COUNT(*) FROM PC04_ROUTES), "
                                      "(SELECT MIN(PC03_ID_PC01) FROM PC03_BOXES)");
    // Deleting head 1 must leave one row in each child table. The remaining box, whose smallest
    // PC03_ID_PC01 is 2, must belong to head 2.
    EXPECT_EQ(left[0], (std::vector<std::string>{"1", "1", "1", "2"}));
}

TEST_F(InstalledFolder, LookupListsCompanyAndCounterAreSeeded) {
    Db db = open("BrimloData.mdb");
    // Each query is compared with its exact rows as text. ORDER BY 1 fixes the order of the
    // two-row lookup lists.
    const std::pair<const char*, std::vector<std::vector<std::string>>> cases[] = {
        {"SELECT * FROM MG00_ROTATIONS ORDER BY 1", {{"0", "Tutte"}, {"1", "Verticale"}}},
        {"SELECT * FROM MG05_OPENSIDES ORDER BY 1", {{"0", "Larghezza"}, {"1", "Lunghezza"}}},
        {"SELECT * FROM MG06_INTISIDE ORDER BY 1", {{"0", "Sinistra"}, {"1", "Destra"}}},
        {"SELECT AN05_CODE FROM AN05_AZIENDE", {{"1"}}},
        {"SELECT CT01_CODE_AN05, CT01_OPTIM FROM CT01_CONTATORI", {{"1", "0.0"}}},
        {"SELECT COUNT(*) > 0, MIN(AN03_POS) FROM AN03_COLORDEFAULT", {{"1", "10"}}},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(query(db.get(), sql), expected) << sql;
}

TEST_F(InstalledFolder, StepDetailQueriesGroupTheBoxesOfEachStep) {
    Db db = open("BrimloData3D.mdb");
    // In BrimloData3D.mdb MG07_COUNTER is text, hence 'X'. The three box rows all belong to
    // container 17, number 1 of count 1. Their STEPVIEWX values are 1, 1, 2 and their STEPVIEWY
    // values are 1, 2, 2.
    const char* fill =
        "INSERT INTO MG07_OPTIM_CONT (MG07_COUNTER, MG07_CONTID_MG01, MG07_CONTNUM, "
        "MG07_CONTCOUNT, MG07_LENGTH) VALUES ('X', 17, 1, 1, 12030);"
        "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, MG04_CONTID_MG01, MG04_CONTNUM, "
        "MG04_CONTCOUNT, MG04_STEPVIEWX, MG04_STEPVIEWY, MG04_ORIGLENGTH) VALUES "
        "(1, 'A', 17, 1, 1, 1, 1, 1200), (2, 'A', 17, 1, 1, 1, 2, 1200),"
        "(3, 'B', 17, 1, 1, 2, 2, 800);";
    ASSERT_EQ(sqlite3_exec(db.get(), fill, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.get());
    // The X view groups by X step. Step 1 holds two 'A' rows, giving QTA 2, and step 2 holds one
    // 'B'. MG04_ORIGLENGTH appears as MG02_LENGTH, and the container row's 12030 appears on each
    // row. With no ORDER BY here, the expected order is the order the view yields.
    EXPECT_EQ(query(db.get(), "SELECT STEPVIEW, MG04_BOXCODE, QTA, MG02_LENGTH, MG07_LENGTH "
                              "FROM VS02_STEPDETAILX"),
              (std::vector<std::vector<std::string>>{{"1", "A", "2", "1200", "12030"},
                                                     {"2", "B", "1", "800", "12030"}}));
    // The Y view groups by Y step instead. Step 1 holds one 'A', and step 2 holds one 'A' and one
    // 'B', each with QTA 1.
    EXPECT_EQ(
        query(db.get(), "SELECT STEPVIEW, MG04_BOXCODE, QTA FROM VS02_STEPDETAILY"),
        (std::vector<std::vector<std::string>>{{"1", "A", "1"}, {"2", "A", "1"}, {"2", "B", "1"}}));
}

TEST_F(InstalledFolder, PrintsAndHelpFoldersExist) {
    // Besides the databases, the installed folder must hold the Stampe and Help subfolders.
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Stampe"))).exists());
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Help"))).exists());
}

TEST_F(InstalledFolder, ASecondInstallationChangesNothing) {
    Db db = open("BrimloData.mdb");
    // A user row is written first so the second installation meets a database that differs from a
    // fresh one.
    ASSERT_EQ(sqlite3_exec(db.get(), "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('KEEP')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closes the connection before hashing, so the digest sees the file as it stays on disk.
    db.reset();
    const QByteArray before = digestOfFolder(folder.path());
    QString error;
    ASSERT_TRUE(Installation::installDataFolder(folder.path(), &error)) << error.toStdString();
    // The digest covers names, bytes and modification times, so even rewriting a file unchanged
    // would fail this check.
    EXPECT_EQ(digestOfFolder(folder.path()), before);
}

TEST(Installation, NeverOverwritesAnExistingDatabaseFile) {
    QTemporaryDir dir;
    // A BrimloData.mdb holding bytes that are not a database stands in the folder before
    // installation.
    QFile existing(dir.filePath(QStringLiteral("BrimloData.mdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("user data");
    existing.close();
    QString error;
    // Installation must still report success with the file in place.
    ASSERT_TRUE(Installation::installDataFolder(dir.path(), &error)) << error.toStdString();
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The file is left byte for byte. The other databases are still laid out, so existence is
    // judged file by file, not for the folder as a whole.
    EXPECT_EQ(existing.readAll(), QByteArray("user data"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("BrimloDataTemp.mdb"))));
}

TEST(Installation, AFolderThatCannotBeCreatedStopsWithItsName) {
    QTemporaryDir dir;
    // A regular file where a parent folder should be makes creating the target folder impossible.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = dir.filePath(QStringLiteral("not-a-folder/data"));
    QString error;
    // The failure must come back as false, with an error text that names the folder that could not
    // be made.
    EXPECT_FALSE(Installation::installDataFolder(target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not-a-folder/data"))) << error.toStdString();
}

// The command line never lays out a folder named after a mistyped option:
// help and wrong lines print the usage and leave the current folder empty.
TEST(Installation, CommandLinePrintsTheUsageInsteadOfMakingOptionFolders) {
    // Each case gives the arguments and the expected exit code, whether the usage line appears on
    // standard output or on errors, and the single entry the run may create (null for none). The
    // usage line is matched as a substring.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        bool usageOnOutput;
        bool usageOnErrors;
        const char* installedInto;
    } cases[] = {
        {"help", {QStringLiteral("--help")}, 0, true, false, nullptr},
        {"short help", {QStringLiteral("-h")}, 0, true, false, nullptr},
        {"no folder", {}, 2, false, true, nullptr},
        {"unknown option", {QStringLiteral("--force")}, 2, false, true, nullptr},
        {"two folders", {QStringLiteral("a"), QStringLiteral("b")}, 2, false, true, nullptr},
        {"a folder", {QStringLiteral("data")}, 0, false, false, "data"},
        {"a folder named like an option after --",
         {QStringLiteral("--"), QStringLiteral("-x")},
         0,
         false,
         false,
         "-x"},
    };
    // The current folder is saved because each case runs in its own temporary folder, so relative
    // folder names land where they can be listed.
    const QString before = QDir::currentPath();
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to every failure inside this iteration.
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        EXPECT_EQ(Installation::runCommandLine(c.arguments, out, err), c.exitCode);
        // QTextStream buffers its writes, so the streams are flushed before their strings are
        // searched.
        out.flush();
        err.flush();
        EXPECT_EQ(outText.contains(QLatin1String("usage: brimlo-install FOLDER")), c.usageOnOutput)
            << outText.toStdString();
        EXPECT_EQ(errText.contains(QLatin1String("usage: brimlo-install FOLDER")), c.usageOnErrors)
            << errText.toStdString();
        // QDir::Hidden is included so even a dot-named entry counts as made.
        const QStringList made =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // A run that installs must create exactly one entry, named as given, holding
        // BrimloData.mdb. Every other run must leave the folder empty.
        if (c.installedInto) {
            EXPECT_EQ(made, QStringList{QString::fromLatin1(c.installedInto)});
            EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(c.installedInto) +
                                                   QStringLiteral("/BrimloData.mdb"))));
        } else {
            EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
        }
        // Restores the saved folder before the temporary one is removed at the end of the
        // iteration.
        QDir::setCurrent(before);
    }
}

} // namespace
