// Backup and restore of the local and the default database, with a failure
// injected at every step.
#include "backupfixture.h"
#include "otherprograms.h"
#include "platform/jet/filelock.h"
#include "services/errorreport.h"
#include "services/leftovers.h"
#include "support/cutshortwrite.h"
#include "support/earlierversion.h"
#include "support/exclusivehold.h"
#include "support/faultydisk.h"

#include <QDate>
#include <QFileInfo>

#include <functional>
#include <map>
#include <optional>

#include <sqlite3.h>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The database layer's own words, which a planner must never read.
bool speaksTheLayersEnglish(const QString& text) {
    for (const char* word : {"Cannot", "database file", "disk is full", "in use by", "lock file"})
        if (text.contains(QString::fromLatin1(word)))
            return true;
    return false;
}

// A backup only reads the database: it compacts it beside the connections,
// which stay open, and the window keeps its recordsets as they are.
TEST_F(Backup, BackupWritesACompactedCopyBesideTheOpenConnectionsAndTellsSo) {
    const std::shared_ptr<jet::ConnectionCore> locale = bMain::cnLocale->core();
    const std::shared_ptr<jet::ConnectionCore> dati = bMain::cnDati->core();
    bool openWhileCompacting = false;
    FileSteps::setProbe([&](const QString& step) {
        if (step == QLatin1String("compact database"))
            openWhileCompacting = allOpen();
    });
    backUp(backupFile);
    FileSteps::setProbe({});
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Backup database locale"));
    EXPECT_EQ(host.requests[0].filter,
              QStringLiteral("File backup dati completo (*.bkopt)|*.bkopt"));
    EXPECT_EQ(host.requests[0].fileName,
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                  QStringLiteral(".bkopt"));
    EXPECT_EQ(column(backupFile, QStringLiteral("select MG02_CODE from MG02_BOXES")),
              QStringList{QStringLiteral("PRIMA")});
    EXPECT_TRUE(openWhileCompacting);
    EXPECT_EQ(bMain::cnLocale->core(), locale) << "never closed and opened again";
    EXPECT_EQ(bMain::cnDati->core(), dati);
    EXPECT_EQ(host.reopenedRecordsets, 0);
    EXPECT_EQ(host.rowsReadAhead, 0);
    EXPECT_EQ(host.containersShown, 1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Backup eseguito con successo"));
    EXPECT_EQ(dialogs.shown[0].mainIcon, 3);
}

TEST_F(Backup, CancelClosesNothingAndShowsNothing) {
    host.answers = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const QStringList steps = recordSteps([&] {
        f.BakupDatabase();
        f.BakupDatabaseCondiviso();
        f.RestoreDatabase();
        f.RestoreDatabaseCondiviso();
    });
    EXPECT_TRUE(steps.isEmpty()) << "no connection closed, no file touched";
    EXPECT_EQ(host.requests.size(), 4);
    EXPECT_FALSE(host.requests[2].fileName.has_value()) << "a restore sets no file name";
    EXPECT_TRUE(allOpen());
    EXPECT_EQ(host.reopenedRecordsets, 0);
    EXPECT_EQ(host.containersShown, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Backup, BackupThatCannotBeWrittenSaysSoAndKeepsAnOldBackup) {
    backUp(backupFile);
    exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('NUOVO')");
    const QStringList steps = recordSteps([&] { backUp(folder.file(QStringLiteral("b.bkopt"))); });
    ASSERT_GE(steps.size(), 2);
    for (const QString& step : steps) {
        dialogs.shown.clear();
        failAt(step);
        backUp(backupFile);
        FileSteps::setProbe({});
        EXPECT_EQ(column(backupFile, QStringLiteral("select MG02_CODE from MG02_BOXES")),
                  QStringList{QStringLiteral("PRIMA")})
            << step.toStdString();
        EXPECT_TRUE(allOpen()) << step.toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1) << step.toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Backup non eseguito"));
        EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
    }
    dialogs.shown.clear();
    backUp(folder.file(QStringLiteral("cartella/che/manca.bkopt")));
    EXPECT_TRUE(allOpen());
    EXPECT_EQ(host.containersShown, int(steps.size()) + 3) << "after every confirmed backup";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Backup non eseguito"));
}

// Written over one of the program's own databases, a backup would replace
// live data: the attached shared file holds every workstation's.
TEST_F(Backup, ABackupIsNeverWrittenOverTheProgramsOwnDatabases) {
    const QString shared = attachSharedCopy();
    exec(bMain::cnDati, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('CONDIVISO')");
    const struct {
        const char* name;
        QString target;
        const char* role;
    } cases[] = {
        {"the local data file", bMain::sDbLocale, "il database dei dati locale"},
        {"the attached shared file", shared, "il database condiviso collegato"},
        {"the work database", bMain::sDbTemp, "il database di lavoro"},
    };
    for (const auto& c : cases) {
        for (const bool local : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (local ? " local backup" : " shared backup"));
            const QByteArray before = bytesOf(c.target);
            dialogs.shown.clear();
            host.answers = {c.target};
            local ? f.BakupDatabase() : f.BakupDatabaseCondiviso();
            EXPECT_EQ(bytesOf(c.target), before);
            EXPECT_TRUE(allOpen());
            EXPECT_EQ(host.reopenedRecordsets, 0) << "no connection was closed";
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Backup non eseguito"));
            EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
            EXPECT_TRUE(dialogs.shown[0].content.contains(c.target) &&
                        dialogs.shown[0].content.contains(QString::fromUtf8(c.role)))
                << dialogs.shown[0].content.toStdString();
        }
    }
}

// Every file of `folder` (hidden ones too), by name, with its bytes.
std::map<QString, QByteArray> filesIn(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = bytesOf(QDir(folder).filePath(name));
    return files;
}

// Another workstation in the middle of a write to `database`: while it
// lives, the file can be neither read nor written by anyone else.
class WriteUnderWay {
public:
    explicit WriteUnderWay(const QString& database) {
        sqlite3_open(QFile::encodeName(database).constData(), &m_db);
        m_holds = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteUnderWay() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool holdsTheFile() const { return m_holds; }

private:
    sqlite3* m_db = nullptr;
    bool m_holds = false;
};

// A backup refused names the file that refused it, in the program's words:
// the data file when it cannot be read, the backup's own file (or its
// folder) only when that is the cause. It leaves nothing behind: an earlier
// backup under the chosen name stays as it was, and where there was none
// no file stays, empty or not, nor anything beside it.
TEST_F(Backup, ARefusedBackupNamesTheFileThatRefusedItAndLeavesNothingBehind) {
    // A shared file that a workstation left in the middle of a write, on a
    // disk that is full now: its write cannot be undone, so it cannot be read.
    const QString shared = folder.file(QStringLiteral("condiviso.mdb"));
    ASSERT_TRUE(QFile::copy(bMain::sDbLocale, shared));
    QString error;
    ASSERT_TRUE(CutShortWrite::leave(
        shared,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) SELECT 'ALTRA' || i, "
        "printf('%.200c', 'a') FROM n",
        &error))
        << error.toStdString();
    const auto writeUnderWay = [](const QString&) -> std::shared_ptr<void> {
        auto write = std::make_shared<WriteUnderWay>(bMain::sDbLocale);
        EXPECT_TRUE(write->holdsTheFile());
        return write;
    };
    const struct {
        const char* name;
        const char* place;                      // the backup's folder; its file is "copia.bkopt"
        bool earlier;                           // a backup of that name is there already
        std::optional<FaultyDisk::Fault> fault; // of the backup's folder
        bool sharedBackup;
        std::function<std::shared_ptr<void>(const QString& target)> hold;
        QString named; // empty: the backup's own file
        const char* says;
    } cases[] = {
        {"data file another workstation writes", "nuova", false, std::nullopt, false, writeUnderWay,
         bMain::sDbLocale, "aperto in un altro programma"},
        {"data file another workstation writes, over an earlier backup", "sopra", true,
         std::nullopt, false, writeUnderWay, bMain::sDbLocale, "aperto in un altro programma"},
        {"shared data file on a full disk", "condivisa", false, std::nullopt, true, nullptr, shared,
         "è pieno"},
        {"backup another program holds",
         "tenuta",
         true,
         std::nullopt,
         false,
         [](const QString& target) -> std::shared_ptr<void> {
             auto other = std::make_shared<OtherWorkstation>(target);
             EXPECT_TRUE(other->holdsTheFile());
             return other;
         },
         {},
         "aperto in un altro programma"},
        {"full disk", "pieno", false, FaultyDisk::Full, false, nullptr, {}, "è pieno"},
        {"read-only folder, over an earlier backup",
         "sola",
         true,
         FaultyDisk::ReadOnly,
         false,
         nullptr,
         {},
         "sola lettura"},
        {"folder that takes no locks",
         "rete",
         false,
         FaultyDisk::NoLocks,
         false,
         nullptr,
         {},
         "non consente di bloccare i file"},
    };
    for (const auto& c : cases) {
        QDir().mkpath(folder.file(QString::fromLatin1(c.place)));
        if (c.earlier)
            backUp(folder.file(QString::fromLatin1(c.place) + QStringLiteral("/copia.bkopt")));
    }
    FaultyDisk disk;
    disk.add(shared, FaultyDisk::Full);
    for (const auto& c : cases) {
        const QString place = folder.file(QString::fromLatin1(c.place)) + u'/';
        if (c.fault && *c.fault != FaultyDisk::NoLocks)
            disk.add(place, *c.fault);
        if (c.fault)
            disk.addPlainFiles(place, *c.fault);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString place = folder.file(QString::fromLatin1(c.place));
        const QString target = place + QStringLiteral("/copia.bkopt");
        const std::shared_ptr<void> held = c.hold ? c.hold(target) : nullptr;
        const std::map<QString, QByteArray> before = filesIn(place);
        ASSERT_EQ(before.count(QStringLiteral("copia.bkopt")), c.earlier ? 1U : 0U);
        dialogs.shown.clear();
        host.answers = {target};
        if (c.sharedBackup) {
            bMain::sDbDefault = shared;
            f.BakupDatabaseCondiviso();
            bMain::sDbDefault = bMain::sDbLocale;
        } else {
            f.BakupDatabase();
        }
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString& content = dialogs.shown[0].content;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Backup non eseguito"));
        const QString named = c.named.isEmpty() ? target : c.named;
        EXPECT_TRUE(content.contains(u'"' + named + u'"') &&
                    content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        if (!c.named.isEmpty()) {
            EXPECT_FALSE(content.contains(target)) << content.toStdString();
        }
        EXPECT_FALSE(speaksTheLayersEnglish(content)) << content.toStdString();
        EXPECT_EQ(filesIn(place), before) << "nothing written, nothing left beside";
    }
    // A folder that does not exist is named; nothing is made for it.
    dialogs.shown.clear();
    backUp(folder.file(QStringLiteral("manca/copia.bkopt")));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(
        dialogs.shown[0].content.contains(u'"' + folder.file(QStringLiteral("manca")) + u'"') &&
        dialogs.shown[0].content.contains(QStringLiteral("non esiste")))
        << dialogs.shown[0].content.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("manca"))));
}

// A restore done is not called undone when the database then fails to
// reopen: the message says just that, naming the database and the cause,
// and no box in the database layer's words comes before it (the main
// window's recordsets fail on a closed database).
TEST_F(Backup, ADatabaseThatDoesNotReopenAfterARestoreIsNamedWithItsCause) {
    backUp(backupFile);
    const QString gone = folder.file(QStringLiteral("sparito.mdb"));
    host.onReopen = [&] {
        if (!allOpen())
            ErrorReport::show(QStringLiteral("fMain.InizialieRecordset"), 1010,
                              QStringLiteral("Operation is not allowed when the connection is "
                                             "closed."));
    };
    const QString datiString = bMain::cnDati->ConnectionString();
    FileSteps::setProbe([&](const QString& step) {
        if (step == QLatin1String("lock database"))
            bMain::cnDati->setConnectionString(f.GetStringConnection(gone));
    });
    dialogs.shown.clear();
    restoreFrom(backupFile);
    FileSteps::setProbe({});
    EXPECT_EQ(column(backupFile, QStringLiteral("select MG02_CODE from MG02_BOXES")),
              QStringList{QStringLiteral("PRIMA")});
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString& content = dialogs.shown[0].content;
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Database ripristinato ma non riaperto"));
    EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
    EXPECT_TRUE(content.contains(QStringLiteral("ripristinato")) &&
                content.contains(QLatin1Char('"') + gone) &&
                content.contains(QStringLiteral("non esiste")))
        << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("non è stato scritto"))) << content.toStdString();
    EXPECT_EQ(host.containersShown, host.requests.size()) << "after every confirmed one";
    EXPECT_EQ(host.rowsReadAhead, 0) << "nothing is read from a database that is not open";
    bMain::cnDati->setConnectionString(datiString);
    bMain::cnDati->Open();
}

// A backup cut short (killed, a full disk) leaves its compaction copy beside
// its target: the next backup into that folder removes the program's own,
// but not one that a backup under way is writing, nor anybody else's file.
TEST_F(Backup, ABackupRemovesTheCopiesThatBackupsCutShortLeftInItsFolder) {
    const QString copies = folder.file(QStringLiteral("copie"));
    QDir().mkpath(copies);
    const QString leftOver = copies + QStringLiteral("/.vecchia.bkopt.compact.tmp");
    const QString beingWritten = copies + QStringLiteral("/.altra.bkopt.compact.tmp");
    const QStringList notOurs = {copies + QStringLiteral("/nota.compact.tmp"),
                                 copies + QStringLiteral("/.nota.compact.tmp.bak")};
    for (const QString& file : QStringList{leftOver, beingWritten} + notOurs) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(1 << 20, 'x'));
    }
    const auto underWay = jet::FileLock::exclusive(copies + QStringLiteral("/altra.bkopt"));

    backUp(copies + QStringLiteral("/nuova.bkopt"));
    EXPECT_EQ(column(copies + QStringLiteral("/nuova.bkopt"),
                     QStringLiteral("select MG02_CODE from MG02_BOXES")),
              QStringList{QStringLiteral("PRIMA")});
    EXPECT_FALSE(QFileInfo::exists(leftOver));
    EXPECT_TRUE(QFileInfo::exists(beingWritten));
    for (const QString& file : notOurs)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Backup eseguito con successo"));
}

// A sound backup that cannot be copied beside the database (a full disk, a
// folder that cannot be written) is not called invalid: the message names
// the database and says what is wrong with its disk, in the program's words.
TEST_F(Backup, ARestoreOnADiskThatFailsSaysWhatIsWrongWithTheDisk) {
    backUpThenChange();
    const QString copy = folder.file(QStringLiteral(".BrimloData.mdb.restore.tmp"));
    const struct {
        const char* name;
        FaultyDisk::Fault fault;
        const char* says;
    } cases[] = {
        {"full disk", FaultyDisk::Full, "è pieno"},
        {"read-only folder", FaultyDisk::ReadOnly, "sola lettura"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyDisk disk;
        disk.addPlainFiles(copy, c.fault);
        dialogs.shown.clear();
        restoreFrom(backupFile);
        EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
        EXPECT_TRUE(allOpen());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString& content = dialogs.shown[0].content;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
        EXPECT_TRUE(content.contains(QLatin1Char('"') + bMain::sDbLocale + QLatin1Char('"')) &&
                    content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        EXPECT_FALSE(content.contains(QStringLiteral("non è un backup valido")))
            << content.toStdString();
        EXPECT_FALSE(speaksTheLayersEnglish(content) || content.contains(QStringLiteral("block")))
            << content.toStdString();
    }
}

// A folder where the restore writes its copy beside the database stands in
// the way, not the database: the message names the folder, and the database
// is left as it was.
TEST_F(Backup, ARestoreWhoseCopyHasAFolderInItsPlaceNamesTheFolder) {
    backUpThenChange();
    const QString copy = folder.file(QStringLiteral(".BrimloData.mdb.restore.tmp"));
    ASSERT_TRUE(QDir().mkdir(copy));
    restoreFrom(backupFile);
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
    EXPECT_TRUE(allOpen());
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString& content = dialogs.shown[0].content;
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
    EXPECT_TRUE(content.contains(QLatin1Char('"') + copy + QLatin1Char('"')) &&
                content.contains(QStringLiteral("cartella")))
        << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("danneggiato"))) << content.toStdString();
}

// A backup whose counters stand at their end would be restored, and then
// every new pallet, or every optimisation run, would fail (SQLite calls an
// identifier that cannot grow a full disk): it is refused, saying which
// counter. A pallet's identifier is kept whole in 64 bits, so only the
// largest SQLite gives ends its counter; the identifiers other tables keep
// in LONG columns end at the largest LONG. One that can still take a row is
// restored.
TEST_F(Backup, RestoreOfABackupWhoseCountersCannotGrowIsRefused) {
    backUpThenChange();
    const struct {
        const char* name;
        const char* statement;
        const char* says;       // empty when the backup is taken
        const char* nextPallet; // the identifier of a pallet added then
    } cases[] = {
        {"pallet identifiers at the end of SQLite's numbers",
         "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'MG02_BOXES'",
         "contatore degli identificativi della tabella MG02_BOXES", ""},
        {"a pallet stored with the largest identifier SQLite gives",
         "UPDATE MG02_BOXES SET MG02_ID = 9223372036854775807", "della tabella MG02_BOXES", ""},
        {"a container stored with the largest LONG",
         "INSERT INTO MG01_CONTAINERS (MG01_ID, MG01_NAME) VALUES (2147483647, 'ULTIMO')",
         "contatore degli identificativi della tabella MG01_CONTAINERS", ""},
        {"run counter at its end", "UPDATE CT01_CONTATORI SET CT01_OPTIM = 2147483647",
         "contatore delle ottimizzazioni", ""},
        {"one pallet identifier left in 32 bits",
         "UPDATE sqlite_sequence SET seq = 2147483646 WHERE name = 'MG02_BOXES'", "", "2147483647"},
        {"pallet identifiers past 32 bits",
         "UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'MG02_BOXES'", "", "2147483648"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.file(QStringLiteral("contatori%1.bkopt").arg(index++));
        ASSERT_TRUE(QFile::copy(backupFile, file));
        change(file, {QString::fromLatin1(c.statement)});
        dialogs.shown.clear();
        restoreFrom(file);
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString& content = dialogs.shown[0].content;
        if (*c.says == '\0') {
            EXPECT_EQ(dialogs.shown[0].mainInstruction,
                      QStringLiteral("Ripristino eseguito con successo"))
                << content.toStdString();
            exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('NUOVO')");
            EXPECT_EQ(column(bMain::sDbLocale,
                             QStringLiteral("select MG02_ID from MG02_BOXES where MG02_CODE = "
                                            "'NUOVO'")),
                      QStringList{QLatin1String(c.nextPallet)});
            continue;
        }
        EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
        EXPECT_TRUE(content.contains(file) && content.contains(QString::fromUtf8(c.says)) &&
                    content.contains(QStringLiteral("valore massimo")))
            << content.toStdString();
    }
}

TEST_F(Backup, SharedBackupCopiesTheDefaultDatabase) {
    const QString shared = folder.file(QStringLiteral("condiviso.bkopt"));
    backUp(shared);
    bMain::sDbDefault = shared;
    bMain::nDbCondiviso = 1;
    bMain::cnDati = open(shared);
    exec(bMain::cnDati, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('CONDIVISO')");
    host.answers = {backupFile};
    f.BakupDatabaseCondiviso();
    EXPECT_EQ(host.requests.last().title, QStringLiteral("Backup database condiviso"));
    EXPECT_TRUE(column(backupFile, QStringLiteral("select MG02_CODE from MG02_BOXES"))
                    .contains(QStringLiteral("CONDIVISO")));
    EXPECT_TRUE(allOpen());
}

TEST_F(Backup, RestoreReplacesTheLocalDatabaseWithBothConnectionsClosedAndReopened) {
    backUpThenChange();
    bool openDuringReload = false;
    host.onReopen = [&] {
        openDuringReload = allOpen();
    };
    FileSteps::setProbe([&](const QString& step) {
        if (step == QLatin1String("replace database")) {
            EXPECT_EQ(bMain::cnLocale->State(), jet::adStateClosed);
            EXPECT_EQ(bMain::cnDati->State(), jet::adStateClosed);
        }
    });
    restoreFrom(backupFile);
    FileSteps::setProbe({});
    EXPECT_EQ(host.requests.last().title, QStringLiteral("Ripristino database locale"));
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("PRIMA")});
    auto onConnection =
        bMain::cnLocale->Execute(QStringLiteral("select MG02_CODE from MG02_BOXES"));
    EXPECT_EQ(onConnection->Fields(0).Value().toString(), QStringLiteral("PRIMA"))
        << "the reopened connection reads the restored file";
    EXPECT_TRUE(openDuringReload);
    EXPECT_EQ(host.containersShown, 2);
    // The window's rows are read again off its thread, while it is held,
    // before its recordsets are opened again on them.
    EXPECT_EQ(host.rowsReadAhead, 1);
    EXPECT_EQ(host.rowsReadAheadHeld, 1);
    EXPECT_EQ(host.reopenedRecordsets, 1);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino eseguito con successo"));
}

TEST_F(Backup, RestoreOfAFileThatIsNoDataDatabaseTouchesNothing) {
    const QString text = folder.file(QStringLiteral("testo.bkopt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("niente");
    }
    for (const QString& chosen :
         {text, bMain::sDbTemp, folder.file(QStringLiteral("inesistente.bkopt"))}) {
        dialogs.shown.clear();
        restoreFrom(chosen);
        EXPECT_EQ(localPallets(), QStringList{QStringLiteral("PRIMA")}) << chosen.toStdString();
        EXPECT_TRUE(allOpen());
        EXPECT_EQ(host.reopenedRecordsets, 0) << "no connection was closed";
        EXPECT_TRUE(leftovers().isEmpty());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
        EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
    }
}

// A backup with damaged pages, or whose pallet table lacks a column, would
// leave a database that fails its check or every pallet edit: it is refused
// by name before anything changes.
TEST_F(Backup, RestoreOfABrokenBackupIsRefusedAndKeepsTheDatabase) {
    backUpThenChange();
    for (const BrokenFile& broken :
         brokenCopies(backupFile, QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_NAME"))) {
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(broken.says.toStdString() + (shared ? " shared" : " local"));
            dialogs.shown.clear();
            restoreFrom(broken.path, shared);
            EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
            EXPECT_TRUE(allOpen());
            EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
            EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
            EXPECT_TRUE(dialogs.shown[0].content.contains(broken.path) &&
                        dialogs.shown[0].content.contains(broken.says))
                << dialogs.shown[0].content.toStdString();
        }
    }
}

// A backup made by the program holds no trigger and no view of its own;
// one that does would bring code that runs inside the live database.
TEST_F(Backup, RestoreOfABackupCarryingCodeIsRefused) {
    backUpThenChange();
    for (const QString& withCode : copiesWithCode(backupFile)) {
        SCOPED_TRACE(withCode.toStdString());
        dialogs.shown.clear();
        restoreFrom(withCode);
        EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
        EXPECT_TRUE(codeIn(bMain::sDbLocale).isEmpty());
        EXPECT_TRUE(allOpen());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(withCode))
            << dialogs.shown[0].content.toStdString();
    }
}

// Start-up adds the two container columns that earlier versions lacked, so a
// backup made by one of them is still taken.
TEST_F(Backup, RestoreTakesABackupOfAnEarlierVersion) {
    backUpThenChange();
    change(backupFile,
           {QStringLiteral("ALTER TABLE PC02_CONTAINERS DROP COLUMN PC02_PESOUTILIZZATO"),
            QStringLiteral("ALTER TABLE PC02_CONTAINERS DROP COLUMN PC02_METRICUBI")});
    restoreFrom(backupFile);
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("PRIMA")});
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino eseguito con successo"));
}

// A backup whose tables hold the program's columns but are defined
// otherwise would refuse the program's writes once restored, or let through
// what the program relies on being refused. A table rebuilt as it was by
// another tool, a backup of an earlier version that start-up upgraded, and
// one of the version whose text compared with case, are taken.
TEST_F(Backup, RestoreComparesEachTableDefinitionWithTheInstallations) {
    backUpThenChange();
    const auto redefined = [](const char* table, const char* from, const char* to) {
        return [=](const QString& file) {
            redefine(file, QString::fromLatin1(table), QString::fromLatin1(from),
                     QString::fromLatin1(to));
        };
    };
    const auto changed = [](const QStringList& statements) {
        return [=](const QString& file) {
            change(file, statements);
        };
    };
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
        // What the refusal names; empty when the backup is taken.
        const char* says;
    } cases[] = {
        {"check on the pallet identifier",
         redefined("MG02_BOXES", "MG02_ID INTEGER PRIMARY KEY AUTOINCREMENT",
                   "MG02_ID INTEGER PRIMARY KEY AUTOINCREMENT CHECK (MG02_ID <= 40)"),
         "MG02_BOXES.MG02_ID"},
        {"pallet key lost",
         redefined("MG02_BOXES", "MG02_ID INTEGER PRIMARY KEY AUTOINCREMENT", "MG02_ID INTEGER"),
         "MG02_BOXES.MG02_ID"},
        {"check of the whole table",
         redefined("MG01_CONTAINERS", "MG01_EXPORTED YESNO DEFAULT 0",
                   "MG01_EXPORTED YESNO DEFAULT 0, CHECK (MG01_QTA < 5)"),
         "MG01_CONTAINERS (vincoli)"},
        {"not null",
         redefined("MG03_GOODS", "MG03_LENGT LONG DEFAULT 0", "MG03_LENGT LONG NOT NULL DEFAULT 0"),
         "MG03_GOODS.MG03_LENGT"},
        {"other default",
         redefined("MG02_BOXES", "MG02_LENGTH LONG DEFAULT 1200", "MG02_LENGTH LONG DEFAULT 1"),
         "MG02_BOXES.MG02_LENGTH"},
        {"other type", redefined("MG02_BOXES", "MG02_WEIGHT LONG", "MG02_WEIGHT TEXT(10)"),
         "MG02_BOXES.MG02_WEIGHT"},
        {"unique of its own",
         redefined("AN01_DESTINATIONS", "AN01_LATITUDE DOUBLE DEFAULT 0",
                   "AN01_LATITUDE DOUBLE DEFAULT 0 UNIQUE"),
         "AN01_DESTINATIONS.AN01_LATITUDE"},
        {"codes compared with case",
         redefined("AN00_COUNTRIES", "COLLATE BRIMLO_NOCASE", "COLLATE BINARY"),
         "AN00_COUNTRIES.AN00_CODE"},
        {"foreign key removed",
         redefined("PC03_BOXES", "REFERENCES PC02_CONTAINERS (PC02_ID) ON DELETE CASCADE", ""),
         "PC03_BOXES.PC03_ID_PC02"},
        {"column of its own",
         changed({QStringLiteral("ALTER TABLE MG02_BOXES ADD COLUMN MG02_LOTTO LONG")}),
         "MG02_BOXES.MG02_LOTTO"},
        {"unique pallet code dropped", changed({QStringLiteral("DROP INDEX MG02_BOXES_CODE")}),
         "MG02_BOXES (indice MG02_BOXES_CODE)"},
        {"unique index of its own",
         changed({QStringLiteral("CREATE UNIQUE INDEX MG02_NOME ON MG02_BOXES (MG02_NAME)")}),
         "MG02_BOXES (indice MG02_NOME)"},
        {"table rebuilt as it was, spelt otherwise",
         redefined("MG02_BOXES", "MG02_CODE TEXT(25)", "[mg02_code]  text (25) /* codice */"), ""},
        {"earlier version with text compared with case",
         [](const QString& file) { ASSERT_TRUE(EarlierVersion::makeOf(file)); }, ""},
        {"earlier version upgraded at start",
         [this](const QString& file) {
             change(file,
                    {QStringLiteral("ALTER TABLE PC02_CONTAINERS DROP COLUMN PC02_PESOUTILIZZATO"),
                     QStringLiteral("ALTER TABLE PC02_CONTAINERS DROP COLUMN PC02_METRICUBI")});
             const auto cn = open(file);
             for (const char* column : {"PC02_PESOUTILIZZATO", "PC02_METRICUBI"})
                 bMain::AddCampo(*cn, QStringLiteral("PC02_CONTAINERS"),
                                 QString::fromLatin1(column), QStringLiteral("FLOAT"), 0, true);
             cn->Close();
         },
         ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.file(QStringLiteral("caso%1.bkopt").arg(index++));
        ASSERT_TRUE(QFile::copy(backupFile, file));
        c.make(file);
        dialogs.shown.clear();
        restoreFrom(file);
        const QString says = QString::fromLatin1(c.says);
        ASSERT_EQ(dialogs.shown.size(), 1);
        if (says.isEmpty()) {
            EXPECT_EQ(localPallets(), QStringList{QStringLiteral("PRIMA")});
            EXPECT_EQ(dialogs.shown[0].mainInstruction,
                      QStringLiteral("Ripristino eseguito con successo"))
                << dialogs.shown[0].content.toStdString();
            exec(bMain::cnLocale, "DELETE * FROM MG02_BOXES");
            exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('DOPO')");
            continue;
        }
        EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
        EXPECT_TRUE(allOpen());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(file) &&
                    dialogs.shown[0].content.contains(says))
            << dialogs.shown[0].content.toStdString();
    }
}

// A backup of the earlier version is restored as the installation defines
// its tables: codes that differ in case only meet, weights are whole
// kilograms. The chosen file itself is not written.
TEST_F(Backup, ABackupOfTheEarlierVersionIsRestoredUpToDate) {
    exec(bMain::cnLocale, "INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('milano')");
    exec(bMain::cnLocale,
         "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_DESTIN_AN01) VALUES ('C1', 'MILANO')");
    backUpThenChange();
    ASSERT_TRUE(EarlierVersion::makeOf(backupFile));
    change(backupFile, {QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = 12.5")});
    const QByteArray chosen = bytesOf(backupFile);
    restoreFrom(backupFile);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino eseguito con successo"))
        << dialogs.shown[0].content.toStdString();
    EXPECT_EQ(rows(bMain::sDbLocale, QStringLiteral("select MG02_CODE, MG02_WEIGHT from "
                                                    "MG02_BOXES")),
              QStringList{QStringLiteral("PRIMA|12")});
    EXPECT_EQ(column(bMain::sDbLocale,
                     QStringLiteral("select AN04_CODICE from AN04_CLIENTI inner join "
                                    "AN01_DESTINATIONS on AN04_DESTIN_AN01 = AN01_CODE")),
              QStringList{QStringLiteral("C1")});
    EXPECT_EQ(bytesOf(backupFile), chosen);
}

// A restore killed while it brought the copy of a backup up to date leaves
// the journal of that write beside the copy's name: the next restore takes
// the backup chosen then, not pages of the copy before.
TEST_F(Backup, ARestoreAfterOneThatWasKilledRestoresTheChosenBackup) {
    backUpThenChange();
    const QString copy = folder.file(QStringLiteral(".BrimloData.mdb.restore.tmp"));
    leaveJournalOfAKilledWrite(bMain::sDbLocale, copy);
    restoreFrom(backupFile);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino eseguito con successo"))
        << dialogs.shown[0].content.toStdString();
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("PRIMA")});
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")));
}

// A restore killed while its copy of a backup was being brought up to date
// leaves the copy's journal beside the database: a later restore of
// another backup takes that backup whole, not mixed with pages of the copy
// the killed one was writing.
TEST_F(Backup, ARestoreIsNotMixedWithTheCopyOfOneThatWasKilled) {
    backUpThenChange();
    const QString later = folder.file(QStringLiteral("dopo.bkopt"));
    backUp(later);
    exec(bMain::cnLocale, "UPDATE MG02_BOXES SET MG02_CODE = 'ADESSO'");
    dialogs.shown.clear();
    const QString killedCopy = LeftOvers::restoreCopyOf(bMain::sDbLocale);
    ASSERT_TRUE(QFile::copy(backupFile, killedCopy));
    QString error;
    ASSERT_TRUE(CutShortWrite::leave(
        killedCopy,
        "UPDATE MG02_BOXES SET MG02_NAME = 'x'; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 300) INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) "
        "SELECT 'ALTRA' || i, printf('%.200c', 'a') FROM n",
        &error))
        << error.toStdString();

    restoreFrom(later);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino eseguito con successo"))
        << dialogs.shown[0].content.toStdString();
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
    EXPECT_EQ(column(bMain::sDbLocale, QStringLiteral("PRAGMA integrity_check")),
              QStringList{QStringLiteral("ok")});
}

TEST_F(Backup, RestoreFailingAtAnyStepKeepsTheOldDatabase) {
    backUpThenChange();
    const QString spare = folder.file(QStringLiteral("spare.bkopt"));
    QFile::copy(backupFile, spare);
    const QStringList steps = recordSteps([&] { restoreFrom(spare); });
    ASSERT_GE(steps.size(), 5) << steps.join(QLatin1Char(',')).toStdString();
    exec(bMain::cnLocale, "DELETE * FROM MG02_BOXES");
    exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('DOPO')");
    for (const bool shared : {false, true}) {
        for (const QString& step : steps) {
            dialogs.shown.clear();
            failAt(step);
            restoreFrom(backupFile, shared);
            FileSteps::setProbe({});
            EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")}) << step.toStdString();
            EXPECT_TRUE(allOpen()) << step.toStdString();
            EXPECT_TRUE(leftovers().isEmpty()) << step.toStdString();
            ASSERT_EQ(dialogs.shown.size(), 1) << step.toStdString();
            EXPECT_EQ(dialogs.shown[0].mainIcon, 1) << step.toStdString();
            if (shared && step == QLatin1String("replace database")) {
                EXPECT_EQ(dialogs.shown[0].content,
                          QStringLiteral("E' probabile che qualche utente sia conneso al database "
                                         "condiviso.\r\n\r\nDisconnettere tutti gli utenti prima "
                                         "di procedere al ripristino."));
            }
        }
    }
}

// A restore replaces the file with a rename; a program that still had the
// old file open would go on writing into it and lose its work unseen.
TEST_F(Backup, SharedRestoreRefusesWhileAnotherWorkstationHoldsTheFile) {
    backUpThenChange();
    const QString shared = attachSharedCopy();
    OtherWorkstation other(shared);
    ASSERT_TRUE(other.holdsTheFile());
    const QByteArray before = bytesOf(shared);

    restoreFrom(backupFile, true);
    EXPECT_EQ(bytesOf(shared), before) << "the shared file is unchanged";
    EXPECT_TRUE(allOpen()) << "the default connection is open on it again";
    EXPECT_EQ(host.containersShown, 2);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1) << "no success message follows";
    EXPECT_EQ(dialogs.shown[0].windowTitle, QStringLiteral("Ripristino interrotto"));
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Impossibile ripristinare il database condiviso"));
    EXPECT_EQ(dialogs.shown[0].content,
              QStringLiteral("E' probabile che qualche utente sia conneso al database "
                             "condiviso.\r\n\r\nDisconnettere tutti gli utenti prima di "
                             "procedere al ripristino."));
    EXPECT_EQ(dialogs.shown[0].mainIcon, 1);

    // The other workstation ends without closing: its hold ends with it.
    other.crash();
    dialogs.shown.clear();
    restoreFrom(backupFile, true);
    EXPECT_EQ(column(shared, QStringLiteral("select MG02_CODE from MG02_BOXES")),
              QStringList{QStringLiteral("PRIMA")});
    EXPECT_TRUE(allOpen());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino eseguito con successo"));
    bMain::cnDati->Close();
    EXPECT_FALSE(QFileInfo::exists(jet::FileLock::companionOf(shared)))
        << "no lock file stays once nobody holds the database, the crashed holder included";
}

// The same holds for the local database (a second copy of the program) and
// for a backup written over a file that someone has open.
TEST_F(Backup, LocalRestoreAndBackupLeaveAFileThatAnotherProgramHolds) {
    backUpThenChange();
    {
        OtherWorkstation other(bMain::sDbLocale);
        ASSERT_TRUE(other.holdsTheFile());
        restoreFrom(backupFile);
        EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(QStringLiteral("aperto in un altro")))
            << dialogs.shown[0].content.toStdString();
    }
    {
        // A tool of another maker holding the whole file past the wait:
        // refused before the window's connections are closed, which stay
        // open for the next command.
        ExclusiveHold other(bMain::sDbLocale, ExclusiveHold::Reach::WholeFile);
        ASSERT_TRUE(other.holds());
        dialogs.shown.clear();
        restoreFrom(backupFile);
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino non eseguito"));
    }
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
    {
        OtherWorkstation other(backupFile);
        ASSERT_TRUE(other.holdsTheFile());
        const QByteArray before = bytesOf(backupFile);
        dialogs.shown.clear();
        backUp(backupFile);
        EXPECT_EQ(bytesOf(backupFile), before);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Backup non eseguito"));
    }
}

// A file that another program holds (here while it replaces it) is not a
// damaged one: restoring, attaching or opening it says it is in use.
TEST_F(Backup, AFileThatAnotherProgramHoldsIsCalledInUseNotInvalid) {
    backUp(backupFile);
    const QString result = folder.file(QStringLiteral("risultato.dtopt"));
    host.answers = {result};
    f.SaveOptimize();
    const struct {
        const char* name;
        QString chosen;
        std::function<void()> run;
        const char* outcome;
        const char* invalid;
        const char* advice; // the planner may pick another file, or wait for a read
    } cases[] = {
        {"restore", backupFile, [&] { f.RestoreDatabase(); }, "Ripristino non eseguito",
         "non è un backup valido", "scegliere un altro file"},
        {"attach", backupFile, [&] { f.AttachDatabaseAndShare(); }, "Database non collegato",
         "non è un database valido", "scegliere un altro file"},
        {"open result", result, [&] { f.OpenOptimize(); }, "Dati non caricati", "non sono validi",
         "Attendere che abbia finito"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<jet::FileLock> held = jet::FileLock::exclusive(c.chosen);
        dialogs.shown.clear();
        host.answers = {c.chosen};
        c.run();
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString& content = dialogs.shown[0].content;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.outcome));
        EXPECT_TRUE(content.contains(c.chosen) &&
                    content.contains(QStringLiteral("aperto in un altro programma")))
            << content.toStdString();
        EXPECT_TRUE(content.contains(QString::fromUtf8(c.advice))) << content.toStdString();
        EXPECT_FALSE(content.contains(QString::fromUtf8(c.invalid))) << content.toStdString();
        EXPECT_FALSE(speaksTheLayersEnglish(content)) << content.toStdString();
    }
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("PRIMA")});
}

} // namespace
