// Two workstations on one database file: a recordset stores or deletes a row
// only while the table still holds the values it read, so a save made by
// someone else in between is never overwritten unnoticed.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

// One pallet as another program may have stored it: a yes/no as 1, a date
// without its time, a floating-point sum, a long text and a picture.
const QStringList sharedPallet = {
    QStringLiteral("CREATE TABLE MG02_BOXES (MG02_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "MG02_CODE TEXT(25) UNIQUE, MG02_QTA LONG, MG02_WEIGHT DOUBLE, MG02_NOTE MEMO, "
                   "MG02_PICTURE LONGBINARY, MG02_DATE DATETIME, MG02_DISPONIBILE YESNO, "
                   "MG02_EXTRA TEXT(10))"),
    QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_QTA, MG02_WEIGHT, MG02_NOTE, "
                   "MG02_PICTURE, MG02_DATE, MG02_DISPONIBILE) VALUES ('SAME', 10, 0.1 + 0.2, "
                   "'a long text', x'0102', '2024-03-05', 1)"),
    QStringLiteral("CREATE TABLE KEYLESS (K_CODE TEXT(10), K_QTA LONG)"),
    QStringLiteral("INSERT INTO KEYLESS VALUES ('A', 1)"),
};

const QString allColumns = QStringLiteral("select * from [MG02_BOXES]");

// The error an action raised; none when it succeeded.
std::optional<jet::Error> errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const jet::Error& e) {
        return e;
    }
    return std::nullopt;
}

QVariant stored(jet::Connection& connection, const QString& sql) {
    auto rs = connection.Execute(sql);
    return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
}

// A refusal that says in Italian what happened and names the number the
// callers know.
void expectRefusedAsChanged(const std::optional<jet::Error>& error, const char* what) {
    ASSERT_TRUE(error.has_value()) << what;
    EXPECT_EQ(error->number(), jet::Error::RowChanged) << what;
    EXPECT_TRUE(error->description().contains(QStringLiteral("da un altro utente")))
        << what << ": " << error->description().toStdString();
}

class SharedDatabase : public ::testing::Test {
protected:
    SharedDatabase()
        : db(sharedPallet), here(db.connectionString()), there(db.connectionString()) {}

    QVariant quantity() { return stored(there, QStringLiteral("select MG02_QTA from MG02_BOXES")); }
    void addOne(jet::Recordset& rs) {
        rs.Fields(QStringLiteral("MG02_QTA"))
            .setValue(rs.Fields(QStringLiteral("MG02_QTA")).Value().toInt() + 1);
    }

    TestDatabase db;
    jet::Connection here;  // this workstation
    jet::Connection there; // another workstation on the same file
};

TEST_F(SharedDatabase, TwoWorkstationsAddingOneToTheSameQuantityLoseNoSave) {
    jet::Recordset mine, theirs;
    mine.Open(allColumns, here);
    theirs.Open(allColumns, there);
    addOne(mine);
    addOne(theirs);
    theirs.Update();
    EXPECT_EQ(quantity(), 11);

    expectRefusedAsChanged(errorOf([&] { mine.Update(); }), "the later save");
    EXPECT_EQ(quantity(), 11) << "nothing overwritten";
    EXPECT_EQ(mine.editMode(), jet::adEditInProgress) << "the edit stays to be mended";
    EXPECT_EQ(mine.Fields(QStringLiteral("MG02_QTA")).Value(), 11);

    // Read again, the same edit saves.
    mine.CancelUpdate();
    mine.Resync(jet::adAffectCurrent, jet::adResyncAllValues);
    addOne(mine);
    mine.Update();
    EXPECT_EQ(quantity(), 12);

    // Now the other workstation holds an old copy; moving off the row is a
    // save too, and it is refused in the same way.
    addOne(theirs);
    expectRefusedAsChanged(errorOf([&] { theirs.MoveNext(); }), "saving on a move");
    EXPECT_EQ(quantity(), 12);
}

// What another workstation did to the row since it was read decides whether
// an update or a delete of it goes ahead: an update is refused when a value
// it sets was changed, a delete when any value read was. A delete of a row
// deleted since takes it out of the recordset and says so.
TEST(SharedDatabaseCases, WhatAnotherWorkstationChangedDecidesTheWrite) {
    struct Case {
        const char* name;
        const char* theirStatement; // empty: they did nothing
        const char* mySource;       // empty: every column
        const char* myColumn;
        QVariant myValue;
        bool updateRefused;
        bool deleteRefused;
        bool deleteFindsItGone = false;
    };
    const Case cases[] = {
        {"nothing", "", "", "MG02_QTA", 42, false, false},
        {"the same value written again", "UPDATE MG02_BOXES SET MG02_QTA = 10", "", "MG02_QTA", 42,
         false, false},
        {"a column not read", "UPDATE MG02_BOXES SET MG02_EXTRA = 'x'",
         "select MG02_ID, MG02_QTA from MG02_BOXES", "MG02_QTA", 42, false, false},
        {"a column read but not set", "UPDATE MG02_BOXES SET MG02_EXTRA = 'x'", "", "MG02_QTA", 42,
         false, true},
        {"the value set", "UPDATE MG02_BOXES SET MG02_QTA = 11", "", "MG02_QTA", 42, true, true},
        {"an empty value filled", "UPDATE MG02_BOXES SET MG02_EXTRA = 'x'", "", "MG02_EXTRA",
         QStringLiteral("y"), true, true},
        {"a value emptied", "UPDATE MG02_BOXES SET MG02_DATE = NULL", "", "MG02_DATE",
         QStringLiteral("07/03/2024"), true, true},
        {"the floating-point value by its last bit", "UPDATE MG02_BOXES SET MG02_WEIGHT = 0.3", "",
         "MG02_WEIGHT", 1.5, true, true},
        {"the long text", "UPDATE MG02_BOXES SET MG02_NOTE = 'a long text!'", "", "MG02_NOTE",
         QStringLiteral("mine"), true, true},
        {"the picture", "UPDATE MG02_BOXES SET MG02_PICTURE = x'0103'", "", "MG02_PICTURE",
         QByteArray("\x05"), true, true},
        {"a text only in case", "UPDATE MG02_BOXES SET MG02_CODE = 'same'", "", "MG02_CODE",
         QStringLiteral("MINE"), true, true},
        {"the row deleted", "DELETE FROM MG02_BOXES", "", "MG02_QTA", 42, true, false, true},
    };
    enum class Write { Update, Delete };
    for (const Case& c : cases) {
        for (const Write write : {Write::Update, Write::Delete}) {
            const char* what = write == Write::Update ? "update" : "delete";
            const QString column = QString::fromLatin1(c.myColumn);
            const QString storedValue =
                QStringLiteral("select ") + column + QStringLiteral(" from MG02_BOXES");
            const QString count = QStringLiteral("select count(*) from MG02_BOXES");
            TestDatabase db(sharedPallet);
            jet::Connection here(db.connectionString());
            jet::Connection there(db.connectionString());
            jet::Recordset mine;
            mine.Open(*c.mySource ? QString::fromLatin1(c.mySource) : allColumns, here);
            if (*c.theirStatement)
                there.Execute(QString::fromLatin1(c.theirStatement));
            const QVariant valueBefore = stored(there, storedValue);
            const QVariant extraBefore =
                stored(there, QStringLiteral("select MG02_EXTRA from MG02_BOXES"));
            const long rowsBefore = stored(there, count).toInt();

            const std::optional<jet::Error> error = errorOf([&] {
                if (write == Write::Update) {
                    mine.Fields(column).setValue(c.myValue);
                    mine.Update();
                } else {
                    mine.Delete();
                }
            });

            const bool refused = write == Write::Update ? c.updateRefused : c.deleteRefused;
            if (write == Write::Delete && c.deleteFindsItGone) {
                ASSERT_TRUE(error.has_value()) << c.name;
                EXPECT_EQ(error->number(), jet::Error::RowDeleted) << c.name;
                EXPECT_TRUE(error->description().contains(QStringLiteral("da un altro utente")))
                    << error->description().toStdString();
                EXPECT_EQ(mine.RecordCount(), 0) << c.name << ": the row leaves the recordset";
                EXPECT_TRUE(mine.EOF_()) << c.name;
            } else if (refused) {
                expectRefusedAsChanged(error, c.name);
                EXPECT_EQ(stored(there, storedValue), valueBefore) << c.name << ", " << what;
                EXPECT_EQ(stored(there, count).toInt(), rowsBefore) << c.name << ", " << what;
                EXPECT_EQ(mine.RecordCount(), 1) << c.name << ", " << what;
            } else {
                EXPECT_FALSE(error.has_value())
                    << c.name << ", " << what << ": " << error->description().toStdString();
                if (write == Write::Delete) {
                    EXPECT_EQ(stored(there, count), 0) << c.name;
                    continue;
                }
                EXPECT_EQ(mine.Fields(column).Value(), stored(there, storedValue)) << c.name;
                EXPECT_NE(stored(there, storedValue), valueBefore) << c.name;
                // What they saved in another column stays, and is now read.
                EXPECT_EQ(stored(there, QStringLiteral("select MG02_EXTRA from MG02_BOXES")),
                          extraBefore)
                    << c.name;
                if (*c.mySource == 0) {
                    EXPECT_EQ(mine.Fields(QStringLiteral("MG02_EXTRA")).Value(), extraBefore)
                        << c.name;
                }
            }
        }
    }
}

// The recordset's own saves are what it has read: it may save the same row
// again, through itself or through a clone that shares its rows.
TEST_F(SharedDatabase, OwnSavesAreNotTakenForAnotherUsers) {
    jet::Recordset mine;
    mine.Open(allColumns, here);
    addOne(mine);
    mine.Update();
    mine.Fields(QStringLiteral("MG02_WEIGHT")).setValue(QStringLiteral("0,7"));
    mine.Fields(QStringLiteral("MG02_NOTE")).setValue(QStringLiteral("another long text"));
    mine.Fields(QStringLiteral("MG02_DATE")).setValue(QStringLiteral("06/03/2024"));
    mine.Update();
    auto clone = mine.Clone();
    addOne(*clone);
    clone->Update();
    addOne(mine);
    mine.Update();
    EXPECT_EQ(quantity(), 13);

    // A row added here is read back as stored, and saves again.
    mine.AddNew();
    mine.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("NEW"));
    mine.Fields(QStringLiteral("MG02_DISPONIBILE")).setValue(true);
    mine.Update();
    mine.Fields(QStringLiteral("MG02_QTA")).setValue(5);
    mine.Update();
    EXPECT_EQ(stored(there, QStringLiteral("select MG02_QTA from MG02_BOXES where MG02_CODE = "
                                           "'NEW'")),
              5);
    mine.Delete();
    EXPECT_EQ(stored(there, QStringLiteral("select count(*) from MG02_BOXES")), 1);
}

// A table without a key finds its row by all the values read.
TEST_F(SharedDatabase, RowsWithoutAKeyAreFoundByTheirValues) {
    jet::Recordset mine;
    mine.Open(QStringLiteral("KEYLESS"), here);
    there.Execute(QStringLiteral("UPDATE KEYLESS SET K_QTA = 2"));
    mine.Fields(QStringLiteral("K_QTA")).setValue(3);
    expectRefusedAsChanged(errorOf([&] { mine.Update(); }), "update");
    mine.CancelUpdate();
    expectRefusedAsChanged(errorOf([&] { mine.Delete(); }), "delete");
    EXPECT_EQ(stored(there, QStringLiteral("select K_QTA from KEYLESS")), 2);
}

} // namespace

TEST_F(SharedDatabase, AWorkstationWaitingToWriteIsSeenUntilItGetsIn) {
    EXPECT_FALSE(here.OthersWaitForTheFile()) << "nobody waits yet";
    here.BeginTrans();
    here.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_QTA = 11"));
    std::optional<jet::Error> failure;
    std::thread waiting([&] {
        failure =
            errorOf([&] { there.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_QTA = 12")); });
    });
    // The other workstation waits as long as this one holds the file, up
    // to its time-out; it says so once it has met the held file.
    const QDeadlineTimer patience(4000);
    while (!here.OthersWaitForTheFile() && !patience.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool seen = here.OthersWaitForTheFile();
    here.CommitTrans();
    waiting.join();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(failure.has_value()) << failure->description().toStdString();
    EXPECT_FALSE(here.OthersWaitForTheFile()) << "the wait is over once it got in";
    EXPECT_FALSE(there.OthersWaitForTheFile()) << "nor does it see its own wait";
    EXPECT_EQ(quantity(), QVariant(12));
}
