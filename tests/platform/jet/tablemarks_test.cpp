// The mark of a table's rows: kept across writes to other tables, through any
// connection of the program, and lost by every write that may have changed
// the table (its own writes, a trigger or a cascade of another table, a
// rollback, a change of the schema, any commit of another program).
#include "platform/jet/connection.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "support/faultydisk.h"
#include "support/patience.h"
#include "testdatabase.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

const QStringList tables = {
    QStringLiteral("CREATE TABLE H (H_ID INTEGER PRIMARY KEY, H_NAME TEXT(10))"),
    QStringLiteral("CREATE TABLE P (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, P_CODE TEXT(10) "
                   "UNIQUE COLLATE BRIMLO_NOCASE, P_QTA LONG DEFAULT 1, "
                   "P_HEAD LONG REFERENCES H (H_ID) ON DELETE CASCADE)"),
    QStringLiteral("CREATE TABLE Q (Q_ID INTEGER PRIMARY KEY, Q_NAME TEXT(10))"),
    QStringLiteral("CREATE TABLE L (L_ID INTEGER PRIMARY KEY, L_TEXT TEXT(50))"),
    QStringLiteral("CREATE TABLE W (W_CODE TEXT(10) PRIMARY KEY, W_QTA LONG) WITHOUT ROWID"),
    // A rename of Q renames the pallet of the same number.
    QStringLiteral("CREATE TRIGGER Q_NAMES_P AFTER UPDATE ON Q BEGIN UPDATE P SET P_CODE = "
                   "NEW.Q_NAME WHERE P_ID = NEW.Q_ID; END"),
    // A new quantity is logged; a pallet moved to another head counts one
    // more on each pallet already there.
    QStringLiteral("CREATE TRIGGER P_LOGS AFTER UPDATE OF P_QTA ON P BEGIN INSERT INTO L "
                   "(L_TEXT) VALUES (NEW.P_CODE); END"),
    QStringLiteral("CREATE TRIGGER P_MOVES AFTER UPDATE OF P_HEAD ON P BEGIN UPDATE P SET P_QTA = "
                   "P_QTA + 1 WHERE P_ID <> NEW.P_ID AND P_HEAD = NEW.P_HEAD; END"),
    QStringLiteral("INSERT INTO H VALUES (1, 'uno'), (2, 'due')"),
    QStringLiteral("INSERT INTO P (P_CODE, P_QTA, P_HEAD) VALUES ('A', 1, 1), ('B', 2, 2), "
                   "('C', 3, 2)"),
    QStringLiteral("INSERT INTO Q VALUES (1, 'q1'), (2, 'q2')"),
    QStringLiteral("INSERT INTO L VALUES (1, 'x')"),
    QStringLiteral("INSERT INTO W VALUES ('w', 1)"),
};

struct Sides {
    const TestDatabase& db;
    jet::Connection& same;        // the connection the rows are read through
    jet::Connection& other;       // another connection of the program to the file
    jet::Recordset* rs = nullptr; // the rows, when read through a recordset
};

void run(jet::Connection& cn, const char* sql) {
    cn.Execute(QString::fromLatin1(sql));
}

TEST(JetTableMarks, AreKeptAcrossWritesToOtherTablesAndLostByAnyWriteToTheirOwn) {
    const struct {
        const char* name;
        std::function<void(Sides&)> change;
        bool kept;
    } cases[] = {
        {"a read", [](Sides& s) { run(s.same, "SELECT * FROM P"); }, true},
        {"an update of another table, same connection",
         [](Sides& s) { run(s.same, "UPDATE L SET L_TEXT = 'y'"); }, true},
        {"an insert into another table, other connection",
         [](Sides& s) { run(s.other, "INSERT INTO L (L_TEXT) VALUES ('z')"); }, true},
        {"a transaction of the other connection on another table",
         [](Sides& s) {
             s.other.BeginTrans();
             run(s.other, "UPDATE H SET H_NAME = 'tre' WHERE H_ID = 2");
             run(s.other, "INSERT INTO L (L_TEXT) VALUES ('z')");
             s.other.CommitTrans();
         },
         true},
        {"a rolled back write to another table, other connection",
         [](Sides& s) {
             s.other.BeginTrans();
             run(s.other, "UPDATE L SET L_TEXT = 'y'");
             s.other.RollbackTrans();
         },
         true},
        {"a transaction that writes nothing",
         [](Sides& s) {
             s.other.BeginTrans();
             s.other.CommitTrans();
         },
         true},
        {"an insert the table refuses",
         [](Sides& s) { EXPECT_ANY_THROW(run(s.same, "INSERT INTO P (P_CODE) VALUES ('a')")); },
         true},
        {"an update of the table, same connection",
         [](Sides& s) { run(s.same, "UPDATE P SET P_QTA = 5 WHERE P_CODE = 'B'"); }, false},
        {"an update of the table, other connection",
         [](Sides& s) { run(s.other, "UPDATE P SET P_QTA = 5 WHERE P_CODE = 'B'"); }, false},
        {"a delete of every row, same connection", [](Sides& s) { run(s.same, "DELETE FROM P"); },
         false},
        {"a delete of every row, other connection", [](Sides& s) { run(s.other, "DELETE FROM P"); },
         false},
        {"a trigger of another table",
         [](Sides& s) { run(s.other, "UPDATE Q SET Q_NAME = 'AA' WHERE Q_ID = 1"); }, false},
        {"a cascade from another table",
         [](Sides& s) { run(s.same, "DELETE FROM H WHERE H_ID = 2"); }, false},
        // A rollback that undid writes loses every mark of its connection.
        {"a rolled back write to another table, same connection",
         [](Sides& s) {
             s.same.BeginTrans();
             run(s.same, "UPDATE L SET L_TEXT = 'y'");
             s.same.RollbackTrans();
         },
         false},
        {"a rolled back write to the table, other connection",
         [](Sides& s) {
             s.other.BeginTrans();
             run(s.other, "UPDATE P SET P_QTA = 5 WHERE P_CODE = 'B'");
             s.other.RollbackTrans();
         },
         false},
        {"a column added to another table",
         [](Sides& s) { run(s.other, "ALTER TABLE L ADD COLUMN L_MORE LONG"); }, false},
        {"another program's write to the table",
         [](Sides& s) { s.db.byAnotherProgram("UPDATE P SET P_QTA = 7 WHERE P_CODE = 'A'"); },
         false},
        {"another program's write to another table",
         [](Sides& s) { s.db.byAnotherProgram("UPDATE L SET L_TEXT = 'y'"); }, false},
        // The program's own commits just before account for one step of the
        // file's change counter each, not for another program's after them.
        {"a write to another table, then another program's",
         [](Sides& s) {
             run(s.same, "UPDATE L SET L_TEXT = 'y'");
             s.db.byAnotherProgram("UPDATE L SET L_TEXT = 'z'");
         },
         false},
        // Rows written with the values they held change no page, and their
        // commit leaves the counter where it was.
        {"a write of the same values to another table",
         [](Sides& s) { run(s.same, "UPDATE L SET L_TEXT = 'x'"); }, true},
        {"a write of the same values to another table, then another program's write",
         [](Sides& s) {
             run(s.same, "UPDATE L SET L_TEXT = 'x'");
             s.db.byAnotherProgram("DELETE FROM P WHERE P_CODE = 'C'");
         },
         false},
        {"a write of the same values through the other connection, then another program's write",
         [](Sides& s) {
             run(s.other, "UPDATE H SET H_NAME = 'uno' WHERE H_ID = 1");
             s.db.byAnotherProgram("DELETE FROM P WHERE P_CODE = 'C'");
         },
         false},
        {"a transaction that writes nothing, then another program's write",
         [](Sides& s) {
             s.other.BeginTrans();
             s.other.CommitTrans();
             s.db.byAnotherProgram("UPDATE L SET L_TEXT = 'z'");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables);
        jet::Connection same(db.connectionString());
        jet::Connection other(db.connectionString());
        Sides sides{db, same, other};
        jet::ConnectionCore& core = *same.core();
        const jet::ChangeMark mark = core.changeMark(QStringLiteral("P"));
        c.change(sides);
        EXPECT_EQ(core.unchangedSince(mark), c.kept);
        EXPECT_TRUE(core.unchangedSince(core.changeMark(QStringLiteral("P"))))
            << "a mark taken now holds";
    }
}

TEST(JetTableMarks, FollowTheOwnWriteOfOneRowAlone) {
    const struct {
        const char* name;
        const char* write;
        bool transaction; // written in a transaction that is rolled back
        bool kept;
    } cases[] = {
        {"one row", "UPDATE P SET P_CODE = 'Z' WHERE P_CODE = 'A'", false, true},
        {"one row, and a row of another table by its trigger",
         "UPDATE P SET P_QTA = 9 WHERE P_CODE = 'A'", false, true},
        {"one row, and others of the table by its trigger",
         "UPDATE P SET P_HEAD = 2 WHERE P_CODE = 'A'", false, false},
        {"two rows", "UPDATE P SET P_CODE = P_CODE || 'x' WHERE P_CODE IN ('A', 'B')", false,
         false},
        {"one row, rolled back", "UPDATE P SET P_CODE = 'Z' WHERE P_CODE = 'A'", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables);
        jet::Connection same(db.connectionString());
        jet::ConnectionCore& core = *same.core();
        jet::ChangeMark mark = core.changeMark(QStringLiteral("P"));
        if (c.transaction)
            same.BeginTrans();
        const quint64 before = core.writesTo(mark);
        run(same, c.write);
        core.noteOwnWrite(mark, before);
        if (c.transaction)
            same.RollbackTrans();
        EXPECT_EQ(core.unchangedSince(mark), c.kept);
    }
}

TEST(JetTableMarks, AreLostWhileAnotherConnectionHasUnsavedWritesToTheTable) {
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "rolled back");
        TestDatabase db(tables);
        jet::Connection same(db.connectionString());
        jet::Connection other(db.connectionString());
        jet::ConnectionCore& core = *same.core();
        other.BeginTrans();
        run(other, "UPDATE P SET P_QTA = 9 WHERE P_CODE = 'A'");
        // This connection reads the rows as they were before that write.
        const jet::ChangeMark mark = core.changeMark(QStringLiteral("P"));
        if (save)
            other.CommitTrans();
        else
            other.RollbackTrans();
        EXPECT_FALSE(core.unchangedSince(mark));
        EXPECT_TRUE(core.unchangedSince(core.changeMark(QStringLiteral("Q"))))
            << "other tables keep theirs";
    }
}

// SQLite empties a table without triggers or foreign keys (L) at once,
// telling the update hook of none of its rows.
TEST(JetTableMarks, AreLostByADeleteOfEveryRow) {
    const struct {
        const char* name;
        std::function<void(Sides&)> change;
    } cases[] = {
        {"same connection",
         [](Sides& s) {
             run(s.same, "DELETE FROM L");
         }},
        {"other connection",
         [](Sides& s) {
             run(s.other, "DELETE FROM L");
         }},
        {"in a transaction with a write to another table",
         [](Sides& s) {
             s.other.BeginTrans();
             run(s.other, "UPDATE H SET H_NAME = 'tre' WHERE H_ID = 2");
             run(s.other, "DELETE FROM L");
             s.other.CommitTrans();
         }},
        {"in a transaction still open",
         [](Sides& s) {
             s.same.BeginTrans();
             run(s.same, "DELETE FROM L");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables);
        jet::Connection same(db.connectionString());
        jet::Connection other(db.connectionString());
        Sides sides{db, same, other};
        jet::ConnectionCore& core = *same.core();
        const jet::ChangeMark mark = core.changeMark(QStringLiteral("L"));
        c.change(sides);
        EXPECT_FALSE(core.unchangedSince(mark));
    }
}

TEST(JetTableMarks, NeverHoldForATableWhoseRowsSQLiteDoesNotTellOf) {
    TestDatabase db(tables);
    jet::Connection same(db.connectionString());
    jet::ConnectionCore& core = *same.core();
    EXPECT_FALSE(core.unchangedSince(core.changeMark(QStringLiteral("W"))));
}

// "CODE:QTA" of every visible row, in order.
QString shown(jet::Recordset& rs) {
    QStringList rows;
    for (long r = 0; r < rs.RecordCount(); ++r)
        rows << rs.valueAt(r, 1).toString() + u':' + rs.valueAt(r, 2).toString();
    return rows.join(u',');
}

// A connection's writes on another thread (the optimisation commits the work
// database on a thread of its own) are told to the file's one record: they
// lose the marks of the tables they wrote and keep the others', whichever
// thread opened the connection.
TEST(JetTableMarks, FollowWritesMadeOnAnotherThread) {
    for (const bool openedThere : {false, true}) {
        SCOPED_TRACE(openedThere ? "opened on that thread" : "opened here");
        TestDatabase db(tables);
        jet::Connection same(db.connectionString());
        jet::ConnectionCore& core = *same.core();
        const jet::ChangeMark p = core.changeMark(QStringLiteral("P"));
        const jet::ChangeMark q = core.changeMark(QStringLiteral("Q"));
        std::unique_ptr<jet::Connection> other;
        if (!openedThere)
            other = std::make_unique<jet::Connection>(db.connectionString());
        std::thread([&] {
            if (openedThere)
                other = std::make_unique<jet::Connection>(db.connectionString());
            other->BeginTrans();
            run(*other, "UPDATE P SET P_QTA = 8 WHERE P_CODE = 'C'");
            other->CommitTrans();
            other.reset();
        }).join();
        EXPECT_FALSE(core.unchangedSince(p));
        EXPECT_TRUE(core.unchangedSince(q));
    }
}

// Runs `step` again while the file is in use. Eight test programs side by
// side on a loaded machine can hold one side back past the layer's own wait
// for the other; only a file still in use after the test's patience, or any
// other failure, is passed on.
void againWhileInUse(const std::function<void()>& step) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            step();
            return;
        } catch (const jet::Error& e) {
            if (e.number() != jet::Error::FileInUse || waited.elapsed() > kPatienceMs)
                throw;
        }
    }
}

// The text of the failure being handled (only inside a catch block).
QString failureText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown failure");
    }
}

// While another thread writes the pallets through its own connection, the
// rows read again meanwhile are never taken for the table's at the end: the
// last read shows every write. A failure of either side fails the test; it
// never escapes the writer's thread, nor leaves that thread running.
TEST(JetTableMarks, RowsReadAgainWhileAnotherThreadWritesEndAsTheTable) {
    TestDatabase db(tables);
    jet::Connection same(db.connectionString());
    jet::Connection other(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [P]"), same);
    constexpr int rounds = 200;
    QString writerFailure;
    std::thread writer([&] {
        try {
            for (int i = 1; i <= rounds; ++i) {
                const QString quantity = QString::number(i);
                againWhileInUse([&] {
                    other.Execute(QStringLiteral("UPDATE P SET P_QTA = ") + quantity +
                                  QStringLiteral(" WHERE P_CODE = '") + QChar(u'A' + i % 3) +
                                  QStringLiteral("'"));
                });
                againWhileInUse([&] {
                    other.Execute(QStringLiteral("UPDATE L SET L_TEXT = '") + quantity +
                                  QStringLiteral("'"));
                });
            }
        } catch (...) {
            writerFailure = failureText();
        }
    });
    QString readerFailure;
    try {
        for (int i = 0; i < rounds; ++i)
            againWhileInUse([&] { rs.Resync(); });
    } catch (...) {
        readerFailure = failureText();
    }
    writer.join();
    ASSERT_EQ(writerFailure, QString());
    ASSERT_EQ(readerFailure, QString());
    rs.Resync();
    // The last round of each code: 198 for A, 199 for B, 200 for C.
    EXPECT_EQ(shown(rs), QStringLiteral("A:198,B:199,C:200"));
}

// Through the recordset: the pallets read again show what the table holds
// after each kind of write that the mark cannot follow.
TEST(JetTableMarks, AWholeTableReadAgainShowsWhatEveryPathWrote) {
    const struct {
        const char* name;
        std::function<void(Sides&)> change;
        const char* expected;
    } cases[] = {
        {"a trigger of another table",
         [](Sides& s) { run(s.other, "UPDATE Q SET Q_NAME = 'BB' WHERE Q_ID = 2"); },
         "A:1,BB:2,C:3"},
        {"a cascade from another table",
         [](Sides& s) { run(s.other, "DELETE FROM H WHERE H_ID = 2"); }, "A:1"},
        {"a delete of every row", [](Sides& s) { run(s.same, "DELETE FROM P"); }, ""},
        {"another program",
         [](Sides& s) {
             s.db.byAnotherProgram("UPDATE P SET P_QTA = 7 WHERE P_CODE = 'C'; "
                                   "DELETE FROM P WHERE P_CODE = 'A'");
         },
         "B:2,C:7"},
        {"the other connection, in a transaction the rows were read again during",
         [](Sides& s) {
             s.other.BeginTrans();
             run(s.other, "UPDATE P SET P_CODE = 'BB' WHERE P_CODE = 'B'");
             s.rs->Resync();
             EXPECT_EQ(shown(*s.rs), QStringLiteral("A:1,B:2,C:3")) << "unsaved yet";
             s.other.CommitTrans();
         },
         "A:1,BB:2,C:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables);
        jet::Connection same(db.connectionString());
        jet::Connection other(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [P]"), same);
        Sides sides{db, same, other, &rs};
        // Writes to other tables first: the rows stay known to match.
        run(other, "UPDATE L SET L_TEXT = 'y'");
        rs.Resync();
        c.change(sides);
        rs.Resync();
        EXPECT_EQ(shown(rs), QString::fromLatin1(c.expected));
    }
}

// Rows written in a transaction and read again through the same connection
// before it ends are the table's only if it commits: every way a
// transaction, or a level or a statement of it, is undone (the caller's
// rollback, a level's, a statement refused half way, a commit the file
// refuses and the rollback that follows it, SQLite's own rollback on a full
// disk) leaves the rows to be read again, and they then show what the table
// holds.
TEST(JetTableMarks, RowsWrittenThenUndoneAreNeverKept) {
    // Opened before the files, whose writes it then checks.
    FaultyDisk disk;
    // Writes through the recordset and a statement, then reads them again.
    const auto write = [](Sides& s) {
        s.rs->AddNew();
        s.rs->Fields(QStringLiteral("P_CODE")).setValue(QStringLiteral("N"));
        s.rs->Update();
        run(s.same, "UPDATE P SET P_QTA = 20 WHERE P_CODE = 'B'");
        s.rs->Resync();
        EXPECT_EQ(shown(*s.rs), QStringLiteral("A:1,B:20,C:3,N:1")) << "read in the transaction";
    };
    const struct {
        const char* name;
        std::function<void(Sides&)> change;
        const char* expected;
    } cases[] = {
        {"the caller's rollback",
         [&](Sides& s) {
             s.same.BeginTrans();
             write(s);
             s.same.RollbackTrans();
         },
         "A:1,B:2,C:3"},
        {"a level rolled back, the transaction committed",
         [&](Sides& s) {
             s.same.BeginTrans();
             s.same.BeginTrans();
             write(s);
             s.same.RollbackTrans();
             s.same.CommitTrans();
         },
         "A:1,B:2,C:3"},
        {"a statement refused half way, the transaction committed",
         [&](Sides& s) {
             s.same.BeginTrans();
             write(s);
             EXPECT_ANY_THROW(run(s.same, "UPDATE P SET P_QTA = 9, P_CODE = CASE WHEN P_CODE = "
                                          "'C' THEN 'troppo lungo' ELSE P_CODE END"));
             s.rs->Resync();
             s.same.CommitTrans();
         },
         "A:1,B:20,C:3,N:1"},
        {"a commit a full disk refuses",
         [&](Sides& s) {
             const QString folder = s.db.folder() + u'/';
             s.same.BeginTrans();
             write(s);
             disk.add(folder, FaultyDisk::Full);
             EXPECT_ANY_THROW(s.same.CommitTrans());
             disk.makeRoom(folder);
             s.same.RollbackTrans();
         },
         "A:1,B:2,C:3"},
        {"a commit another workstation's read keeps out",
         [&](Sides& s) {
             s.same.BeginTrans();
             write(s);
             sqlite3* reader = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(s.db.path()).constData(), &reader),
                       SQLITE_OK);
             jet::SqlFunctions::registerAll(reader);
             ASSERT_EQ(
                 sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM P;", nullptr, nullptr, nullptr),
                 SQLITE_OK);
             EXPECT_ANY_THROW(s.same.CommitTrans());
             sqlite3_close(reader);
             s.same.RollbackTrans();
         },
         "A:1,B:2,C:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables);
        jet::Connection same(db.connectionString());
        jet::Connection other(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [P]"), same);
        Sides sides{db, same, other, &rs};
        c.change(sides);
        rs.Resync();
        EXPECT_EQ(shown(rs), QString::fromLatin1(c.expected));
    }
}

} // namespace
