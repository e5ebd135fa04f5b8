// Recordsets: cursor, fields, writes with Jet's checks, bookmarks, clones,
// requery/resync, disconnected recordsets and the MoveComplete event.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "testdatabase.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Runs the action and returns the number of the jet::Error it throws, or 0 when it throws none.
// Every thrown error must also carry a description. Exceptions of other types pass through.
long errorNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const jet::Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.number();
    }
    return 0;
}

// A pallet table declared as the installation declares MG02_BOXES.
const QStringList palletTable = {
    QStringLiteral(
        "CREATE TABLE MG02_BOXES (MG02_CODE TEXT(25) UNIQUE, MG02_NAME TEXT(50), MG02_LENGTH LONG "
        "DEFAULT 1200, MG02_QTA LONG DEFAULT 1, MG02_WEIGHT DOUBLE DEFAULT 0, MG02_ID INTEGER "
        "PRIMARY "
        "KEY AUTOINCREMENT, MG02_DISPONIBILE YESNO DEFAULT 0, MG02_IMPILABILE YESNO DEFAULT -1, "
        "MG02_ROTATION SHORT, MG02_GRADE BYTE, MG02_PRICE CURRENCY, MG02_DATE DATETIME, "
        "MG02_NOTE TEXT(5) NOT NULL DEFAULT '')"),
    QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA, MG02_DATE) VALUES "
                   "('P1', 'first', 3, '2024-03-05 14:30:00'), ('P2', 'second', 1, NULL), ('P3', "
                   "'third', 2, NULL)"),
    QStringLiteral(
        "CREATE TABLE REQ (REQ_ID INTEGER PRIMARY KEY AUTOINCREMENT, REQ_CODE TEXT(10) NOT NULL)"),
};

// Each test gets a fresh database with the three pallets P1, P2 and P3 (keys 1 to 3, quantities 3,
// 1 and 2) and an empty REQ table.
class JetRecordset : public ::testing::Test {
protected:
    // db, cn and rs are built in the order they are declared, so db exists before cn reads its
    // connection string. Declaring cn above db would break that.
    JetRecordset() : db(palletTable), cn(db.connectionString()) {}

    // Walks from the first row to EOF, so the cursor is left past the last row.
    QString codes(jet::Recordset& r) {
        QStringList list;
        for (r.MoveFirst(); !r.EOF_(); r.MoveNext())
            list << r.Fields(QStringLiteral("MG02_CODE")).Value().toString();
        return list.join(u',');
    }
    // The first field of the first row a SQL statement gives, read through the connection rather
    // than through rs, so it shows what the table holds.
    QVariant stored(const QString& sql) { return cn.Execute(sql)->Fields(0).Value(); }

    TestDatabase db;
    jet::Connection cn;
    jet::Recordset rs;
};

TEST_F(JetRecordset, EmptyRecordsetIsAtBothEnds) {
    // The where clause keeps nothing, so the recordset opens with BOF and EOF both set.
    rs.Open(QStringLiteral("select * from [MG02_BOXES] where MG02_ID < 0"), cn);
    EXPECT_TRUE(rs.BOF());
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("MG02_CODE")).Value(); }),
              jet::Error::NoCurrentRecord);
    // Moving on from an empty recordset fails with NoCurrentRecord, while MoveFirst succeeds and
    // leaves both flags set.
    EXPECT_EQ(errorNumber([&] { rs.MoveNext(); }), jet::Error::NoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs.MoveFirst(); }), 0);
    EXPECT_TRUE(rs.BOF() && rs.EOF_());
}

TEST_F(JetRecordset, MovesSetBofAndEofAsAdoDoes) {
    // Ordered by code the rows are P1, P2 and P3, so positions 1 to 3 name them in that order.
    rs.Open(QStringLiteral("select * from [MG02_BOXES] order by MG02_CODE"), cn);
    struct Step {
        const char* name;
        std::function<void(jet::Recordset&)> move;
        bool bof, eof;
        long position;
    };
    // The steps run one after another on the same cursor, each from where the last left it.
    // AbsolutePosition counts from 1 and becomes adPosEOF or adPosBOF off the ends. MovePrevious
    // from EOF lands on the last row, and MoveNext from BOF on the first.
    const Step steps[] = {
        {"opened", [](jet::Recordset&) {}, false, false, 1},
        {"next", [](jet::Recordset& r) { r.MoveNext(); }, false, false, 2},
        {"last", [](jet::Recordset& r) { r.MoveLast(); }, false, false, 3},
        {"past the last", [](jet::Recordset& r) { r.MoveNext(); }, false, true, jet::adPosEOF},
        {"back from EOF", [](jet::Recordset& r) { r.MovePrevious(); }, false, false, 3},
        {"first", [](jet::Recordset& r) { r.MoveFirst(); }, false, false, 1},
        {"before the first", [](jet::Recordset& r) { r.MovePrevious(); }, true, false,
         jet::adPosBOF},
        {"forward from BOF", [](jet::Recordset& r) { r.MoveNext(); }, false, false, 1},
        {"absolute", [](jet::Recordset& r) { r.setAbsolutePosition(2); }, false, false, 2},
    };
    for (const Step& s : steps) {
        s.move(rs);
        EXPECT_EQ(rs.BOF(), s.bof) << s.name;
        EXPECT_EQ(rs.EOF_(), s.eof) << s.name;
        EXPECT_EQ(rs.AbsolutePosition(), s.position) << s.name;
    }
    // From EOF, reading a field or moving on fails. Position 4 is past the three rows and is
    // refused as an invalid argument.
    rs.MoveLast();
    rs.MoveNext();
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("MG02_CODE")).Value(); }),
              jet::Error::NoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs.MoveNext(); }), jet::Error::NoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs.setAbsolutePosition(4); }), jet::Error::InvalidArgument);
}

TEST_F(JetRecordset, FieldsCarryTheJetKinds) {
    // SQL may leave a fraction in a whole-number column; it reads as Jet stores it.
    cn.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_GRADE = 2.5 WHERE MG02_CODE = 'P1'"));
    // A bare table name opens the whole table with P1 first. MG02_GRADE holds the 2.5 just stored,
    // yet reads as the whole number 2.
    rs.Open(QStringLiteral("MG02_BOXES"), cn);
    struct Case {
        const char* field;
        jet::DataType type;
        long size;
        QVariant value;
    };
    // Sizes follow Jet's kinds: 4 bytes for LONG and the autonumber, 8 for DOUBLE, CURRENCY and
    // DATETIME, 2 for YESNO and SHORT, 1 for BYTE, and a text's declared length. The YESNO
    // defaults 0 and -1 read as false and true. Columns with no default and no value read as a
    // null QVariant.
    const Case cases[] = {
        {"MG02_CODE", jet::adVarWChar, 25, QStringLiteral("P1")},
        {"MG02_QTA", jet::adInteger, 4, 3},
        {"MG02_WEIGHT", jet::adDouble, 8, 0.0},
        {"MG02_ID", jet::adInteger, 4, 1},
        {"MG02_DISPONIBILE", jet::adBoolean, 2, false},
        {"MG02_IMPILABILE", jet::adBoolean, 2, true},
        {"MG02_ROTATION", jet::adSmallInt, 2, QVariant()},
        {"MG02_GRADE", jet::adUnsignedTinyInt, 1, 2},
        {"MG02_PRICE", jet::adCurrency, 8, QVariant()},
        {"MG02_DATE", jet::adDate, 8, QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
    };
    EXPECT_EQ(rs.Fields().Count(), 13);
    for (const Case& c : cases) {
        // Looked up in lower case and found anyway: field names match without case, while Name()
        // keeps the declared spelling.
        const jet::Field f = rs.Fields(QString::fromLatin1(c.field).toLower());
        EXPECT_EQ(f.Name(), QString::fromLatin1(c.field)) << c.field;
        EXPECT_EQ(f.Type(), c.type) << c.field;
        EXPECT_EQ(f.DefinedSize(), c.size) << c.field;
        EXPECT_EQ(f.Value(), c.value) << c.field;
    }
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("MG02_NOPE")); }),
              jet::Error::ItemNotFound);
    // Fields are numbered from 0, so 13 is one past the thirteenth field and is reported as not
    // found, as an unknown name is.
    EXPECT_EQ(errorNumber([&] { rs.Fields(13); }), jet::Error::ItemNotFound);
}

// Another program may leave in a number column what Jet could not hold: it
// reads as it is stored, never as the number a text begins with or a
// number wrapped into 32 bits.
TEST_F(JetRecordset, NumbersThatDoNotFitTheirColumnReadAsStored) {
    struct Case {
        const char* stored; // SQL literal
        const char* field;
        QVariant value;
    };
    // Each case writes one value into P1 with plain SQL and reads it back. 1e300 stays a double in
    // a LONG column and 5000000000 a 64-bit number. Texts stay texts even when they start with
    // digits. '1.5e2' is wholly a number and reads 150.0. 2.5 in a LONG reads 2, and 7 in CURRENCY
    // reads 7.0.
    const Case cases[] = {
        {"1e300", "MG02_LENGTH", 1e300},
        {"-1e300", "MG02_QTA", -1e300},
        {"5000000000", "MG02_LENGTH", qint64(5000000000)},
        {"'800x'", "MG02_LENGTH", QStringLiteral("800x")},
        {"'1e300 mm'", "MG02_LENGTH", QStringLiteral("1e300 mm")},
        {"'alto'", "MG02_QTA", QStringLiteral("alto")},
        {"'12,5'", "MG02_WEIGHT", QStringLiteral("12,5")},
        {"'12abc'", "MG02_PRICE", QStringLiteral("12abc")},
        {"2.5", "MG02_QTA", 2},
        {"2147483647", "MG02_LENGTH", 2147483647},
        {"'1.5e2'", "MG02_WEIGHT", 150.0},
        {"7", "MG02_PRICE", 7.0},
    };
    for (const Case& c : cases) {
        cn.Execute(QStringLiteral("UPDATE MG02_BOXES SET %1 = %2 WHERE MG02_CODE = 'P1'")
                       .arg(QLatin1String(c.field), QLatin1String(c.stored)));
        rs.Open(QStringLiteral("select * from MG02_BOXES where MG02_CODE = 'P1'"), cn);
        EXPECT_EQ(rs.Fields(QLatin1String(c.field)).Value(), c.value) << c.stored;
        // Closed after each read, because Open on an open recordset is refused with ObjectOpen.
        rs.Close();
    }
}

// A BIGINT column holds whole numbers of 64 bits, as a column that names a
// row by its autonumber key must (SQLite's keys go beyond 32 bits); LONG
// keeps Jet's 32. Every digit of a whole number is kept.
TEST(JetLargeWholeNumbers, ABigIntColumnHoldsEvery64BitNumber) {
    // R_ID is the autonumber key. Each case is tried on R_BOX (BIGINT) and on R_QTA (LONG).
    TestDatabase db({QStringLiteral("CREATE TABLE R (R_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "R_BOX BIGINT, R_QTA LONG)")});
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("R"), cn);
    EXPECT_EQ(rs.Fields(QStringLiteral("R_BOX")).Type(), jet::adBigInt);
    EXPECT_EQ(rs.Fields(QStringLiteral("R_BOX")).DefinedSize(), 8);
    const qint64 largest = std::numeric_limits<qint64>::max();
    // For each column, big and long_ give the value read back when it is taken, or an invalid
    // QVariant when setValue must fail with InvalidValue. 3000000000 and -3000000000 lie past 32
    // bits, so only BIGINT takes them. A half such as 2.5 becomes 2 in both columns. 1e19 and the
    // text "tre" fit neither.
    const struct {
        const char* name;
        QVariant value;
        QVariant big;   // as R_BOX stores it; invalid: refused
        QVariant long_; // as R_QTA stores it; invalid: refused
    } cases[] = {
        {"a number of 32 bits", 7, 7, 7},
        {"beyond 32 bits", QVariant(qlonglong(3000000000LL)), QVariant(qlonglong(3000000000LL)),
         QVariant()},
        {"below 32 bits", QVariant(qlonglong(-3000000000LL)), QVariant(qlonglong(-3000000000LL)),
         QVariant()},
        {"the largest", QVariant(qlonglong(largest)), QVariant(qlonglong(largest)), QVariant()},
        {"typed", QStringLiteral("9007199254740993"), QVariant(qlonglong(9007199254740993LL)),
         QVariant()},
        {"a half", 2.5, 2, 2},
        {"past 64 bits", 1e19, QVariant(), QVariant()},
        {"not a number", QStringLiteral("tre"), QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [field, expected] :
             {std::pair{"R_BOX", c.big}, std::pair{"R_QTA", c.long_}}) {
            SCOPED_TRACE(field);
            // A new row for every column and every case, so each value is stored in a row of its
            // own.
            rs.AddNew();
            const long error =
                errorNumber([&] { rs.Fields(QLatin1String(field)).setValue(c.value); });
            EXPECT_EQ(error, expected.isValid() ? 0L : long(jet::Error::InvalidValue));
            // Update runs whether or not the value was refused, which ends the add before the next
            // AddNew.
            rs.Update();
            if (expected.isValid()) {
                // The autonumber key of the row just stored, read back by Update, finds the row
                // again with plain SQL. The value is thus checked both in the table and in the
                // recordset.
                const QVariant id = rs.Fields(QStringLiteral("R_ID")).Value();
                auto stored = cn.Execute(QStringLiteral("SELECT %1 FROM R WHERE R_ID = %2")
                                             .arg(QLatin1String(field), id.toString()));
                EXPECT_EQ(stored->Fields(0).Value(), expected);
                EXPECT_EQ(rs.Fields(QLatin1String(field)).Value(), expected);
            }
        }
    }
}

TEST_F(JetRecordset, AddNewStoresAtOnceAndReadsBackKeyAndDefaults) {
    rs.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    // The row stays pending in adEditAdd until Update stores it.
    rs.AddNew();
    EXPECT_EQ(rs.editMode(), jet::adEditAdd);
    rs.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("NEW"));
    // -1 is Jet's yes.
    rs.Fields(QStringLiteral("MG02_DISPONIBILE")).setValue(-1);
    rs.Fields(QStringLiteral("MG02_DATE")).setValue(QDate(2026, 12, 13));
    rs.Update();
    EXPECT_EQ(rs.editMode(), jet::adEditNone);
    // Update read back key 4, the next after keys 1 to 3, along with the default 1200 for the
    // length and -1 for IMPILABILE, shown as true. The bookmark is the key, and the count includes
    // the new row.
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_ID")).Value(), 4);
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_LENGTH")).Value(), 1200);
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_IMPILABILE")).Value(), true);
    EXPECT_EQ(rs.Bookmark(), 4);
    EXPECT_EQ(rs.RecordCount(), 4);
    // Multiplying by 1 reads the stored yes as a number, -1 as Jet keeps it. Appending '' reads
    // the stored date as its text, a full date and time.
    EXPECT_EQ(stored(QStringLiteral(
                  "select MG02_DISPONIBILE * 1 from MG02_BOXES where MG02_CODE = 'NEW'")),
              -1);
    EXPECT_EQ(
        stored(QStringLiteral("select MG02_DATE || '' from MG02_BOXES where MG02_CODE = 'NEW'")),
        QStringLiteral("2026-12-13 00:00:00"));
}

// An added row shows what the table stored, whether the recordset knew it
// from what it gave (a literal default, a text in a text column) or had to
// read it back: a text that looks like a number in a memo column, a -0, a
// date, a default that is an expression, a trigger of the file's own.
TEST(JetAddedRows, AnAddedRowHoldsWhatTheTableStored) {
    // Table A has a literal default of each kind, including a text with a doubled quote. C has a
    // default computed by date('now'). B has a trigger that sets B_QTA to 99 after every insert,
    // so what the recordset was given is not what the table holds.
    TestDatabase db({
        QStringLiteral("CREATE TABLE A (A_ID INTEGER PRIMARY KEY AUTOINCREMENT, A_CODE TEXT(10) "
                       "COLLATE BRIMLO_NOCASE, A_NOTE MEMO, A_CITY TEXT(20) DEFAULT 'Lecco ''93', "
                       "A_QTA LONG DEFAULT 7, A_NEG SHORT DEFAULT -3, A_WEIGHT DOUBLE DEFAULT 0, "
                       "A_SMALL SINGLE DEFAULT 1, A_PRICE CURRENCY DEFAULT 2, A_OK YESNO DEFAULT "
                       "-1, A_WHEN DATETIME)"),
        QStringLiteral("CREATE TABLE C (C_ID INTEGER PRIMARY KEY AUTOINCREMENT, C_MADE TEXT(30) "
                       "DEFAULT (date('now')), C_CODE TEXT(10))"),
        QStringLiteral("CREATE TABLE B (B_ID INTEGER PRIMARY KEY AUTOINCREMENT, B_QTA LONG)"),
        QStringLiteral("CREATE TRIGGER B_NINETY_NINE AFTER INSERT ON B BEGIN UPDATE B SET B_QTA "
                       "= 99 WHERE B_ID = NEW.B_ID; END"),
    });
    jet::Connection cn(db.connectionString());
    using Values = std::vector<std::pair<const char*, QVariant>>;
    // Each case names a table and the fields set before Update. An empty list stores the defaults
    // alone.
    const struct {
        const char* table;
        Values set;
    } cases[] = {
        {"A", {}},
        {"A",
         {{"A_CODE", QStringLiteral("x")},
          {"A_NOTE", QStringLiteral("a note")},
          {"A_QTA", 5},
          {"A_WEIGHT", 2.5},
          {"A_PRICE", 3},
          {"A_OK", false}}},
        {"A", {{"A_NOTE", QStringLiteral("1.50")}}},
        {"A", {{"A_CODE", QString()}, {"A_CITY", QStringLiteral("")}, {"A_NEG", -20000}}},
        {"A", {{"A_CODE", QStringLiteral("\U0001D11E \u00e0")}, {"A_SMALL", 1.5}}},
        {"A", {{"A_WEIGHT", -0.0}}},
        {"A", {{"A_WEIGHT", 1e300}, {"A_PRICE", 1200.0}}},
        {"A", {{"A_WHEN", QDateTime(QDate(2026, 12, 16), QTime(4, 5, 6))}}},
        {"B", {}},
        {"B", {{"B_QTA", 1}}},
        {"C", {{"C_CODE", QStringLiteral("c")}}},
    };
    for (const auto& c : cases) {
        const QString source = QStringLiteral("select * from [%1]").arg(QLatin1String(c.table));
        jet::Recordset added;
        added.Open(source, cn);
        added.AddNew();
        std::string what = c.table;
        for (const auto& [field, value] : c.set) {
            added.Fields(QLatin1String(field)).setValue(value);
            what += std::string(" ") + field + "=" + value.toString().toStdString();
        }
        added.Update();
        jet::Recordset read;
        // The first field of every table here is its INTEGER PRIMARY KEY autonumber, which SQLite
        // uses as the rowid, so the marker bound to it reads back just the added row.
        read.Open(source + QStringLiteral(" where rowid = ?"), cn, {added.Fields(0).Value()});
        ASSERT_FALSE(read.EOF_()) << what;
        // Both values and their QVariant types are compared, because equality of two QVariants can
        // hold across types, such as 2 and 2.0.
        for (int f = 0; f < read.Fields().Count(); ++f) {
            const QVariant shown = added.Fields(f).Value();
            const QVariant stored = read.Fields(f).Value();
            EXPECT_EQ(shown, stored) << what << ": " << read.Fields(f).Name().toStdString();
            EXPECT_EQ(shown.typeId(), stored.typeId())
                << what << ": " << read.Fields(f).Name().toStdString();
        }
    }
}

// Every case works on the pending row that rs.AddNew opens after the table, or, for the last case,
// on REQ. Each must fail with the given number.
TEST_F(JetRecordset, RefusedValuesKeepTheRowPendingAndTheTableUntouched) {
    jet::Recordset req;
    req.Open(QStringLiteral("REQ"), cn);
    struct Case {
        const char* name;
        std::function<void()> action;
        long error;
    };
    // The values fail because MG02_NOTE holds 5 characters, MG02_ROTATION is SHORT so 70000 is out
    // of range, MG02_GRADE is BYTE so -1 is too, MG02_ID is the autonumber, P2 already exists, and
    // REQ_CODE is NOT NULL with no default.
    const Case cases[] = {
        {"text longer than its size",
         [&] { rs.Fields(QStringLiteral("MG02_NOTE")).setValue(QStringLiteral("123456")); },
         jet::Error::InvalidValue},
        {"text into a number",
         [&] { rs.Fields(QStringLiteral("MG02_QTA")).setValue(QStringLiteral("abc")); },
         jet::Error::InvalidValue},
        {"short out of range", [&] { rs.Fields(QStringLiteral("MG02_ROTATION")).setValue(70000); },
         jet::Error::InvalidValue},
        {"byte below zero", [&] { rs.Fields(QStringLiteral("MG02_GRADE")).setValue(-1); },
         jet::Error::InvalidValue},
        {"not a date",
         [&] { rs.Fields(QStringLiteral("MG02_DATE")).setValue(QStringLiteral("someday")); },
         jet::Error::InvalidValue},
        {"not yes/no",
         [&] { rs.Fields(QStringLiteral("MG02_DISPONIBILE")).setValue(QStringLiteral("maybe")); },
         jet::Error::InvalidValue},
        {"autonumber", [&] { rs.Fields(QStringLiteral("MG02_ID")).setValue(9); },
         jet::Error::InvalidValue},
        {"duplicate code",
         [&] {
             rs.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("p2"));
             rs.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P2"));
             rs.Update();
         },
         jet::Error::DuplicateKey},
        {"missing required value",
         [&] {
             req.AddNew();
             req.Update();
         },
         jet::Error::InvalidValue},
    };
    rs.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    rs.AddNew();
    // The cases run in the order given, on the same pending row.
    for (const Case& c : cases)
        EXPECT_EQ(errorNumber(c.action), c.error) << c.name;
    // After every refusal both rows are still pending, and neither table gained a row.
    EXPECT_EQ(rs.editMode(), jet::adEditAdd);
    EXPECT_EQ(req.editMode(), jet::adEditAdd);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from MG02_BOXES")), 3);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from REQ")), 0);
    // Mended, the same pending row stores.
    rs.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P4"));
    rs.Fields(QStringLiteral("MG02_QTA")).setValue(2.5); // whole numbers round halves to even
    rs.Update();
    // The 2.5 typed before is stored as 2.
    EXPECT_EQ(stored(QStringLiteral("select MG02_QTA from MG02_BOXES where MG02_CODE = 'P4'")), 2);
    // Cancelling REQ's pending add leaves it with no row, at both ends.
    req.CancelUpdate();
    EXPECT_EQ(req.editMode(), jet::adEditNone);
    EXPECT_TRUE(req.BOF() && req.EOF_());
}

// Rounding halves to even takes only true halves of the number as written
// for halves, however large the number: the same in SQL's round, in the
// layer's own rounding and in a value typed into a whole-number column,
// which refuses what does not fit once rounded.
TEST_F(JetRecordset, RoundingIsExactForEveryValueAColumnHolds) {
    struct Case {
        const char* typed; // with the Italian decimal comma
        int decimals;
        const char* rounded; // nullptr: beyond a whole-number column
    };
    // Traced half to even: 2,5 goes to 2 and 3,5 to 4. With two decimals, 2,675 goes up to 2.68
    // because 7 is odd, and 2,665 down to 2.66. 5000000,125 goes to .12, but 5000000,1251, just
    // past the half, goes to .13. 2147483647,5 rounds to 2147483648 and -2147483648,6 to
    // -2147483649; both are past a LONG, hence nullptr.
    const Case cases[] = {
        {"2,5", 0, "2"},
        {"3,5", 0, "4"},
        {"-2,5", 0, "-2"},
        {"0,5", 0, "0"},
        {"0,5000000001", 0, "1"},
        {"2,675", 2, "2.68"},
        {"2,665", 2, "2.66"},
        {"0,125", 2, "0.12"},
        {"5000000,1251", 2, "5000000.13"},
        {"5000000,125", 2, "5000000.12"},
        {"99,95", 1, "100"},
        {"1000000001", 0, "1000000001"},
        {"1000000001,5", 0, "1000000002"},
        {"2147483647,4", 0, "2147483647"},
        {"-2147483648,4", 0, "-2147483648"},
        {"2147483647,5", 0, nullptr},
        {"-2147483649", 0, nullptr},
        {"-2147483648,6", 0, nullptr},
        {"1e20", 0, nullptr},
    };
    rs.Open(QStringLiteral("select * from [MG02_BOXES] where MG02_CODE = 'P1'"), cn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        // The dotted form is what SQL and roundHalfEven take, while setValue gets the text with
        // its comma.
        const QString number = QString(typed).replace(u',', u'.');
        const QString rounded = QString::fromLatin1(c.rounded ? c.rounded : "");
        if (c.rounded) {
            EXPECT_EQ(jet::SqlFunctions::roundHalfEven(number.toDouble(), c.decimals),
                      rounded.toDouble());
            // SQL's round, run through the connection, must give the same double as roundHalfEven.
            EXPECT_EQ(stored(QStringLiteral("select round(%1, %2)").arg(number).arg(c.decimals))
                          .toDouble(),
                      rounded.toDouble());
        }
        // Only the whole-number cases are typed into MG02_LENGTH, a LONG column.
        if (c.decimals != 0)
            continue;
        // P1's length is rewritten and stored in each case.
        const long error = errorNumber([&] {
            rs.Fields(QStringLiteral("MG02_LENGTH")).setValue(typed);
            rs.Update();
        });
        if (c.rounded) {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(stored(QStringLiteral("select MG02_LENGTH from MG02_BOXES where MG02_CODE "
                                            "= 'P1'")),
                      QVariant(rounded.toInt()));
        } else {
            EXPECT_EQ(error, jet::Error::InvalidValue);
            // CancelUpdate clears any edit the refusal left pending, so the next case starts with
            // no change pending.
            rs.CancelUpdate();
        }
    }
}

TEST_F(JetRecordset, EditsStoreOnUpdateOnMoveAndOnUpdateBatch) {
    rs.Open(QStringLiteral("select * from [MG02_BOXES] order by MG02_CODE"), cn);
    // Setting a field starts an edit. The recordset shows the new value, while the table keeps the
    // old one until the row is stored.
    rs.Fields(QStringLiteral("MG02_NAME")).setValue(QStringLiteral("edited"));
    EXPECT_EQ(rs.editMode(), jet::adEditInProgress);
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_NAME")).Value(), QStringLiteral("edited"));
    EXPECT_EQ(stored(QStringLiteral("select MG02_NAME from MG02_BOXES where MG02_CODE = 'P1'")),
              QStringLiteral("first"));
    rs.MoveNext(); // leaving the row stores it
    EXPECT_EQ(stored(QStringLiteral("select MG02_NAME from MG02_BOXES where MG02_CODE = 'P1'")),
              QStringLiteral("edited"));
    // The text "9" goes into a LONG as the number 9, on P2, the row MoveNext reached, and
    // UpdateBatch stores it.
    rs.Fields(QStringLiteral("MG02_QTA")).setValue(QStringLiteral("9"));
    rs.UpdateBatch(jet::adAffectAll);
    EXPECT_EQ(stored(QStringLiteral("select MG02_QTA from MG02_BOXES where MG02_CODE = 'P2'")), 9);
    rs.Fields(QStringLiteral("MG02_QTA")).setValue(5);
    // CancelUpdate drops the unstored 5 and shows 9 again.
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_QTA")).Value(), 9);
    // A key can change: the row is found by its old key.
    rs.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P2b"));
    rs.Update();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from MG02_BOXES where MG02_CODE = 'P2b'")), 1);
}

TEST_F(JetRecordset, DeleteRemovesTheRowAtOnceAndMovesOn) {
    rs.Open(QStringLiteral("select * from [MG02_BOXES] order by MG02_CODE"), cn);
    rs.MoveNext();
    // Ordered by code, MoveNext stood on P2. Deleting removes it from the table at once and moves
    // to the next row, P3, leaving two.
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_CODE")).Value(), QStringLiteral("P3"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from MG02_BOXES where MG02_CODE = 'P2'")), 0);
    // Deleting the last row leaves the cursor past the end, EOF but not BOF, and a further delete
    // has no row.
    rs.Delete();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(errorNumber([&] { rs.Delete(); }), jet::Error::NoCurrentRecord);
    EXPECT_EQ(codes(rs), QStringLiteral("P1"));
}

TEST_F(JetRecordset, BookmarkIsTheKeyAndSurvivesRequeryFilterAndSort) {
    // The table opens in key order, so MoveNext reaches key 2, P2.
    rs.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    rs.MoveNext();
    const QVariant mark = rs.Bookmark();
    EXPECT_EQ(mark, 2);
    // Each reshuffle runs on the state the one before left. The filter keeps P2 (quantity 1) and
    // P3 (2). The new row P0 takes the default quantity 1, so it still passes the filter in force
    // when the requery reads it.
    const std::function<void()> reshuffles[] = {
        [&] { rs.Requery(); },
        [&] { rs.setSort(QStringLiteral("MG02_CODE desc")); },
        [&] { rs.setFilter(QStringLiteral("MG02_QTA < 3")); },
        [&] {
            cn.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P0')"));
            rs.Requery();
        },
    };
    for (const auto& reshuffle : reshuffles) {
        reshuffle();
        // MoveFirst comes first, so landing on P2 is owed to setBookmark.
        rs.MoveFirst();
        rs.setBookmark(mark);
        EXPECT_EQ(rs.Fields(QStringLiteral("MG02_CODE")).Value(), QStringLiteral("P2"));
        EXPECT_EQ(rs.Bookmark(), mark);
    }
    // Only P1 has quantity 3, so key 2 is hidden: setBookmark refuses it and the cursor stays on
    // P1.
    rs.setFilter(QStringLiteral("MG02_QTA = 3"));
    EXPECT_EQ(errorNumber([&] { rs.setBookmark(mark); }), jet::Error::InvalidArgument);
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_CODE")).Value(), QStringLiteral("P1"));
}

TEST_F(JetRecordset, SortOrdersInMemoryWithoutCase) {
    // Two more rows with keys 4 and 5: a1 with quantity 3, and p15 with none.
    cn.Execute(QStringLiteral(
        "INSERT INTO MG02_BOXES (MG02_CODE, MG02_QTA) VALUES ('a1', 3), ('p15', NULL)"));
    rs.Open(QStringLiteral("MG02_BOXES"), cn);
    struct Case {
        const char* sort;
        const char* codes;
    };
    // Codes compare without case, so a1 < P1 < p15 < P2 < P3. A NULL quantity sorts first
    // ascending and last descending. Names may be bracketed and padded. A column with no direction
    // sorts ascending, so ties on quantity 3 fall to key order, P1 then a1. The empty text goes
    // back to key order.
    const Case cases[] = {
        {"MG02_CODE asc", "a1,P1,p15,P2,P3"},
        {"MG02_CODE DESC", "P3,P2,p15,P1,a1"},
        {"MG02_QTA asc, MG02_CODE desc", "p15,P2,P3,P1,a1"},
        {" [MG02_QTA] desc , MG02_ID", "P1,a1,P3,P2,p15"},
        {"", "P1,P2,P3,a1,p15"},
    };
    for (const Case& c : cases) {
        rs.setSort(QString::fromLatin1(c.sort));
        EXPECT_EQ(codes(rs), QString::fromLatin1(c.codes)) << c.sort;
    }
    // An unknown column is refused, as in filters.
    EXPECT_EQ(errorNumber([&] { rs.setSort(QStringLiteral("MG02_NOPE asc")); }),
              jet::Error::InvalidArgument);
    // Sort and filter combine: quantity 3 keeps P1 and a1, shown in descending code.
    rs.setFilter(QStringLiteral("MG02_QTA = 3"));
    rs.setSort(QStringLiteral("MG02_CODE desc"));
    EXPECT_EQ(codes(rs), QStringLiteral("P1,a1"));
}

TEST_F(JetRecordset, SortComparesLongTextsWithoutCase) {
    // A disconnected recordset: its field is defined and it is opened with no source.
    jet::Recordset texts;
    texts.Fields().Append(QStringLiteral("T"), jet::adVarWChar, 40);
    texts.Open();
    const QString values[] = {
        QStringLiteral("LONGCODE-b"), QStringLiteral("longcode-A"), QStringLiteral("LONGCODE"),
        QStringLiteral("lONGCODF"),   QStringLiteral("ab"),         QStringLiteral("AB1"),
        QStringLiteral("Čx"),         QStringLiteral("cz"),         QStringLiteral("longcode-a2"),
    };
    // The nine rows all appear in the result, so each AddNew after the first stored the row before
    // it, and the Update after the loop stores the last.
    for (const QString& v : values) {
        texts.AddNew();
        texts.Fields(0).setValue(v);
    }
    texts.Update();
    texts.setSort(QStringLiteral("T asc"));
    QStringList order;
    for (texts.MoveFirst(); !texts.EOF_(); texts.MoveNext())
        order << texts.Fields(0).Value().toString();
    // Compared without case, a text that begins another sorts before it, and differences far into
    // the text still decide. "Čx" sorts after every plain-letter text rather than beside "cz".
    EXPECT_EQ(order, QStringList({QStringLiteral("ab"), QStringLiteral("AB1"), QStringLiteral("cz"),
                                  QStringLiteral("LONGCODE"), QStringLiteral("longcode-A"),
                                  QStringLiteral("longcode-a2"), QStringLiteral("LONGCODE-b"),
                                  QStringLiteral("lONGCODF"), QStringLiteral("Čx")}));
}

TEST_F(JetRecordset, CloneSharesRowsButNotCursorFilterOrEvents) {
    rs.Open(QStringLiteral("select * from [MG02_BOXES] order by MG02_CODE"), cn);
    // The original's filter keeps P1 and P3.
    rs.setFilter(QStringLiteral("MG02_QTA > 1"));
    int originalEvents = 0, cloneEvents = 0;
    QObject::connect(&rs, &jet::Recordset::MoveComplete, [&] { ++originalEvents; });
    // The clone comes from a filtered recordset yet counts all three rows, so the filter is not
    // shared.
    auto clone = rs.Clone();
    QObject::connect(clone.get(), &jet::Recordset::MoveComplete, [&] { ++cloneEvents; });
    EXPECT_EQ(clone->RecordCount(), 3);
    // Moving, filtering and editing the clone raise MoveComplete on neither recordset, as the
    // counts below check.
    clone->MoveLast();
    clone->setFilter(QStringLiteral("MG02_CODE = 'P2'"));
    // P2 gets quantity 7 and a new P9 with 5 is added. Both are stored in the table.
    clone->Fields(QStringLiteral("MG02_QTA")).setValue(7);
    clone->Update();
    clone->AddNew();
    clone->Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P9"));
    clone->Fields(QStringLiteral("MG02_QTA")).setValue(5);
    clone->Update();
    EXPECT_EQ(cloneEvents, 0);
    EXPECT_EQ(originalEvents, 0);
    EXPECT_EQ(rs.Filter(), QStringLiteral("MG02_QTA > 1"));
    EXPECT_EQ(stored(QStringLiteral("select MG02_QTA from MG02_BOXES where MG02_CODE = 'P2'")), 7);
    // The original sees the written values and the added row.
    rs.setFilter(rs.Filter());
    // Setting the same filter again applies it anew: P2 now passes with 7, and P9 with 5.
    EXPECT_EQ(codes(rs), QStringLiteral("P1,P2,P3,P9"));
    rs.MoveFirst();
    // Deletes P1 through the original.
    rs.Delete();
    // The clone's own filter applies to the rows it sees after the delete.
    EXPECT_EQ(clone->RecordCount(), 1);
    EXPECT_EQ(codes(*clone), QStringLiteral("P2"));
}

// Rows a clone adds show in the original after its own rows (sorted and
// filtered as its rows are), and the original stays on its row.
TEST_F(JetRecordset, RowsAClonedCursorAddsShowInTheOriginal) {
    // before runs on the original after the clone is made, and after runs on the clone once both
    // adds are stored. position is the original's after all of this.
    const struct {
        const char* name;
        std::function<void(jet::Recordset&)> before; // on the original
        std::function<void(jet::Recordset&)> after;  // on the clone, after its adds
        const char* codes;
        long position; // the original's, after the clone's adds
    } cases[] = {
        {"on a row", [](jet::Recordset& r) { r.MoveNext(); }, nullptr, "P1,P2,P3,P8,P9", 2},
        {"past the last row",
         [](jet::Recordset& r) {
             r.MoveLast();
             r.MoveNext();
         },
         nullptr, "P1,P2,P3,P8,P9", 4},
        {"filtered", [](jet::Recordset& r) { r.setFilter(QStringLiteral("MG02_QTA > 1")); },
         nullptr, "P1,P3,P8", 1},
        {"sorted",
         [](jet::Recordset& r) {
             r.setSort(QStringLiteral("MG02_CODE desc"));
             r.MoveLast();
         },
         nullptr, "P9,P8,P3,P2,P1", 5},
        {"a row deleted after the adds", [](jet::Recordset& r) { r.MoveLast(); },
         [](jet::Recordset& clone) {
             clone.MoveFirst();
             clone.Delete();
         },
         "P2,P3,P8,P9", 2},
        {"a row being added",
         [](jet::Recordset& r) {
             r.AddNew();
             r.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P7"));
         },
         nullptr, "P1,P2,P3,P8,P9", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase pallets(palletTable);
        jet::Connection connection(pallets.connectionString());
        jet::Recordset original;
        original.Open(QStringLiteral("select * from [MG02_BOXES]"), connection);
        auto clone = original.Clone();
        c.before(original);
        // P8 with quantity 5 passes the quantity filter of one case; P9 with 1 does not.
        for (const auto& [code, quantity] : {std::pair{"P8", 5}, std::pair{"P9", 1}}) {
            clone->AddNew();
            clone->Fields(QStringLiteral("MG02_CODE")).setValue(QString::fromLatin1(code));
            clone->Fields(QStringLiteral("MG02_QTA")).setValue(quantity);
            clone->Update();
        }
        if (c.after)
            c.after(*clone);
        // On P2 the original stays at 2. At EOF after P3 it reports 4, the place P8 now fills.
        // Filtered, it stays on P1. Sorted descending and on its last row, it stays on P1, now
        // fifth. With P3 last and P1 deleted by the clone, it stays on P3, now second. A pending
        // add stands sixth.
        EXPECT_EQ(original.AbsolutePosition(), c.position);
        // With the original's own add still pending, RecordCount counts it as a sixth row, and
        // storing it puts P7 after the clone's rows.
        if (original.editMode() == jet::adEditAdd) {
            EXPECT_EQ(original.RecordCount(), 6);
            original.Update();
            EXPECT_EQ(codes(original), QString::fromLatin1(c.codes) + QStringLiteral(",P7"));
        } else {
            EXPECT_EQ(codes(original), QString::fromLatin1(c.codes));
        }
    }
}

TEST_F(JetRecordset, RequeryAndResyncReadTheTableAgain) {
    rs.Open(QStringLiteral("select * from [MG02_BOXES] order by MG02_CODE"), cn);
    // The filter keeps P1 and P3, and MoveLast stands on P3.
    rs.setFilter(QStringLiteral("MG02_QTA >= 2"));
    rs.MoveLast();
    // Behind the recordset, P3 is renamed, P1 deleted and P5 with quantity 4 added.
    cn.Execute(
        QStringLiteral("UPDATE MG02_BOXES SET MG02_NAME = 'changed' WHERE MG02_CODE = 'P3'"));
    cn.Execute(QStringLiteral("DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P1'"));
    cn.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_QTA) VALUES ('P5', 4)"));
    // Resyncing the current row reads P3's new name.
    rs.Resync(jet::adAffectCurrent, jet::adResyncAllValues);
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_NAME")).Value(), QStringLiteral("changed"));
    rs.Resync();
    EXPECT_EQ(codes(rs), QStringLiteral("P3")) << "resync drops deleted rows and adds none";
    // Requery runs the source again under the same filter, so P5 appears.
    rs.Requery();
    EXPECT_EQ(rs.Filter(), QStringLiteral("MG02_QTA >= 2"));
    EXPECT_EQ(codes(rs), QStringLiteral("P3,P5"));
    // After a schema change the requeried rows carry the new field and keep
    // filter and sort.
    rs.setSort(QStringLiteral("MG02_QTA desc"));
    cn.Execute(QStringLiteral("ALTER TABLE [MG02_BOXES] ADD COLUMN [MG02_EXTRA] DOUBLE NULL"));
    rs.Requery();
    // The sort set before the schema change still orders P5 (4) before P3 (2).
    EXPECT_EQ(codes(rs), QStringLiteral("P5,P3"));
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_EXTRA")).Type(), jet::adDouble);
}

// Another program's change of a table's columns shows at the next read of
// the table through a connection that read it before: the fields are the
// table's as it is now, each value under its own column.
TEST(JetRecordsetColumns, ColumnsAnotherProgramChangedShowAtTheNextRead) {
    // Each case changes T from outside and gives the field names and the first row's values that a
    // requery must show.
    const struct {
        const char* name;
        const char* change;
        QStringList fields;
        QStringList values; // of the first row
    } cases[] = {
        {"a column added",
         "ALTER TABLE T ADD COLUMN T_MORE LONG DEFAULT 7",
         {QStringLiteral("T_ID"), QStringLiteral("T_CODE"), QStringLiteral("T_MORE")},
         {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("7")}},
        {"made again, its columns in another order",
         "DROP TABLE T; CREATE TABLE T (T_CODE TEXT(10), T_ID LONG PRIMARY KEY); "
         "INSERT INTO T VALUES ('B', 2)",
         {QStringLiteral("T_CODE"), QStringLiteral("T_ID")},
         {QStringLiteral("B"), QStringLiteral("2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db({QStringLiteral("CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10))"),
                         QStringLiteral("INSERT INTO T VALUES (1, 'A')")});
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from T"), cn);
        // Another program makes the change after rs has read T once; Requery then reads T again.
        db.byAnotherProgram(c.change);
        rs.Requery();
        QStringList fields;
        QStringList values;
        for (int f = 0; f < rs.Fields().Count(); ++f) {
            fields << rs.Fields(f).Name();
            values << rs.Fields(f).Value().toString();
        }
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(values, c.values);
    }
}

// A look-up run once per imported row binds its value to a marker; text
// bound there compares without case, as a literal would.
TEST_F(JetRecordset, QueriesWithMarkersBindTheirValues) {
    // A query with line breaks and one marker, run twice on each of two passes with a new value
    // each time.
    const QString exists =
        QStringLiteral("select top 1 MG02_CODE \r\nfrom MG02_BOXES \r\nwhere MG02_CODE = ?\r\n");
    for (int repeat = 0; repeat < 2; ++repeat) {
        // 'p2' finds P2 because bound text compares without case. P9 finds nothing, and a null
        // bound value matches no row.
        EXPECT_EQ(cn.Execute(exists, {QStringLiteral("p2")})->Fields(0).Value(),
                  QStringLiteral("P2"));
        EXPECT_TRUE(cn.Execute(exists, {QStringLiteral("P9")})->EOF_());
        EXPECT_TRUE(cn.Execute(exists, {QVariant()})->EOF_()) << "NULL equals nothing";
    }
    // Quantities of at least 2 are P1 (3) and P3 (2); P2 joins once it is set to 5.
    const auto atLeast = cn.Execute(
        QStringLiteral("select * from MG02_BOXES where MG02_QTA >= ? order by MG02_CODE"), {2});
    EXPECT_EQ(codes(*atLeast), QStringLiteral("P1,P3"));
    cn.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_QTA = 5 WHERE MG02_CODE = 'P2'"));
    atLeast->Requery();
    EXPECT_EQ(codes(*atLeast), QStringLiteral("P1,P2,P3")) << "a requery binds the value again";
}

// A row whose code another workstation rewrote in other letters is the same
// row: its key compares without case.
TEST(JetRecordsetKeys, ResyncKeepsARowWhoseCodeChangedCaseOnly) {
    // The code is the key and compares without case; ordered by it, milano comes first.
    TestDatabase db(
        {QStringLiteral("CREATE TABLE D (D_CODE TEXT(15) NOT NULL COLLATE BRIMLO_NOCASE "
                        "PRIMARY KEY, D_CITY TEXT(50))"),
         QStringLiteral("INSERT INTO D VALUES ('milano', 'Milano'), ('roma', 'Roma')")});
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [D] order by D_CODE"), cn);
    // The key's letters and the city change together. Resync drops rows it cannot find, so
    // matching 'MILANO' to the row held as 'milano' is what keeps two rows and shows the new city.
    cn.Execute(QStringLiteral("UPDATE D SET D_CODE = 'MILANO', D_CITY = 'Milano (MI)' WHERE "
                              "D_CODE = 'milano'"));
    rs.Resync();
    ASSERT_EQ(rs.RecordCount(), 2);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(QStringLiteral("D_CODE")).Value(), QStringLiteral("MILANO"));
    EXPECT_EQ(rs.Fields(QStringLiteral("D_CITY")).Value(), QStringLiteral("Milano (MI)"));
}

TEST_F(JetRecordset, MoveCompleteFollowsEveryChangeOfPosition) {
    QList<jet::EventReason> reasons;
    // The handler checks that it gets the recordset itself, and records each reason.
    QObject::connect(&rs, &jet::Recordset::MoveComplete,
                     [&](jet::EventReason reason, jet::Recordset* r) {
                         EXPECT_EQ(r, &rs);
                         reasons << reason;
                     });
    // Ten calls give ten events. Open, the filter, the sort and setBookmark report adRsnMove.
    // MoveNext and MoveLast report their own reasons, as do Requery, AddNew, CancelUpdate of an
    // add (adRsnUndoAddNew) and Delete.
    rs.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    rs.MoveNext();
    rs.MoveLast();
    rs.setFilter(QStringLiteral("MG02_QTA > 1"));
    rs.setSort(QStringLiteral("MG02_CODE"));
    rs.Requery();
    rs.AddNew();
    rs.CancelUpdate();
    rs.setBookmark(3);
    rs.Delete();
    EXPECT_EQ(reasons, (QList<jet::EventReason>{
                           jet::adRsnMove, jet::adRsnMoveNext, jet::adRsnMoveLast, jet::adRsnMove,
                           jet::adRsnMove, jet::adRsnRequery, jet::adRsnAddNew,
                           jet::adRsnUndoAddNew, jet::adRsnMove, jet::adRsnDelete}));
}

TEST_F(JetRecordset, MoveCompleteHandlersMayMoveAgainOneLevelDeep) {
    int calls = 0;
    // The grids' handler: bring a recordset that fell off an end back onto a row.
    QObject::connect(&rs, &jet::Recordset::MoveComplete, [&](jet::EventReason, jet::Recordset* r) {
        ++calls;
        // An empty recordset is left alone, since it has no row to come back to.
        if (r->BOF() && r->EOF_())
            return;
        if (r->EOF_())
            r->MoveLast();
        else if (r->BOF())
            r->MoveFirst();
    });
    rs.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    // Open's own event is not counted.
    calls = 0;
    rs.MoveLast();
    // MoveNext falls to EOF. The handler's MoveLast raises a third event, during which the
    // recordset is on a row again, so nothing more moves.
    rs.MoveNext();
    EXPECT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    EXPECT_EQ(calls, 3); // last, next (EOF), and the nested move back
    // Deleting the last row, P3, moves to EOF, and the handler brings the cursor back to the new
    // last row, position 2.
    rs.Delete();
    EXPECT_EQ(rs.AbsolutePosition(), 2);

    // A handler that always moves cannot recurse without end.
    jet::Recordset restless;
    int restlessCalls = 0;
    QObject::connect(&restless, &jet::Recordset::MoveComplete,
                     [&](jet::EventReason, jet::Recordset* r) {
                         ++restlessCalls;
                         // Open raises one event and this MoveFirst a second. The MoveFirst made
                         // inside that second, nested call raises no event, so the count stops at
                         // two.
                         r->MoveFirst();
                     });
    restless.Open(QStringLiteral("MG02_BOXES"), cn);
    EXPECT_EQ(restlessCalls, 2);
}

TEST_F(JetRecordset, DisconnectedRecordsetsAreDefinedThenFilled) {
    jet::Recordset copy;
    // Fields are defined before Open, and precision and scale may be set only while the recordset
    // is closed.
    copy.Fields().Append(QStringLiteral("CODE"), jet::adVarWChar, 5);
    copy.Fields().Append(QStringLiteral("QTA"), jet::adInteger);
    copy.Fields().Append(QStringLiteral("WHEN"), jet::adDBTimeStamp);
    copy.Fields().Append(QStringLiteral("SHARE"), jet::adNumeric);
    copy.Fields(QStringLiteral("SHARE")).setPrecision(10);
    copy.Fields(QStringLiteral("SHARE")).setNumericScale(3);
    // A name that differs only in case counts as a duplicate.
    EXPECT_EQ(errorNumber([&] { copy.Fields().Append(QStringLiteral("qta"), jet::adDouble); }),
              jet::Error::InvalidArgument);
    copy.Open();
    EXPECT_TRUE(copy.BOF() && copy.EOF_());
    // Once the recordset is open, no field may be added.
    EXPECT_EQ(errorNumber([&] { copy.Fields().Append(QStringLiteral("MORE"), jet::adDouble); }),
              jet::Error::ObjectOpen);
    rs.Open(QStringLiteral("select * from [MG02_BOXES] order by MG02_CODE"), cn);
    // Copies each pallet's code, quantity and date. Each AddNew stores the row pending before it,
    // and the Update after the loop stores the last.
    for (; !rs.EOF_(); rs.MoveNext()) {
        copy.AddNew();
        copy.Fields(QStringLiteral("CODE"))
            .setValue(rs.Fields(QStringLiteral("MG02_CODE")).Value());
        copy.Fields(QStringLiteral("QTA")).setValue(rs.Fields(QStringLiteral("MG02_QTA")).Value());
        copy.Fields(QStringLiteral("WHEN"))
            .setValue(rs.Fields(QStringLiteral("MG02_DATE")).Value());
    }
    copy.Update();
    // The first row is P1.
    copy.MoveFirst();
    EXPECT_EQ(copy.RecordCount(), 3);
    EXPECT_EQ(copy.Fields(QStringLiteral("WHEN")).Type(), jet::adDBTimeStamp);
    EXPECT_EQ(copy.Fields(QStringLiteral("SHARE")).Precision(), 10);
    EXPECT_EQ(copy.Fields(QStringLiteral("SHARE")).NumericScale(), 3);
    EXPECT_EQ(errorNumber([&] { copy.Fields(QStringLiteral("SHARE")).setPrecision(5); }),
              jet::Error::ObjectOpen);
    EXPECT_EQ(copy.Fields(QStringLiteral("WHEN")).Value(),
              QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(copy.valueAt(2, 0), QStringLiteral("P3"));
    // The copy's bookmarks run one by one from the first row, so the third is the first plus 2.
    // Index 3 is past the three rows.
    EXPECT_EQ(copy.bookmarkAt(2), copy.Bookmark().toLongLong() + 2);
    EXPECT_EQ(errorNumber([&] { copy.valueAt(3, 0); }), jet::Error::InvalidArgument);
    // P1's quantity becomes 100 in the copy only. Sorted descending and filtered above 1, the copy
    // keeps P1 (100) and P3 (2) and stands on P1.
    copy.Fields(QStringLiteral("QTA")).setValue(100);
    copy.setSort(QStringLiteral("QTA desc"));
    copy.setFilter(QStringLiteral("QTA > 1"));
    EXPECT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(copy.Fields(QStringLiteral("CODE")).Value(), QStringLiteral("P1"));
    // CODE was defined with 5 characters, so seven are refused.
    EXPECT_EQ(errorNumber(
                  [&] { copy.Fields(QStringLiteral("CODE")).setValue(QStringLiteral("TOOLONG")); }),
              jet::Error::InvalidValue);
    EXPECT_EQ(stored(QStringLiteral("select MG02_QTA from MG02_BOXES where MG02_CODE = 'P1'")), 3)
        << "a disconnected copy never writes to the table";
}

TEST_F(JetRecordset, ClosedAndReadOnlyRecordsetsRefuseWork) {
    // A recordset that was never opened refuses to move.
    EXPECT_EQ(errorNumber([&] { rs.MoveFirst(); }), jet::Error::ObjectClosed);
    // An unknown table fails as a command error and leaves the recordset closed.
    EXPECT_EQ(errorNumber([&] { rs.Open(QStringLiteral("select * from MG99_NONE"), cn); }),
              jet::Error::CommandError);
    EXPECT_EQ(rs.State(), jet::adStateClosed);
    jet::Connection closed;
    EXPECT_EQ(errorNumber([&] { rs.Open(QStringLiteral("MG02_BOXES"), closed); }),
              jet::Error::ObjectClosed);
    // A grouped query: count(*) reads as adInteger, and that computed column refuses writes.
    rs.Open(QStringLiteral("select MG02_CODE, count(*) as N from MG02_BOXES group by MG02_CODE"),
            cn);
    EXPECT_EQ(rs.Fields(QStringLiteral("N")).Value(), 1);
    EXPECT_EQ(rs.Fields(QStringLiteral("N")).Type(), jet::adInteger);
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("N")).setValue(3); }),
              jet::Error::InvalidValue);
    // An open recordset must be closed before it opens again.
    EXPECT_EQ(errorNumber([&] { rs.Open(QStringLiteral("MG02_BOXES"), cn); }),
              jet::Error::ObjectOpen);
    rs.Close();
    EXPECT_EQ(errorNumber([&] { rs.RecordCount(); }), jet::Error::ObjectClosed);
    // Rows outlive a closed connection; writes then fail clearly.
    rs.Open(QStringLiteral("MG02_BOXES"), cn);
    // After the connection closes, rows stay readable and a field can still be set; only storing
    // the row fails.
    cn.Close();
    EXPECT_EQ(rs.Fields(QStringLiteral("MG02_CODE")).Value(), QStringLiteral("P1"));
    rs.Fields(QStringLiteral("MG02_QTA")).setValue(4);
    EXPECT_EQ(errorNumber([&] { rs.Update(); }), jet::Error::ObjectClosed);
}

} // namespace
