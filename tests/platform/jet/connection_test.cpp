// Connections: opening rules, errors, transactions, schema rowsets, the
// busy time-out and compacting.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/filelock.h"
#include "platform/jet/recordset.h"
#include "support/cutshortwrite.h"
#include "support/datafolder.h"
#include "support/earlierversion.h"
#include "support/faultydisk.h"
#include "support/leftsocket.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "qtprinters.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace {

// Runs the action and turns its outcome into a number: the jet::Error's number when it throws one,
// or 0 when it returns normally. Any other exception type passes through uncaught. It also checks
// that every thrown error has a non-empty description, so each test that uses it checks that as
// well. For example, a second insert of the same unique code yields jet::Error::DuplicateKey, and
// a test that expects 0 expects the action not to throw at all.
long errorNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const jet::Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.number();
    }
    return 0;
}

// One table with a column of each declared kind, shared by several tests. K_TEXT is NOT NULL, so
// every insert here supplies it. K_LONG's DEFAULT 7 is what the schema test reads back as
// COLUMN_HASDEFAULT, and TEXT(25) is what it reads as the maximum length.
const QStringList kindsTable = {
    QStringLiteral("CREATE TABLE K (K_ID INTEGER PRIMARY KEY AUTOINCREMENT, K_TEXT TEXT(25) NOT "
                   "NULL, K_MEMO MEMO, K_BYTE BYTE, "
                   "K_SHORT SHORT, K_LONG LONG DEFAULT 7, K_SINGLE SINGLE, K_DOUBLE DOUBLE, "
                   "K_MONEY CURRENCY, K_FLAG YESNO, "
                   "K_WHEN DATETIME)")};

// Opening refuses a path with no file and a file that is not a database, and creates nothing. A
// second Open on an open connection and an Execute on a closed one each raise their own number.
TEST(JetConnection, OpensOnlyExistingDatabases) {
    TestDatabase db(kindsTable);
    const QString missing = db.folder() + QStringLiteral("/missing.mdb");
    EXPECT_EQ(errorNumber([&] { jet::Connection cn(jetConnectionString(missing)); }),
              jet::Error::ProviderError);
    EXPECT_FALSE(QFileInfo::exists(missing)) << "opening must never create a database";

    const QString text = db.folder() + QStringLiteral("/notes.mdb");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and has content but no database in it, so the refusal comes from what the
    // file holds rather than from its absence.
    file.write(QByteArray(4096, 'x'));
    file.close();
    jet::Connection notDb;
    EXPECT_EQ(errorNumber([&] { notDb.Open(jetConnectionString(text)); }),
              jet::Error::ProviderError);
    // A failed Open leaves the connection closed rather than half open.
    EXPECT_EQ(notDb.State(), jet::adStateClosed);

    jet::Connection cn;
    // The string has spaces around '=' and a trailing ';', so parsing must allow both. DataSource
    // then returns the path alone, without those.
    cn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source = ") +
                           db.path() + u';');
    cn.Open();
    EXPECT_EQ(cn.State(), jet::adStateOpen);
    EXPECT_EQ(cn.DataSource(), db.path());
    // The second Open is refused while the connection stays open, which is why Close below still
    // has something to close.
    EXPECT_EQ(errorNumber([&] { cn.Open(); }), jet::Error::ObjectOpen);
    jet::Connection shared = cn; // a second handle on the same database
    cn.Close();
    EXPECT_EQ(cn.State(), jet::adStateClosed);
    EXPECT_EQ(errorNumber([&] { cn.Execute(QStringLiteral("DELETE FROM K")); }),
              jet::Error::ObjectClosed);
    // The same object reopens with the connection string it kept. Execute reports the number of
    // rows written through its out-parameter: 1 for the single insert.
    cn.Open();
    long affected = -1;
    cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('a')"), &affected);
    EXPECT_EQ(affected, 1);
}

// A database path where no file stands is refused naming what stands there,
// and nothing there is opened: a pipe opened for reading would wait for a
// writer without end.
TEST(JetConnection, WhatStandsWhereTheDatabaseShouldBeIsNamed) {
    // A folder, a pipe, a socket, a device and a missing path are each refused with ProviderError.
    // Each description names the kind of thing found and its path.
    TestDatabase db(kindsTable);
    const QString folder = db.folder() + QStringLiteral("/cartella.mdb");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = db.folder() + QStringLiteral("/pipe.mdb");
    // mkfifo makes a named pipe with mode 0644. Because reading it would block, the kind of the
    // path must be checked before anything is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString socket = db.folder() + QStringLiteral("/presa.mdb");
    ASSERT_TRUE(makeSocket(socket));
    const QString missing = db.folder() + QStringLiteral("/manca.mdb");
    const struct {
        const char* name;
        QString path;
        QString said;
    } cases[] = {
        {"a folder", folder,
         QStringLiteral("La cartella %1 non è un file di database.").arg(folder)},
        {"a pipe", pipe, QStringLiteral("La pipe (FIFO) %1 non è un file di database.").arg(pipe)},
        {"a socket", socket, QStringLiteral("Il socket %1 non è un file di database.").arg(socket)},
        {"a device", QStringLiteral("/dev/null"),
         QStringLiteral("Il dispositivo /dev/null non è un file di database.")},
        {"nothing", missing, QStringLiteral("Impossibile trovare il file \"%1\".").arg(missing)},
    };
    // The constructor must throw for every case, so reaching ADD_FAILURE means the path was
    // opened. The description is compared whole, so its exact wording and the quotes around a
    // missing path are part of what is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            jet::Connection cn(jetConnectionString(c.path));
            ADD_FAILURE() << "opened";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.number(), jet::Error::ProviderError);
            EXPECT_EQ(e.description(), c.said);
        }
    }
    // After the refusals the pipe still exists and is still a FIFO, so no refusal removed it or
    // wrote a file in its place.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe is left as it was";
    EXPECT_FALSE(QFileInfo::exists(missing)) << "no database is made in a missing file's place";
}

// A clash on a unique code gives DuplicateKey, a NULL in a NOT NULL column or text over its length
// gives InvalidValue, and a child row with no parent gives ProviderError. Deleting a parent
// deletes its children.
TEST(JetConnection, EnforcesForeignKeysAndConstraints) {
    TestDatabase db(
        {QStringLiteral(
             "CREATE TABLE H (H_ID INTEGER PRIMARY KEY AUTOINCREMENT, H_CODE TEXT(5) UNIQUE)"),
         QStringLiteral("CREATE TABLE D (D_ID INTEGER PRIMARY KEY AUTOINCREMENT, D_H LONG NOT NULL "
                        "REFERENCES H (H_ID) ON DELETE CASCADE)")});
    jet::Connection cn(db.connectionString());
    cn.Execute(QStringLiteral("INSERT INTO H (H_CODE) VALUES ('A')"));
    cn.Execute(QStringLiteral("INSERT INTO D (D_H) VALUES (1)"));
    EXPECT_EQ(
        errorNumber([&] { cn.Execute(QStringLiteral("INSERT INTO H (H_CODE) VALUES ('A')")); }),
        jet::Error::DuplicateKey);
    EXPECT_EQ(errorNumber([&] { cn.Execute(QStringLiteral("INSERT INTO D (D_H) VALUES (NULL)")); }),
              jet::Error::InvalidValue);
    // No H row has id 99, so REFERENCES refuses the row. This only happens if the connection
    // switches foreign keys on, because SQLite leaves them off unless asked.
    EXPECT_EQ(errorNumber([&] { cn.Execute(QStringLiteral("INSERT INTO D (D_H) VALUES (99)")); }),
              jet::Error::ProviderError);
    // Text longer than its TEXT(n) is refused in SQL as well, also in a
    // column added later, and nothing is written.
    const QString tooLong[] = {
        QStringLiteral("INSERT INTO H (H_CODE) VALUES ('ABCDEF')"),
        QStringLiteral("UPDATE H SET H_CODE = H_CODE & 'BCDEF'"),
        QStringLiteral("UPDATE H SET H_NOTE = 'four'"),
    };
    // H_NOTE is added after the table was made, so the TEXT(n) limit must hold for columns added
    // by ALTER TABLE too. Its limit is 3, and 'four' has 4 characters.
    cn.Execute(QStringLiteral("ALTER TABLE [H] ADD COLUMN [H_NOTE] TEXT(3) WITH COMPRESSION NULL"));
    for (const QString& sql : tooLong)
        EXPECT_EQ(errorNumber([&] { cn.Execute(sql); }), jet::Error::InvalidValue)
            << qPrintable(sql);
    // Only the first 'A' is stored, and H_NOTE is still NULL, so the result reads "A|". None of
    // the three refused statements left anything behind.
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT H_CODE || '|' || ifnull(H_NOTE, '') FROM H"))
                  ->Fields(0)
                  .Value(),
              QStringLiteral("A|"));
    // Deleting the only parent row cascades through ON DELETE CASCADE, so D counts 0 afterwards.
    cn.Execute(QStringLiteral("DELETE * FROM H"));
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT count(*) FROM D"))->Fields(0).Value(), 0);
}

// Text columns that compare without case do so for every letter, accented
// ones too, in look-ups, joins, groups and unique keys alike.
TEST(JetConnection, TextWithoutCaseIgnoresTheCaseOfEveryLetter) {
    // BRIMLO_NOCASE folds case for accented letters as well as plain ones, but an accented letter
    // still differs from its plain form. Ordering by it follows character codes.
    TestDatabase db({QStringLiteral("CREATE TABLE P (P_CODE TEXT(15) NOT NULL COLLATE "
                                    "BRIMLO_NOCASE PRIMARY KEY)"),
                     QStringLiteral("CREATE TABLE L (L_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "L_CODE TEXT(15) COLLATE BRIMLO_NOCASE)")});
    jet::Connection cn(db.connectionString());
    cn.Execute(QStringLiteral("INSERT INTO P (P_CODE) VALUES ('CANTÙ'), ('ÉTAPE'), ('Zoo')"));
    cn.Execute(QStringLiteral(
        "INSERT INTO L (L_CODE) VALUES ('cantù'), ('Cantù'), ('étape'), ('zOO'), ('cantu')"));
    const struct {
        const char* name;
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"join", "SELECT count(*) FROM L INNER JOIN P ON L.L_CODE = P.P_CODE", 4},
        {"look-up",
         "SELECT count(*) FROM L WHERE L_CODE = (SELECT P_CODE FROM P WHERE P_CODE "
         "LIKE 'c*')",
         2},
        {"distinct", "SELECT count(*) FROM (SELECT DISTINCT L_CODE FROM L)", 4},
        {"in a list", "SELECT count(*) FROM P WHERE P_CODE IN (SELECT L_CODE FROM L)", 3},
        {"accent is no case", "SELECT count(*) FROM L WHERE L_CODE = 'CANTU'", 1},
        {"ASCII order",
         "SELECT group_concat(P_CODE, ',') FROM (SELECT P_CODE FROM P ORDER BY "
         "P_CODE)",
         QStringLiteral("CANTÙ,Zoo,ÉTAPE")},
    };
    // The expected values, row by row. For the join, 'cantù' and 'Cantù' match CANTÙ, 'étape'
    // matches ÉTAPE and 'zOO' matches Zoo, while 'cantu' matches nothing: 4. For the look-up, LIKE
    // 'c*' picks CANTÙ, which matches two L rows: 2. For distinct, 'cantù' and 'Cantù' fold into
    // one: 4. For the list, all three P codes are found in L: 3. For the accent case, only 'cantu'
    // equals 'CANTU': 1. For the order, É sorts after Z.
    for (const auto& c : cases)
        EXPECT_EQ(cn.Execute(QString::fromUtf8(c.sql))->Fields(0).Value(), c.expected) << c.name;
    // 'étape' equals the stored 'ÉTAPE' under the collation, so the primary key refuses it.
    EXPECT_EQ(errorNumber([&] {
                  cn.Execute(QStringLiteral("INSERT INTO P (P_CODE) VALUES "
                                            "('étape')"));
              }),
              jet::Error::DuplicateKey);
}

// A file keeps the comparison its indexes were built in: the earliest
// version's codes compare under SQLite's own NOCASE (the ASCII letters
// without case), the last version's under its NOCASE, which folded every
// letter, this version's under its own collation, which does the same. Each
// file passes the integrity check, finds its codes in other letters as its
// comparison says, and takes or refuses a new code alike.
TEST(JetConnection, EachVersionsFileIsReadInTheOrderItsIndexesWereBuiltIn) {
    // make rewrites the freshly built file into that version's form; a null make leaves the file
    // as this version built it. foldsEveryLetter says whether letters outside ASCII compare
    // without case in that file.
    const struct {
        const char* version;
        bool (*make)(const QString&, QString*);
        bool foldsEveryLetter;
    } cases[] = {
        {"earliest", EarlierVersion::makeOf, false},
        {"last", EarlierVersion::makeOfLast, true},
        {"this", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TestDatabase db({QStringLiteral("CREATE TABLE P (P_CODE TEXT(15) NOT NULL COLLATE "
                                        "BRIMLO_NOCASE PRIMARY KEY, P_NAME TEXT(20) COLLATE "
                                        "BRIMLO_NOCASE)"),
                         QStringLiteral("INSERT INTO P (P_CODE) VALUES ('Ülm'), ('über'), "
                                        "('CANTÙ'), ('étape'), ('Zoo')")});
        QString error;
        if (c.make) {
            // On failure the helper fills error, and the assert prints it before the case is
            // abandoned.
            ASSERT_TRUE(c.make(db.path(), &error)) << error.toStdString();
        }
        jet::Connection cn(db.connectionString());
        const auto scalar = [&](const char* sql) {
            return cn.Execute(QString::fromUtf8(sql))->Fields(0).Value();
        };
        EXPECT_EQ(scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
        // When every letter folds, all five look-ups find their rows: 5. Under ASCII-only NOCASE,
        // ü/Ü, ù/Ù and é/É still differ, so only 'zoo' finds 'Zoo': 1.
        EXPECT_EQ(scalar("SELECT count(*) FROM P WHERE P_CODE IN ('ülm', 'ÜBER', 'cantù', "
                         "'ÉTAPE', 'zoo')"),
                  c.foldsEveryLetter ? 5 : 1);
        // 'ülm' collides with 'Ülm' only when every letter folds. Under ASCII-only comparison it
        // is a new key, so the insert succeeds and the result is 0. 'ZOO' collides with 'Zoo'
        // under all three comparisons.
        EXPECT_EQ(errorNumber(
                      [&] { cn.Execute(QStringLiteral("INSERT INTO P (P_CODE) VALUES ('ülm')")); }),
                  c.foldsEveryLetter ? long(jet::Error::DuplicateKey) : 0L);
        EXPECT_EQ(errorNumber(
                      [&] { cn.Execute(QStringLiteral("INSERT INTO P (P_CODE) VALUES ('ZOO')")); }),
                  jet::Error::DuplicateKey);
        // The second check, after the inserts, shows the indexes still agree with the comparison
        // the file was read under.
        EXPECT_EQ(scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
    }
}

// BeginTrans returns the new nesting depth. An inner rollback drops only the inner level's writes,
// committing with nothing open is an error, and Close rolls back what is open.
TEST(JetConnection, TransactionsCommitRollBackAndNest) {
    TestDatabase db(kindsTable);
    jet::Connection cn(db.connectionString());
    const auto count = [&] {
        return cn.Execute(QStringLiteral("SELECT count(*) FROM K"))->Fields(0).Value().toInt();
    };
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('a')"));
    cn.RollbackTrans();
    EXPECT_EQ(count(), 0);

    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('a')"));
    // Depth 2 opens inside depth 1. Rolling it back drops 'b' only, and committing depth 1 keeps
    // 'a', so the count is 1.
    EXPECT_EQ(cn.BeginTrans(), 2);
    cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('b')"));
    cn.RollbackTrans();
    cn.CommitTrans();
    EXPECT_EQ(count(), 1);
    // No transaction is open at this point, so CommitTrans must fail. Only that some nonzero
    // number comes back is checked.
    EXPECT_NE(errorNumber([&] { cn.CommitTrans(); }), 0);

    // Closing with an open transaction rolls it back.
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('c')"));
    // Closing with depth 1 open discards 'c', so after the reopen the count is still 1.
    cn.Close();
    cn.Open();
    EXPECT_EQ(count(), 1);
}

TEST(JetConnection, AFullDiskIsSaidAsSuchAndEndsItsTransaction) {
    TestDatabase db({QStringLiteral("CREATE TABLE T (T_ID INTEGER PRIMARY KEY, T_MEMO MEMO)")});
    jet::Connection cn(db.connectionString());
    const auto count = [&] {
        return cn.Execute(QStringLiteral("SELECT count(*) FROM T"))->Fields(0).Value().toInt();
    };
    // max_page_count caps the file at its current page count plus 3. Inserting 3000-character
    // memos soon passes that cap, which SQLite reports as a full database.
    const long pages =
        cn.Execute(QStringLiteral("PRAGMA page_count"))->Fields(0).Value().toLongLong();
    // The file may grow by a few pages only: then the disk is full.
    cn.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 3));
    const QString insert =
        QStringLiteral("INSERT INTO T (T_MEMO) VALUES ('") + QString(3000, u'x') + u'\'' + u')';
    cn.BeginTrans();
    long number = 0;
    // Up to 100 tries; the loop stops at the first error, so number holds exactly that error.
    for (int i = 0; i < 100 && number == 0; ++i)
        number = errorNumber([&] { cn.Execute(insert); });
    EXPECT_EQ(number, jet::Error::DiskFull);
    // SQLite may have rolled the whole transaction back by itself: rolling
    // back still ends it, and the next one is a transaction of its own.
    EXPECT_EQ(errorNumber([&] { cn.RollbackTrans(); }), 0);
    // The rows inserted before the failure were in the same transaction, so none of them remain.
    EXPECT_EQ(count(), 0);
    // A depth of 1 shows nothing was left open by the failed transaction.
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("INSERT INTO T (T_MEMO) VALUES ('a')"));
    cn.RollbackTrans();
    EXPECT_EQ(count(), 0);
    // Committing a transaction the full disk ended says that nothing of it
    // was saved, and the next one is again a transaction of its own.
    cn.BeginTrans();
    number = 0;
    for (int i = 0; i < 100 && number == 0; ++i)
        number = errorNumber([&] { cn.Execute(insert); });
    ASSERT_EQ(number, jet::Error::DiskFull);
    // After the full disk, CommitTrans reports DiskError rather than succeeding, and a count of 0
    // confirms nothing was saved.
    EXPECT_EQ(errorNumber([&] { cn.CommitTrans(); }), jet::Error::DiskError);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("INSERT INTO T (T_MEMO) VALUES ('a')"));
    cn.CommitTrans();
    EXPECT_EQ(count(), 1);
}

// Another sqlite3 handle takes the write lock with BEGIN IMMEDIATE and holds it for about 300 ms.
// The insert must wait out the lock rather than fail, so the busy time-out must exceed that, and
// afterwards both rows are there: a count of 2.
TEST(JetConnection, WaitsForAFileLockedElsewhere) {
    TestDatabase db(kindsTable);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO K (K_TEXT) VALUES ('other')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The thread commits after the sleep. It is joined before sqlite3_close so the handle is not
    // closed while the thread still uses it.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    jet::Connection cn(db.connectionString());
    EXPECT_EQ(
        errorNumber([&] { cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('mine')")); }),
        0);
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT count(*) FROM K"))->Fields(0).Value(), 2);
}

// A file another program keeps locked is in use; calling it damaged would
// send the user to restore a backup over good data.
TEST(JetConnection, AFileLockedElsewhereIsInUseNotDamaged) {
    // BEGIN EXCLUSIVE keeps the file locked to readers too, and it is not committed until after
    // the attempt. Open must therefore give up with FileInUse, with the path in the description.
    TestDatabase db(kindsTable);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO K (K_TEXT) VALUES ('other')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    jet::Connection cn;
    try {
        cn.Open(db.connectionString());
        ADD_FAILURE() << "opened a file locked by another program";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.number(), jet::Error::FileInUse);
        EXPECT_TRUE(e.description().contains(QStringLiteral("in uso")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(db.path())) << e.description().toStdString();
    }
    // Once the other handle has committed and closed, the same Connection object opens, so a
    // failed Open leaves it usable.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    cn.Open(db.connectionString());
    EXPECT_EQ(cn.State(), jet::adStateOpen);
}

// Every open connection holds its file, also against connections of the same
// process; compacting in place waits for the last one to close.
TEST(JetConnection, CompactInPlaceWaitsForEveryConnectionToClose) {
    // companionOf gives the lock file beside the database. It exists while any connection holds
    // the file.
    TestDatabase db(kindsTable);
    const QString companion = jet::FileLock::companionOf(db.path());
    jet::Connection first(db.connectionString());
    jet::Connection second(db.connectionString());
    first.Execute(QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('kept')"));
    EXPECT_TRUE(QFileInfo::exists(companion));
    const QByteArray before = [&] {
        QFile f(db.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // First pass: both connections are open. Second pass: one is open. Each time the in-place
    // compact is refused with FileInUse and the file's bytes are unchanged; then one connection
    // closes.
    for (jet::Connection* closing : {&first, &second}) {
        EXPECT_EQ(errorNumber([&] { jet::CompactDatabase(db.path(), db.path()); }),
                  jet::Error::FileInUse);
        QFile f(db.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "a refused compact writes nothing";
        closing->Close();
    }
    // With both closed the compact succeeds, the companion is gone, and the row written before is
    // still read back.
    EXPECT_EQ(errorNumber([&] { jet::CompactDatabase(db.path(), db.path()); }), 0);
    EXPECT_FALSE(QFileInfo::exists(companion)) << "the last holder removes the lock file";
    jet::Connection after(db.connectionString());
    EXPECT_EQ(after.Execute(QStringLiteral("SELECT K_TEXT FROM K"))->Fields(0).Value(),
              QStringLiteral("kept"));
}

// While a restore or a compact holds the file, an open waits for it to end
// instead of reading a file that is being replaced.
TEST(JetConnection, AnOpenWaitsWhileTheFileIsBeingReplaced) {
    TestDatabase db(kindsTable);
    // The holder returned here keeps the exclusive hold until it is reset. A second request for
    // the same file is refused at once with FileInUse.
    auto replacing = jet::FileLock::exclusive(db.path());
    EXPECT_EQ(errorNumber([&] { jet::FileLock::exclusive(db.path()); }), jet::Error::FileInUse);
    std::atomic<bool> released = false;
    std::thread done([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The flag is set before the hold is released. If the constructor below returned while the
        // file was still held, it would see false.
        released = true;
        replacing.reset();
    });
    jet::Connection cn(db.connectionString());
    EXPECT_TRUE(released) << "it opened while the file was held";
    done.join();
    EXPECT_EQ(cn.State(), jet::adStateOpen);
}

// A file that cannot take a write is found before any save: a read-only one
// and one on a full disk each by its own number, which a compaction onto
// that disk and a lock file in a missing folder give as well. The probe
// leaves the file as it was.
TEST(JetConnection, AFileThatCannotTakeAWriteIsToldByItsCause) {
    TestDatabase db(kindsTable);
    const QString full = db.folder() + QStringLiteral("/pieno");
    const QString readOnly = db.folder() + QStringLiteral("/sola-lettura");
    for (const QString& folder : {full, readOnly}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(db.path(), folder + QStringLiteral("/test.mdb")));
    }
    // The FaultyDisk rules make files under the first folder behave as on a full disk and files
    // under the second as read-only. The trailing '/' limits each rule to what is inside the
    // folder.
    FaultyDisk disk;
    disk.add(full + u'/', FaultyDisk::Full);
    disk.add(readOnly + u'/', FaultyDisk::ReadOnly);
    const struct {
        const char* name;
        QString database;
        long number;
    } cases[] = {
        {"writable", db.path(), 0},
        {"full disk", full + QStringLiteral("/test.mdb"), jet::Error::DiskFull},
        {"read-only", readOnly + QStringLiteral("/test.mdb"), jet::Error::ReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(c.database);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        jet::Connection cn(jetConnectionString(c.database));
        // RequireWritable gives 0, DiskFull or ReadOnly by the case. The bytes read back after
        // Close show the probe wrote nothing.
        EXPECT_EQ(errorNumber([&] { cn.RequireWritable(); }), c.number);
        cn.Close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
    // Compacting into the full folder gives DiskFull, and compacting into a folder that does not
    // exist gives PathNotFound.
    EXPECT_EQ(
        errorNumber([&] { jet::CompactDatabase(db.path(), full + QStringLiteral("/b.mdb")); }),
        jet::Error::DiskFull);
    EXPECT_EQ(errorNumber([&] {
                  jet::CompactDatabase(db.path(), db.folder() + QStringLiteral("/manca/b.mdb"));
              }),
              jet::Error::PathNotFound);
}

TEST(JetConnection, SchemaRowsetsListTablesViewsAndColumns) {
    TestDatabase db({kindsTable.front(),
                     QStringLiteral("CREATE VIEW A_VIEW AS SELECT K_TEXT FROM K"),
                     QStringLiteral("CREATE TABLE B (B_X TEXT)")});
    jet::Connection cn(db.connectionString());
    auto tables = cn.OpenSchema(jet::adSchemaTables);
    // Sorting by type and then by name gives "SYSTEM TABLE", then "TABLE", then "VIEW".
    // sqlite_sequence exists because K declares AUTOINCREMENT.
    tables->setSort(QStringLiteral(" TABLE_TYPE asc, TABLE_NAME asc"));
    QStringList listed;
    for (tables->MoveFirst(); !tables->EOF_(); tables->MoveNext())
        listed << tables->Fields(QStringLiteral("TABLE_TYPE")).Value().toString() + u':' +
                      tables->Fields(QStringLiteral("TABLE_NAME")).Value().toString();
    EXPECT_EQ(listed, QStringList({QStringLiteral("SYSTEM TABLE:sqlite_sequence"),
                                   QStringLiteral("TABLE:B"), QStringLiteral("TABLE:K"),
                                   QStringLiteral("VIEW:A_VIEW")}));

    struct Column {
        const char* name;
        int type;
        QVariant length;
    };
    // MEMO reads as adWChar with length 0, TEXT(25) as adWChar with length 25, and every other
    // kind has a null length.
    const Column expected[] = {
        {"K_ID", jet::adInteger, {}},     {"K_TEXT", jet::adWChar, 25},
        {"K_MEMO", jet::adWChar, 0},      {"K_BYTE", jet::adUnsignedTinyInt, {}},
        {"K_SHORT", jet::adSmallInt, {}}, {"K_LONG", jet::adInteger, {}},
        {"K_SINGLE", jet::adSingle, {}},  {"K_DOUBLE", jet::adDouble, {}},
        {"K_MONEY", jet::adCurrency, {}}, {"K_FLAG", jet::adBoolean, {}},
        {"K_WHEN", jet::adDate, {}},
    };
    // The restrictions are positional; the table name "K" is the third, after two empty ones.
    auto columns =
        cn.OpenSchema(jet::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("K")});
    ASSERT_EQ(columns->RecordCount(), long(std::size(expected)));
    for (const Column& c : expected) {
        // The filter narrows the rowset to one column's row, and RecordCount counts only rows that
        // pass it.
        columns->setFilter(QStringLiteral("COLUMN_NAME = '") + QLatin1String(c.name) + u'\'');
        ASSERT_EQ(columns->RecordCount(), 1) << c.name;
        EXPECT_EQ(columns->Fields(QStringLiteral("DATA_TYPE")).Value().toInt(), c.type) << c.name;
        EXPECT_EQ(columns->Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value(), c.length)
            << c.name;
    }
    columns->setFilter(QStringLiteral("COLUMN_NAME = 'K_TEXT'"));
    EXPECT_FALSE(columns->Fields(QStringLiteral("IS_NULLABLE")).Value().toBool());
    columns->setFilter(QStringLiteral("COLUMN_NAME = 'K_LONG'"));
    EXPECT_TRUE(columns->Fields(QStringLiteral("COLUMN_HASDEFAULT")).Value().toBool());
}

// Bracketed names are accepted. FLOAT reads as adDouble, and TEXT(50) WITH COMPRESSION gives
// DefinedSize 50. The existing row reads NULL in the new column, and adding a column that already
// exists fails with CommandError.
TEST(JetConnection, AddsAMissingColumnOnceAsTheUpgradeDoes) {
    TestDatabase db(
        {QStringLiteral("CREATE TABLE PC02_CONTAINERS (PC02_ID INTEGER PRIMARY KEY AUTOINCREMENT)"),
         QStringLiteral("INSERT INTO PC02_CONTAINERS DEFAULT VALUES")});
    jet::Connection cn(db.connectionString());
    const auto exists = [&](const QString& column) {
        auto schema = cn.OpenSchema(jet::adSchemaColumns);
        schema->setFilter(QStringLiteral("TABLE_NAME = 'PC02_CONTAINERS' AND COLUMN_NAME = '") +
                          column + u'\'');
        // BOF and EOF both true means the filtered rowset is empty.
        const bool found = !(schema->BOF() && schema->EOF_());
        schema->setFilter(QString());
        return found;
    };
    EXPECT_FALSE(exists(QStringLiteral("PC02_PESOUTILIZZATO")));
    cn.Execute(QStringLiteral(
        "ALTER TABLE [PC02_CONTAINERS] ADD COLUMN [PC02_PESOUTILIZZATO] FLOAT NULL"));
    cn.Execute(QStringLiteral(
        "ALTER TABLE [PC02_CONTAINERS] ADD COLUMN [PC02_NOTE] TEXT(50) WITH COMPRESSION NULL"));
    EXPECT_TRUE(exists(QStringLiteral("PC02_PESOUTILIZZATO")));
    auto rs = cn.Execute(QStringLiteral("select * from [PC02_CONTAINERS]"));
    EXPECT_EQ(rs->Fields(QStringLiteral("PC02_PESOUTILIZZATO")).Type(), jet::adDouble);
    EXPECT_TRUE(rs->Fields(QStringLiteral("PC02_PESOUTILIZZATO")).Value().isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("PC02_NOTE")).DefinedSize(), 50);
    // A second attempt fails and changes nothing.
    EXPECT_EQ(errorNumber([&] {
                  cn.Execute(QStringLiteral(
                      "ALTER TABLE [PC02_CONTAINERS] ADD COLUMN [PC02_PESOUTILIZZATO] FLOAT NULL"));
              }),
              jet::Error::CommandError);
}

// A column added through one connection shows up in the other connection's schema rowset and in
// its next query, typed as adDouble.
TEST(JetConnection, SeesAColumnAddedThroughAnotherConnectionToTheSameFile) {
    TestDatabase db({QStringLiteral(
        "CREATE TABLE PC02_CONTAINERS (PC02_ID INTEGER PRIMARY KEY AUTOINCREMENT)")});
    jet::Connection local(db.connectionString());
    jet::Connection shared(db.connectionString());
    const auto columnsOf = [](jet::Connection& cn) {
        auto schema = cn.OpenSchema(jet::adSchemaColumns);
        schema->setFilter(QStringLiteral("TABLE_NAME = 'PC02_CONTAINERS'"));
        return schema->RecordCount();
    };
    ASSERT_EQ(columnsOf(local), 1);
    shared.Execute(
        QStringLiteral("ALTER TABLE [PC02_CONTAINERS] ADD COLUMN [PC02_METRICUBI] FLOAT NULL"));
    EXPECT_EQ(columnsOf(local), 2);
    auto rs = local.Execute(QStringLiteral("select * from [PC02_CONTAINERS]"));
    EXPECT_EQ(rs->Fields(QStringLiteral("PC02_METRICUBI")).Type(), jet::adDouble);
}

// Deleting 199 of 200 rows with 500-character memos leaves free pages, so the in-place compact
// must make the file smaller while keeping row 'r0'.
TEST(JetConnection, CompactsInPlaceAndKeepsTheOldFileOnFailure) {
    TestDatabase db(kindsTable);
    {
        jet::Connection cn(db.connectionString());
        for (int i = 0; i < 200; ++i)
            cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT, K_MEMO) VALUES ('r%1', '%2')")
                           .arg(i)
                           .arg(QString(500, u'x')));
        cn.Execute(QStringLiteral("DELETE FROM K WHERE K_ID > 1"));
    }
    const qint64 before = QFileInfo(db.path()).size();
    jet::CompactDatabase(db.path(), db.path());
    EXPECT_LT(QFileInfo(db.path()).size(), before);
    jet::Connection cn(db.connectionString());
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT K_TEXT FROM K"))->Fields(0).Value(),
              QStringLiteral("r0"));
    cn.Close();

    // A source that is not a database: the target stays as it was.
    const QString broken = db.folder() + QStringLiteral("/broken.mdb");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just text that is long enough to look like a header.......");
    file.close();
    QFile target(db.path());
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    const QByteArray original = target.readAll();
    target.close();
    // A source that is not a database fails with ProviderError, and the target's bytes stay as
    // they were.
    EXPECT_EQ(errorNumber([&] { jet::CompactDatabase(broken, db.path()); }),
              jet::Error::ProviderError);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), original);
    // Only the database and broken.mdb remain. Hidden files are counted too, so a leftover
    // temporary or journal file would raise the count.
    EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file is left";
}

// A write into a file that was cut short leaves its journal beside it, which
// SQLite would play back into whatever file next bears that name: a file
// compacted into that name is read as the source wrote it, not mixed with
// pages of the file it replaced.
TEST(JetConnection, ACompactedCopyIsNotMixedWithTheFileItReplaced) {
    // The target is a copy of the source rewritten with 'vecchia' rows holding 700-character
    // memos. A cut-short write then leaves its journal beside it.
    TestDatabase source(kindsTable);
    const QString target = source.folder() + QStringLiteral("/copia.mdb");
    {
        jet::Connection cn(source.connectionString());
        for (int i = 0; i < 100; ++i)
            cn.Execute(QStringLiteral("INSERT INTO K (K_TEXT, K_MEMO) VALUES ('nuova', '%1')")
                           .arg(QString(500, u'n')));
        cn.Close();
        ASSERT_TRUE(QFile::copy(source.path(), target));
        cn.Open(jetConnectionString(target));
        cn.Execute(QStringLiteral("UPDATE K SET K_TEXT = 'vecchia', K_MEMO = '%1'")
                       .arg(QString(700, u'v')));
    }
    QString error;
    ASSERT_TRUE(CutShortWrite::leave(target, "UPDATE K SET K_MEMO = K_MEMO || 'x'", &error))
        << error.toStdString();

    // The compact must keep that journal out of the new file, or SQLite would play it back over
    // the source's pages.
    jet::CompactDatabase(source.path(), target);
    jet::Connection cn(jetConnectionString(target));
    EXPECT_EQ(cn.Execute(QStringLiteral("PRAGMA integrity_check"))->Fields(0).Value(),
              QStringLiteral("ok"));
    // DISTINCT collapses the 100 identical rows into one, so any page from the old file, or a memo
    // with 'x' appended, would show up as a second entry or a different length.
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT group_concat(K_TEXT || ':' || "
                                        "length(K_MEMO)) FROM (SELECT DISTINCT K_TEXT, "
                                        "K_MEMO FROM K)"))
                  ->Fields(0)
                  .Value(),
              QStringLiteral("nuova:500"));
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT count(*) FROM K"))->Fields(0).Value(), 100);
}

} // namespace
