// Saving the work database as an optimisation file and opening one in its
// place, with a failure injected at every step.
#include "filefixture.h"
#include "platform/jet/error.h"
#include "services/openjournal.h"
#include "support/earlierversion.h"
#include "support/faultydisk.h"

#include <QDir>

#include <functional>
#include <optional>

namespace {

class OptimFiles : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A result that used three trucks of a new type and one container
        // whose name holds an apostrophe and exists already.
        exec(bMain::cnTemp,
             "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME, MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, "
             "MG07_HIEGHT, MG07_MAXWEIGHT, MG07_LATOCARICO, MG07_LATOINIZIO, MG07_COSTO) VALUES "
             "('Motrice 7m', 1, 7000, 2400, 2500, 9000, 2, 1, 350), "
             "('Motrice 7m', 2, 7000, 2400, 2500, 9000, 2, 1, 350), "
             "('Motrice 7m', 3, 7000, 2400, 2500, 9000, 2, 1, 350), "
             "('Container 20''', 4, 5800, 2300, 2300, 21000, 3, 2, 1200)");
        // The first pallet as the planner set it: not stackable, its real
        // height kept by the run, with a value.
        exec(bMain::cnTemp,
             "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
             "MG02_QTA, MG02_WEIGHT, MG02_ROTATION_MG00, MG02_COLOR, MG02_DESTIN_AN01, "
             "MG02_ORDER, MG02_IMPORTED, MG02_EXPORTED, MG02_CLIENTE_AN04, MG02_PZXPALLET, "
             "MG02_DISPONIBILE, MG02_IMPILABILE, MG02_LASTHEIGHT, MG02_VALORE) VALUES "
             "('SAV-1', 'Salvato uno', 1300, 900, 1100, 2, 450, 2, 255, 'D7', 1, True, False, "
             "'CLI9', 24, True, False, 1450, 20), "
             "('SAV-2', 'Salvato due', 1200, 800, 1300, 1, 0, 1, 65280, NULL, 2.5, False, True, "
             "NULL, 6, False, True, 0, 0)");
        exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_IMPILABILE, "
                              "MG02_VALORE) VALUES ('OLD-1', 'In magazzino', False, 99)");
        saved = folder.file(QStringLiteral("risultato.dtopt"));
    }

    void save(const QString& path) {
        host.answers = {path};
        f.SaveOptimize();
    }
    // A copy of the saved result beside it, under a name of its own.
    QString copyOfSaved() {
        const QString file = folder.file(QStringLiteral("copia%1.dtopt").arg(copies++));
        EXPECT_TRUE(QFile::copy(saved, file));
        return file;
    }
    // Opens `path` as the open button does; the main instruction of the one
    // message that follows.
    QString openResult(const QString& path) {
        dialogs.shown.clear();
        host.answers = {path};
        EXPECT_EQ(f.OpenOptimize(), -1);
        EXPECT_EQ(dialogs.shown.size(), 1);
        return dialogs.shown.value(0).mainInstruction;
    }
    QStringList workContainers() {
        return column(bMain::sDbTemp,
                      QStringLiteral("select MG07_CONTNAME from MG07_OPTIM_CONT order by MG07_ID"));
    }
    QStringList pallets() {
        return column(bMain::sDbLocale,
                      QStringLiteral("select MG02_CODE from MG02_BOXES order by MG02_CODE"));
    }
    QStringList containerRows() {
        return rows(bMain::sDbLocale,
                    QStringLiteral("select MG01_NAME, MG01_LENGTH, MG01_QTA, MG01_KMTARIFFA, "
                                   "MG01_DISPONIBILE from MG01_CONTAINERS order by MG01_NAME"));
    }
    // After saving, the work database and the warehouse move on.
    void changeEverything() {
        exec(bMain::cnTemp, "DELETE * FROM MG07_OPTIM_CONT");
        exec(bMain::cnTemp, "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME) VALUES ('DOPO')");
    }
    // An open that did not happen: the result and the pallets in stock as
    // changeEverything() left them, every connection open, nothing left
    // beside the databases.
    void expectNothingOpened() {
        EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")});
        EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")});
        EXPECT_TRUE(allOpen());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }

    QString saved;
    int copies = 0;
};

TEST_F(OptimFiles, SaveWritesACompactedCopyAndReplacesAnExistingFile) {
    save(saved);
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0].kind, ServiceHost::FileRequest::Save);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Salva ottimizzazione"));
    EXPECT_EQ(host.requests[0].filter, QStringLiteral("Dati ottimizzati (*.dtopt)|*.dtopt"));
    EXPECT_EQ(host.requests[0].fileName, std::optional<QString>(QString()));
    EXPECT_EQ(column(saved, QStringLiteral("select count(*) from MG07_OPTIM_CONT")),
              QStringList{QStringLiteral("4")});
    EXPECT_TRUE(allOpen());
    EXPECT_EQ(host.reopenedResults, 1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Salvataggio eseguito con successo"));

    changeEverything();
    save(saved);
    EXPECT_EQ(column(saved, QStringLiteral("select MG07_CONTNAME from MG07_OPTIM_CONT")),
              QStringList{QStringLiteral("DOPO")});
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".tmp")));
}

TEST_F(OptimFiles, CancelledDialogsChangeNothing) {
    host.answers = {std::nullopt, std::nullopt};
    f.SaveOptimize();
    EXPECT_EQ(f.OpenOptimize(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(allOpen());
    EXPECT_EQ(host.reopenedResults, 0);
    EXPECT_EQ(workContainers().size(), 4);
}

TEST_F(OptimFiles, SaveFailingAtAnyStepKeepsTheOldFile) {
    save(saved);
    changeEverything();
    const QStringList steps = recordSteps([&] { save(folder.file(QStringLiteral("x.dtopt"))); });
    ASSERT_GE(steps.size(), 4) << steps.join(QLatin1Char(',')).toStdString();
    const qsizetype compaction = steps.indexOf(QStringLiteral("compact into target"));
    ASSERT_GE(compaction, 0);
    for (const QString& step : steps) {
        dialogs.shown.clear();
        failAt(step);
        save(saved);
        FileSteps::setProbe({});
        // Up to the compaction the old file stays; after it the new one is
        // complete and in place.
        const bool written = steps.indexOf(step) > compaction;
        EXPECT_EQ(column(saved, QStringLiteral("select count(*) from MG07_OPTIM_CONT")),
                  QStringList{written ? QStringLiteral("1") : QStringLiteral("4")})
            << step.toStdString();
        EXPECT_TRUE(allOpen()) << step.toStdString();
        EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".tmp"))) << step.toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1) << step.toStdString();
        EXPECT_TRUE(
            dialogs.shown[0].content.contains(QStringLiteral("Routine: cFunction.SaveOptimize()")))
            << step.toStdString();
        EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")}) << step.toStdString();
    }
}

// A result saved over one of the program's own databases would replace live
// data; the report says which one, in the program's words.
TEST_F(OptimFiles, SaveOverTheProgramsOwnDatabasesIsRefused) {
    const struct {
        const char* name;
        QString target;
        const char* role;
    } cases[] = {
        {"work database", bMain::sDbTemp, "il database di lavoro"},
        {"local data file", bMain::sDbLocale, "il database dei dati locale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pallets = this->pallets();
        dialogs.shown.clear();
        save(c.target);
        EXPECT_EQ(workContainers().size(), 4);
        EXPECT_EQ(this->pallets(), pallets);
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].windowTitle, QStringLiteral("Attention, application error"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(c.target) &&
                    dialogs.shown[0].content.contains(QString::fromUtf8(c.role)))
            << dialogs.shown[0].content.toStdString();
    }
}

// A result saved where it cannot be written is reported in the program's
// words, naming the file and what is wrong with its folder or disk.
TEST_F(OptimFiles, SaveWhereTheFileCannotBeWrittenSaysWhy) {
    const struct {
        const char* name;
        const char* subfolder;
        FaultyDisk::Fault fault;
        const char* says;
    } cases[] = {
        {"read-only folder", "sola-lettura", FaultyDisk::ReadOnly, "sola lettura"},
        {"full disk", "pieno", FaultyDisk::Full, "è pieno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString where = folder.file(QString::fromLatin1(c.subfolder));
        QDir().mkpath(where);
        const QString target = where + QStringLiteral("/risultato.dtopt");
        FaultyDisk disk;
        disk.add(where + QLatin1Char('/'), c.fault);
        disk.addPlainFiles(where + QLatin1Char('/'), c.fault);
        dialogs.shown.clear();
        save(target);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(QDir(where).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(where).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
        EXPECT_TRUE(allOpen());
        EXPECT_EQ(workContainers().size(), 4);
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString& content = dialogs.shown[0].content;
        EXPECT_TRUE(content.contains(QLatin1Char('"') + target + QLatin1Char('"')) &&
                    content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        for (const char* english : {"Cannot", "file system", "Failure"})
            EXPECT_FALSE(content.contains(QString::fromLatin1(english))) << content.toStdString();
    }
}

// A save on a disk that is full, or fills up under it, leaves the chosen
// file as it was and nothing beside it, and tells the planner in one box,
// naming the file, never in the error report.
TEST_F(OptimFiles, ASaveOnAFullDiskKeepsTheChosenFileAndSaysSo) {
    const struct {
        const char* name;
        std::function<void(FaultyDisk&, const QString&)> fill;
    } cases[] = {
        {"full before the copy",
         [](FaultyDisk& disk, const QString& where) {
             disk.add(where, FaultyDisk::Full);
             disk.addPlainFiles(where, FaultyDisk::Full);
         }},
        {"filling up under the copy",
         [](FaultyDisk& disk, const QString& where) {
             disk.add(where, FaultyDisk::Full);
             disk.addPlainFilesFillingAfter(where, 4096);
         }},
        {"full under the compaction",
         [](FaultyDisk& disk, const QString& where) {
             disk.add(where, FaultyDisk::Full);
         }},
    };
    const QString where = folder.file(QStringLiteral("pieno")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(where));
    const QString target = where + QStringLiteral("risultato.dtopt");
    save(target);
    const QByteArray before = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    changeEverything();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        {
            FaultyDisk disk;
            c.fill(disk, where);
            save(target);
        }
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before) << "the chosen file left as it was";
        EXPECT_EQ(QDir(where).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("risultato.dtopt")});
        EXPECT_TRUE(allOpen());
        EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")});
        ASSERT_EQ(dialogs.shown.size(), 1);
        const auto& box = dialogs.shown[0];
        EXPECT_NE(box.windowTitle, QStringLiteral("Attention, application error"));
        EXPECT_EQ(box.mainInstruction, QStringLiteral("Ottimizzazione non salvata."));
        EXPECT_TRUE(box.content.contains(QLatin1Char('"') + target + QLatin1Char('"')) &&
                    box.content.contains(QStringLiteral("è pieno")))
            << box.content.toStdString();
    }
}

TEST_F(OptimFiles, OpenPutsTheResultInPlaceMergesContainersAndReplacesPallets) {
    save(saved);
    changeEverything();
    exec(bMain::cnLocale, "UPDATE MG01_CONTAINERS SET MG01_KMTARIFFA = 777 "
                          "WHERE MG01_NAME = 'Container 20'''");
    const QVariant oldId =
        column(bMain::sDbLocale, QStringLiteral("select MG02_ID from MG02_BOXES")).value(0);
    host.containers->setFilter(QStringLiteral("MG01_NAME = 'Bilico'"));
    dialogs.shown.clear();
    host.answers = {saved};

    EXPECT_EQ(f.OpenOptimize(), -1);

    EXPECT_EQ(host.requests.last().title, QStringLiteral("Apri ottimizzazione"));
    EXPECT_FALSE(host.requests.last().fileName.has_value()) << "the dialog keeps its last name";
    EXPECT_EQ(workContainers().size(), 4);
    EXPECT_EQ(pallets(), (QStringList{QStringLiteral("SAV-1"), QStringLiteral("SAV-2")}));
    EXPECT_EQ(rows(bMain::sDbLocale,
                   QStringLiteral("select MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, "
                                  "MG02_HEIGHT, MG02_QTA, MG02_WEIGHT, MG02_ROTATION_MG00, "
                                  "MG02_COLOR, MG02_DESTIN_AN01, MG02_ORDER, MG02_IMPORTED, "
                                  "MG02_EXPORTED, MG02_CLIENTE_AN04, MG02_PZXPALLET, "
                                  "MG02_DISPONIBILE, MG02_IMPILABILE, MG02_LASTHEIGHT, "
                                  "MG02_VALORE from MG02_BOXES order by MG02_ID")),
              (QStringList{QStringLiteral("SAV-1|Salvato uno|1300|900|1100|2|450|2|255|D7|1|-1|"
                                          "0|CLI9|24|-1|0|1450|20"),
                           QStringLiteral("SAV-2|Salvato due|1200|800|1300|1|0|1|65280|null|2.5|"
                                          "0|-1|null|6|0|-1|0|0")}))
        << "every column of the snapshot comes back, in the snapshot's order";
    EXPECT_FALSE(column(bMain::sDbLocale, QStringLiteral("select MG02_ID from MG02_BOXES"))
                     .contains(oldId.toString()));
    const QStringList merged = containerRows();
    EXPECT_TRUE(merged.contains(QStringLiteral("Motrice 7m|7000|100|0|-1")))
        << merged.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(merged.filter(QStringLiteral("Motrice 7m")).size(), 1);
    EXPECT_TRUE(merged.contains(QStringLiteral("Container 20'|5800|100|777|-1")))
        << merged.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(merged.contains(QStringLiteral("Bilico|13600|1|600|0"))) << "unused ones unchanged";
    EXPECT_TRUE(host.containers->Filter().isEmpty());
    EXPECT_EQ(host.boxes->RecordCount(), 2) << "the grid's recordset is read again";
    EXPECT_TRUE(allOpen());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati caricati con successo"));
    EXPECT_EQ(dialogs.shown[0].mainIcon, 3);
}

TEST_F(OptimFiles, OpenOfAFileThatIsNoResultChangesNothing) {
    const QString text = folder.file(QStringLiteral("note.dtopt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("non sono un database");
    }
    // A database, but not a work database.
    const QString other = folder.file(QStringLiteral("BrimloData3D.mdb"));
    for (const QString& chosen : {text, other, folder.file(QStringLiteral("manca.dtopt"))}) {
        dialogs.shown.clear();
        host.answers = {chosen};
        EXPECT_EQ(f.OpenOptimize(), -1);
        EXPECT_EQ(workContainers().size(), 4) << chosen.toStdString();
        EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")}) << chosen.toStdString();
        EXPECT_TRUE(allOpen());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati non caricati"));
        EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
    }
}

// A saved result with damaged pages, or whose placed boxes lack a column,
// would become a work database that every view of the result fails on.
TEST_F(OptimFiles, OpenOfABrokenFileChangesNothing) {
    save(saved);
    changeEverything();
    for (const BrokenFile& broken :
         brokenCopies(saved, QStringLiteral("MG04_OPTIMIZED"), QStringLiteral("MG04_POSX"))) {
        SCOPED_TRACE(broken.says.toStdString());
        dialogs.shown.clear();
        host.answers = {broken.path};
        EXPECT_EQ(f.OpenOptimize(), -1);
        expectNothingOpened();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati non caricati"));
    }
}

// A saved result whose triggers and views would move into the work
// database with it is refused.
TEST_F(OptimFiles, OpenOfAFileCarryingCodeChangesNothing) {
    save(saved);
    changeEverything();
    for (const QString& withCode : copiesWithCode(saved)) {
        SCOPED_TRACE(withCode.toStdString());
        dialogs.shown.clear();
        host.answers = {withCode};
        EXPECT_EQ(f.OpenOptimize(), -1);
        EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")});
        EXPECT_TRUE(codeIn(bMain::sDbTemp).isEmpty());
        EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")});
        EXPECT_TRUE(allOpen());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati non caricati"));
    }
}

// A saved result whose tables are defined otherwise than the work
// database's would become the work database, and every later optimisation
// would run into what it carries. A result of an earlier version that
// start-up upgraded opens.
TEST_F(OptimFiles, OpenComparesEachTableDefinitionWithTheInstallations) {
    save(saved);
    changeEverything();
    const auto redefined = [](const char* table, const char* from, const char* to) {
        return [=](const QString& file) {
            redefine(file, QString::fromLatin1(table), QString::fromLatin1(from),
                     QString::fromLatin1(to));
        };
    };
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
        bool opens;
    } cases[] = {
        {"check on the placed boxes",
         redefined("MG04_OPTIMIZED", "MG04_POSX LONG", "MG04_POSX LONG CHECK (MG04_POSX < 0)"),
         false},
        {"result key lost",
         redefined("MG07_OPTIM_CONT", "MG07_ID INTEGER PRIMARY KEY AUTOINCREMENT", "MG07_ID LONG"),
         false},
        {"route leg column not null",
         redefined("MG08_TMPROUTE", "MG08_TEMPO DOUBLE", "MG08_TEMPO DOUBLE NOT NULL"), false},
        {"index of the placed boxes dropped",
         [](const QString& file) {
             change(file, {QStringLiteral("DROP INDEX MG04_OPTIMIZED_CONT")});
         },
         false},
        {"earlier version with text compared with case",
         [](const QString& file) { ASSERT_TRUE(EarlierVersion::makeOf(file)); }, true},
        {"earlier version upgraded at start",
         [this](const QString& file) {
             change(file,
                    {QStringLiteral("ALTER TABLE MG07_OPTIM_CONT DROP COLUMN MG07_PESOUTILIZZATO"),
                     QStringLiteral("ALTER TABLE MG07_OPTIM_CONT DROP COLUMN MG07_METRICUBI")});
             const auto cn = open(file);
             for (const char* column : {"MG07_PESOUTILIZZATO", "MG07_METRICUBI"})
                 bMain::AddCampo(*cn, QStringLiteral("MG07_OPTIM_CONT"),
                                 QString::fromLatin1(column), QStringLiteral("FLOAT"), 0, true);
             cn->Close();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = copyOfSaved();
        c.make(file);
        dialogs.shown.clear();
        host.answers = {file};
        EXPECT_EQ(f.OpenOptimize(), -1);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(allOpen());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        if (c.opens) {
            EXPECT_EQ(workContainers().size(), 4);
            EXPECT_EQ(pallets(), (QStringList{QStringLiteral("SAV-1"), QStringLiteral("SAV-2")}));
            EXPECT_EQ(dialogs.shown[0].mainInstruction,
                      QStringLiteral("Dati caricati con successo"));
            changeEverything();
            exec(bMain::cnLocale, "DELETE * FROM MG02_BOXES");
            exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('OLD-1')");
            continue;
        }
        EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")});
        EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")});
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati non caricati"));
    }
}

// A result saved by the earlier version opens as the installation defines
// the work database, its pallets' weights in whole kilograms; the chosen
// file itself is not written.
TEST_F(OptimFiles, AResultSavedByTheEarlierVersionOpensUpToDate) {
    save(saved);
    ASSERT_TRUE(EarlierVersion::makeOf(saved));
    change(saved, {QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = 12.5 WHERE MG02_CODE = "
                                  "'SAV-1'"),
                   QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = 13.5 WHERE MG02_CODE = "
                                  "'SAV-2'")});
    const QStringList savedDefinition =
        column(saved, QStringLiteral("select sql from sqlite_master where name = 'MG02_BOXES'"));
    EXPECT_EQ(openResult(saved), QStringLiteral("Dati caricati con successo"))
        << dialogs.shown.value(0).content.toStdString();
    const QString rowsOfWeights =
        QStringLiteral("select MG02_CODE, MG02_WEIGHT from MG02_BOXES order by MG02_CODE");
    const QStringList whole = {QStringLiteral("SAV-1|12"), QStringLiteral("SAV-2|14")};
    EXPECT_EQ(rows(bMain::sDbLocale, rowsOfWeights), whole);
    EXPECT_EQ(rows(bMain::sDbTemp, rowsOfWeights), whole);
    EXPECT_TRUE(column(bMain::sDbTemp, QStringLiteral("select sql from sqlite_master where name = "
                                                      "'MG02_BOXES'"))
                    .value(0)
                    .contains(QStringLiteral("MG02_WEIGHT LONG")));
    EXPECT_EQ(column(saved, QStringLiteral("select sql from sqlite_master where name = "
                                           "'MG02_BOXES'")),
              savedDefinition);
}

// An open whose journal the disk cannot take does not begin: a kill later
// on would find no journal to finish or undo it by.
TEST_F(OptimFiles, AnOpenWhoseJournalCannotBeWrittenChangesNothing) {
    save(saved);
    changeEverything();
    {
        FaultyDisk disk;
        disk.addPlainFiles(folder.path(), FaultyDisk::Full);
        EXPECT_EQ(openResult(saved), QStringLiteral("Dati non caricati"));
    }
    expectNothingOpened();
}

// An open killed while it brought the copy of a saved result up to date
// leaves the journal of that write beside the copy's name: the next open
// loads the result chosen then, not pages of the copy before.
TEST_F(OptimFiles, AnOpenAfterOneThatWasKilledLoadsTheChosenResult) {
    save(saved);
    changeEverything();
    const QString copy = folder.file(QStringLiteral(".BrimloDataTemp.mdb.open.tmp"));
    leaveJournalOfAKilledWrite(bMain::sDbTemp, copy);
    EXPECT_EQ(openResult(saved), QStringLiteral("Dati caricati con successo"))
        << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(workContainers().size(), 4);
    EXPECT_EQ(pallets(), (QStringList{QStringLiteral("SAV-1"), QStringLiteral("SAV-2")}));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")));
}

TEST_F(OptimFiles, OpenFailingAtAnyStepLeavesWorkDatabaseContainersAndPallets) {
    save(saved);
    const QStringList steps = recordSteps([&] {
        host.answers = {saved};
        f.OpenOptimize();
    });
    ASSERT_GE(steps.size(), 6) << steps.join(QLatin1Char(',')).toStdString();
    // A state that any step of an open would change.
    changeEverything();
    exec(bMain::cnLocale, "DELETE * FROM MG02_BOXES");
    exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('OLD-1')");
    exec(bMain::cnLocale, "DELETE * FROM MG01_CONTAINERS WHERE MG01_NAME = 'Motrice 7m'");
    exec(bMain::cnLocale, "UPDATE MG01_CONTAINERS SET MG01_QTA = 3, MG01_LENGTH = 1 "
                          "WHERE MG01_NAME = 'Container 20'''");
    host.boxes->Requery();
    host.containers->Requery();
    const QStringList containersBefore = containerRows();
    for (const QString& step : steps) {
        if (step == QLatin1String("remove backup"))
            continue; // after that step the open has succeeded
        dialogs.shown.clear();
        failAt(step);
        host.answers = {saved};
        f.OpenOptimize();
        FileSteps::setProbe({});
        EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")}) << step.toStdString();
        EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")}) << step.toStdString();
        EXPECT_EQ(containerRows(), containersBefore) << step.toStdString();
        EXPECT_TRUE(allOpen()) << step.toStdString();
        EXPECT_TRUE(leftovers().isEmpty())
            << step.toStdString() << leftovers().join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1) << step.toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati non caricati"))
            << step.toStdString();
    }
}

} // namespace

namespace {

TEST_F(OptimFiles, PalletThatTheWarehouseRefusesRollsTheWholeOpenBack) {
    // Two saved pallets with one code: the second breaks the warehouse's
    // unique code after the first and the containers went in.
    exec(bMain::cnTemp, "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) VALUES ('SAV-1', 'doppio')");
    save(saved);
    changeEverything();
    exec(bMain::cnLocale, "DELETE * FROM MG01_CONTAINERS WHERE MG01_NAME = 'Motrice 7m'");
    const QStringList containersBefore = containerRows();
    dialogs.shown.clear();
    host.answers = {saved};
    EXPECT_EQ(f.OpenOptimize(), -1);
    EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")});
    EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")});
    EXPECT_EQ(containerRows(), containersBefore);
    EXPECT_EQ(host.boxes->RecordCount(), 1) << "the grid shows the table as it is";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati non caricati"));
}

} // namespace

namespace {

TEST_F(OptimFiles, FileWrittenBeforeTheTwoPalletColumnsExistedStillOpens) {
    save(saved);
    // The pallet snapshot as earlier versions defined it: without the
    // columns that came later.
    QStringList older;
    for (const char* column : {"MG02_CLIENTE_AN04", "MG02_PZXPALLET", "MG02_IMPILABILE",
                               "MG02_LASTHEIGHT", "MG02_VALORE"})
        older << QStringLiteral("ALTER TABLE MG02_BOXES DROP COLUMN ") +
                     QString::fromLatin1(column);
    change(saved, older);
    dialogs.shown.clear();
    host.answers = {saved};
    EXPECT_EQ(f.OpenOptimize(), -1);
    EXPECT_EQ(pallets(), (QStringList{QStringLiteral("SAV-1"), QStringLiteral("SAV-2")}));
    EXPECT_EQ(rows(bMain::sDbLocale,
                   QStringLiteral("select MG02_CLIENTE_AN04, MG02_PZXPALLET from MG02_BOXES")),
              (QStringList{QStringLiteral("null|1"), QStringLiteral("null|1")}))
        << "the table's defaults";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Dati caricati con successo"));
}

} // namespace

namespace {

// The work database an open set aside is the only copy of the result before
// it until that open is settled: a new open while a start could not settle
// one (a full disk) leaves it and the journal alone, and says so; an open
// that fails once the disk is full still puts it back.
TEST_F(OptimFiles, WhatAnOpenSetAsideIsKeptUntilThatOpenIsSettled) {
    save(saved);
    changeEverything();
    const QString backup = folder.file(QStringLiteral("BrimloDataTempBkp.mdb"));
    {
        SCOPED_TRACE("an open a start left unsettled");
        ASSERT_TRUE(QFile::copy(bMain::sDbTemp, backup));
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::InPlace, saved});
        EXPECT_EQ(openResult(saved), QStringLiteral("Dati non caricati"));
        EXPECT_TRUE(
            dialogs.shown.value(0).content.contains(QLatin1Char('"') + backup + QLatin1Char('"')))
            << dialogs.shown.value(0).content.toStdString();
        EXPECT_TRUE(QFileInfo::exists(backup));
        EXPECT_EQ(OpenJournal::read(bMain::sDbTemp).step, OpenJournal::Step::InPlace);
        EXPECT_EQ(workContainers(), QStringList{QStringLiteral("DOPO")});
        EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")});
        ASSERT_TRUE(OpenJournal::clear(bMain::sDbTemp) && QFile::remove(backup));
    }
    {
        SCOPED_TRACE("the disk full once the chosen file is in place");
        std::optional<FaultyDisk> disk;
        FileSteps::setProbe([&](const QString& step) {
            if (step != QLatin1String("reopen work connection"))
                return;
            disk.emplace();
            disk->addPlainFiles(folder.path(), FaultyDisk::Full);
            throw std::runtime_error("guasto simulato");
        });
        EXPECT_EQ(openResult(saved), QStringLiteral("Dati non caricati"));
        FileSteps::setProbe({});
        disk.reset();
        expectNothingOpened();
    }
    {
        SCOPED_TRACE("the work database held by another program as it is reopened");
        FileSteps::setProbe([&](const QString& step) {
            if (step == QLatin1String("reopen work connection"))
                throw jet::Error(jet::Error::FileInUse, QStringLiteral("database is locked"));
        });
        EXPECT_EQ(openResult(saved), QStringLiteral("Dati non caricati"));
        FileSteps::setProbe({});
        const QString content = dialogs.shown.value(0).content;
        EXPECT_TRUE(content.contains(QLatin1Char('"') + bMain::sDbTemp + QLatin1Char('"')))
            << content.toStdString();
        expectNothingOpened();
    }
}

// A folder where the open sets the work database aside or writes its
// journal: the open names it as a folder, and changes nothing.
TEST_F(OptimFiles, AFolderWhereTheOpenWritesIsNamedAsAFolder) {
    save(saved);
    changeEverything();
    for (const QString& name : {folder.file(QStringLiteral("BrimloDataTempBkp.mdb")),
                                OpenJournal::path(bMain::sDbTemp)}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QDir().mkdir(name));
        EXPECT_EQ(openResult(saved), QStringLiteral("Dati non caricati"));
        const QString content = dialogs.shown.value(0).content;
        EXPECT_TRUE(content.contains(QLatin1Char('"') + name + QLatin1Char('"')) &&
                    content.contains(QStringLiteral("c'è una cartella")))
            << content.toStdString();
        expectNothingOpened();
        EXPECT_TRUE(QFileInfo(name).isDir());
        ASSERT_TRUE(QDir().rmdir(name));
    }
}

} // namespace

namespace {

// An open that cannot be done says what the planner can do about it: the
// full disk of the work database, or the pallet of the file whose value the
// warehouse cannot take.
TEST_F(OptimFiles, AnOpenThatIsRefusedSaysWhyNamingTheDiskOrThePallet) {
    save(saved);
    changeEverything();
    // Where the open writes the copy of the chosen file it brings up to
    // date, and the copy its compaction writes first.
    const QString copy = folder.file(QStringLiteral(".BrimloDataTemp.mdb.open.tmp"));
    const QString copies = folder.path() + QLatin1Char('.');
    const struct {
        const char* name;
        QStringList statements;
        QString fullDisk; // the files the full disk refuses to write
        QStringList says;
    } cases[] = {
        {"earlier version, no room for its copy", {}, copies, {"è pieno", "BrimloDataTemp.mdb"}},
        {"earlier version, no room to bring it up to date",
         {},
         copy,
         {"è pieno", "BrimloDataTemp.mdb"}},
        {"a weight written as text",
         {"UPDATE MG02_BOXES SET MG02_WEIGHT = '800x' WHERE MG02_CODE = 'SAV-2'"},
         {},
         {"SAV-2", "800x", "risultato"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.file(QStringLiteral("risultato-%1.dtopt").arg(c.name));
        ASSERT_TRUE(QFile::copy(saved, file));
        if (!c.fullDisk.isEmpty()) {
            ASSERT_TRUE(EarlierVersion::makeOf(file));
        }
        change(file, c.statements);
        QString instruction;
        {
            std::optional<FaultyDisk> disk;
            if (!c.fullDisk.isEmpty()) {
                disk.emplace();
                disk->add(c.fullDisk, FaultyDisk::Full);
            }
            instruction = openResult(file);
        }
        EXPECT_EQ(instruction, QStringLiteral("Dati non caricati"));
        const QString content = dialogs.shown.value(0).content;
        for (const QString& word : c.says)
            EXPECT_TRUE(content.contains(word)) << content.toStdString();
        expectNothingOpened();
    }
}

} // namespace

namespace {

// Two pallets of a saved result whose codes are one code to the warehouse,
// which compares codes without case, accented letters too (told apart by an
// earlier version, or written by another program), or the same code twice:
// the open names the file and both codes, once, and changes nothing.
TEST_F(OptimFiles, PalletsWhoseCodesAreOneCodeInTheWarehouseAreNamedWithTheFile) {
    save(saved);
    changeEverything();
    const QStringList containersBefore = containerRows();
    const auto addCodes = [](const char* codes) {
        return [codes](const QString& file) {
            change(file, {QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) VALUES ") +
                          QString::fromUtf8(codes)});
        };
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QStringList named; // the two codes, as the file has them
    } cases[] = {
        {"this version, an accented code in other letters",
         addCodes("('CANTÙ', 'a'), ('cantù', 'b')"),
         {QStringLiteral("CANTÙ"), QStringLiteral("cantù")}},
        {"this version, a code in small letters",
         addCodes("('sav-2', 'b')"),
         {QStringLiteral("SAV-2"), QStringLiteral("sav-2")}},
        {"this version, the same code twice",
         addCodes("('SAV-1', 'b')"),
         {QStringLiteral("SAV-1"), QStringLiteral("SAV-1")}},
        {"earliest version",
         [&](const QString& file) {
             ASSERT_TRUE(EarlierVersion::makeOf(file));
             addCodes("('Ülm', 'a'), ('über', 'b'), ('ÜLM', 'c')")(file);
         },
         {QStringLiteral("Ülm"), QStringLiteral("ÜLM")}},
        {"last version",
         [&](const QString& file) {
             addCodes("('über', 'a'), ('ÜBER', 'b')")(file);
             ASSERT_TRUE(EarlierVersion::makeOfLast(file));
         },
         {QStringLiteral("über"), QStringLiteral("ÜBER")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = copyOfSaved();
        c.make(file);
        EXPECT_EQ(openResult(file), QStringLiteral("Dati non caricati"));
        const QString content = dialogs.shown.value(0).content;
        const QStringList named = {u'"' + file + u'"', QStringLiteral("MG02_CODE"),
                                   u'"' + c.named[0] + u'"', u'"' + c.named[1] + u'"'};
        for (const QString& name : named)
            EXPECT_TRUE(content.contains(name))
                << name.toStdString() << " in " << content.toStdString();
        EXPECT_FALSE(content.contains(QStringLiteral("non sono validi"))) << content.toStdString();
        // Only codes in other letters are one code for the letters' case.
        EXPECT_EQ(content.contains(QStringLiteral("maiuscole")), c.named[0] != c.named[1])
            << content.toStdString();
        expectNothingOpened();
        EXPECT_EQ(containerRows(), containersBefore);
        EXPECT_EQ(host.boxes->RecordCount(), 1) << "the grid shows the table as it is";
    }
}

// A weight of a result saved by the earliest version that no whole-number
// column holds is left empty by the open, which says so, naming the file,
// the pallet and the value, instead of telling that every value came back.
TEST_F(OptimFiles, AWeightTheOpenCannotCarryIsNamed) {
    save(saved);
    ASSERT_TRUE(EarlierVersion::makeOf(saved));
    const struct {
        const char* weight;
        const char* named; // as the message writes it
    } cases[] = {
        {"1e20", "1E+20"},
        {"2147483647.5", "2.147.483.647,5"},
        {"-2147483648.6", "-2.147.483.648,6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        const QString file = copyOfSaved();
        change(file, {QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = 12.5 WHERE MG02_CODE = "
                                     "'SAV-1'"),
                      QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = %1 WHERE MG02_CODE = "
                                     "'SAV-2'")
                          .arg(QString::fromLatin1(c.weight))});
        EXPECT_EQ(openResult(file), QStringLiteral("Dati caricati, ma non tutti"));
        const TaskDialog::Message shown = dialogs.shown.value(0);
        EXPECT_EQ(shown.mainIcon, 1);
        EXPECT_TRUE(shown.content.contains(u'"' + file + u'"') &&
                    shown.content.contains(QStringLiteral("tabella MG02_BOXES, riga \"SAV-2\": "
                                                          "MG02_WEIGHT = ") +
                                           QString::fromUtf8(c.named)) &&
                    !shown.content.contains(QStringLiteral("SAV-1")) &&
                    !shown.content.contains(QStringLiteral("Tutti i dati")))
            << shown.content.toStdString();
        EXPECT_EQ(rows(bMain::sDbLocale, QStringLiteral("select MG02_CODE, MG02_WEIGHT from "
                                                        "MG02_BOXES order by MG02_CODE")),
                  (QStringList{QStringLiteral("SAV-1|12"), QStringLiteral("SAV-2|null")}));
        EXPECT_EQ(workContainers().size(), 4);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
