// Start-up as the user meets it: which files beside the program and in the
// data folder decide the title, folders and databases; what a failing step
// shows; the order of the splash progress; and the main window at the end.
#include "startupfixture.h"

#include "platform/jet/filelock.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "startup/fsplash.h"
#include "startup/startupfiles.h"
#include "support/exclusivehold.h"
#include "support/faultydisk.h"
#include "support/ordinaryuser.h"
#include "support/paintcount.h"
#include "support/patience.h"
#include "support/stepsnoted.h"

#include <QCursor>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using Files = QList<QPair<QString, QByteArray>>;

struct StartCase {
    const char* name;
    // Files written beside the program (name, content); "{root}" in a content
    // stands for the case's own folder.
    Files programFiles;
    // Files written in the data folder before start-up.
    Files dataFiles;
    const char* title;
    qint16 container, pallet, articoli;
    int condiviso;
    // The default database relative to the data folder, or below the case's
    // folder when it starts with "/".
    const char* defaultDatabase;
};

class StartupFilesTest : public StartupFixture {};

TEST_F(StartupFilesTest, TheFilesBesideTheProgramAndInTheDataFolderDecideTheStart) {
    const QList<StartCase> cases = {
        {"fresh installation", {}, {}, "Brimlo Desk", 1, 1, 2, 0, "BrimloData.mdb"},
        {"client marker", {{"BrimloClient.dll", ""}}, {}, "Lestaro", 1, 1, 2, 0, "BrimloData.mdb"},
        {"choice lines with and without blank",
         {},
         {{"LayoutDataChoose.dll", "Container...: 2\r\nPallet......:2\r\nArticoli....: 1\r\n"}},
         "Brimlo Desk",
         2,
         2,
         1,
         0,
         "BrimloData.mdb"},
        {"shorter label skipped, letter gives 0, later line wins",
         {},
         {{"LayoutDataChoose.dll",
           "Pallet: 2\r\nContainer...: x\r\nArticoli....: 2\r\nArticoli....: 1.5\r\n"}},
         "Brimlo Desk",
         0,
         1,
         2,
         0,
         "BrimloData.mdb"},
        {"XXX between blanks means local",
         {},
         {{"Layout3D.dll", "  XXX  \r\n"}},
         "Brimlo Desk",
         1,
         1,
         2,
         0,
         "BrimloData.mdb"},
        {"empty default-database file means local",
         {},
         {{"Layout3D.dll", ""}},
         "Brimlo Desk",
         1,
         1,
         2,
         0,
         "BrimloData.mdb"},
        {"shared path keeps its trailing blanks",
         {},
         {{"Layout3D.dll", "{root}/shared/Condiviso.mdb  \r\n"}},
         "Brimlo Desk",
         1,
         1,
         2,
         1,
         "/shared/Condiviso.mdb  "},
    };
    int index = 0;
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/case" + QString::number(index++));
        const QString title = QString::fromLatin1(c.title);
        install(dataFolder(title));
        QDir().mkpath(path("shared"));
        ASSERT_TRUE(
            QFile::copy(dataFolder(title) + "BrimloData.mdb", path("shared") + "/Condiviso.mdb"));
        for (const auto& [name, content] : c.programFiles)
            writeFile(path("program") + '/' + name,
                      QByteArray(content).replace("{root}", m_base.toUtf8()));
        for (const auto& [name, content] : c.dataFiles)
            writeFile(dataFolder(title) + name,
                      QByteArray(content).replace("{root}", m_base.toUtf8()));

        DialogRecorder recorder;
        ASSERT_TRUE(bMain::Main());
        EXPECT_TRUE(recorder.shown.isEmpty());
        EXPECT_EQ(AppTitle::title(), title);
        EXPECT_EQ(bMain::bClientMode, title == QLatin1String("Lestaro"));
        EXPECT_EQ(bMain::sPathApp, path("program") + '/');
        EXPECT_EQ(bMain::sPathDati, dataFolder(title));
        EXPECT_EQ(bMain::sPathStampe, dataFolder(title) + "Stampe/");
        EXPECT_EQ(bMain::sPathHelp, dataFolder(title) + "Help/");
        EXPECT_EQ(bMain::sDb3D, dataFolder(title) + "BrimloData3D.mdb");
        EXPECT_EQ(bMain::sDbBoxData, dataFolder(title) + "BoxData.mdb");
        EXPECT_EQ(bMain::sDbTemp, dataFolder(title) + "BrimloDataTemp.mdb");
        EXPECT_EQ(bMain::sDbLocale, dataFolder(title) + "BrimloData.mdb");
        EXPECT_EQ(bMain::nDatabaseContainer, c.container);
        EXPECT_EQ(bMain::nDatabasePallet, c.pallet);
        EXPECT_EQ(bMain::nDatabaseArticoli, c.articoli);
        EXPECT_EQ(bMain::nDbCondiviso, c.condiviso);
        const QString expectedDefault =
            c.defaultDatabase[0] == '/'
                ? QString(m_base + QString::fromLatin1(c.defaultDatabase))
                : QString(dataFolder(title) + QString::fromLatin1(c.defaultDatabase));
        EXPECT_EQ(bMain::sDbDefault, expectedDefault);
        // The connection string's data source is read without its blanks.
        EXPECT_EQ(bMain::cnDati->DataSource(), expectedDefault.trimmed());
        EXPECT_EQ(bMain::sLingua, QStringLiteral("ITA"));
        EXPECT_TRUE(bMain::bPrimoPaint);
        ASSERT_NE(fMain::Existing(), nullptr);
        EXPECT_TRUE(fMain::Existing()->isVisible());
        EXPECT_TRUE(fMain::Existing()->isEnabled());
        EXPECT_EQ(fMain::Existing()->windowTitle(), title);
        EXPECT_EQ(fSplash::Current(), nullptr);
        if (title == QLatin1String("Lestaro")) {
            EXPECT_FALSE(QFileInfo::exists(dataFolder() + "BrimloData.mdb"))
                << "the normal title's data folder is not touched";
        }
    }
}

TEST_F(StartupFilesTest, AFirstRunCreatesTheMakerAndDataFolders) {
    // Nothing installed: both folder levels are created, then the local
    // database is missing, which stops the start-up with the report.
    DialogRecorder recorder;
    EXPECT_FALSE(bMain::Main());
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].windowTitle, QStringLiteral("Attention, application error"));
    EXPECT_TRUE(recorder.shown[0].content.startsWith(
        "App: Brimlo Desk\r\n\r\nRoutine: bMain.Main()\r\n\r\nLine: 1060\r\n\r\nDescription: "));
    EXPECT_EQ(fSplash::Current(), nullptr);
    EXPECT_EQ(fMain::Existing(), nullptr);
}

TEST_F(StartupFilesTest, ClosingTheSplashWindowEndsTheProgramAsClosingTheMainWindowDoes) {
    install(dataFolder());
    DialogRecorder recorder;
    // The user's close reaches the splash while start-up yields to events.
    QTimer::singleShot(0, [] {
        if (fSplash* splash = fSplash::Current())
            splash->close();
    });
    ASSERT_TRUE(bMain::Main());
    EXPECT_TRUE(fSplash::CloseRequested());
    EXPECT_EQ(fSplash::Current(), nullptr);
    fMain* window = fMain::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Terminated());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "LayoutDataChoose.dll")) << "settings saved";
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST_F(StartupFilesTest, ABaseFolderFileNamingAnExistingFolderMovesTheDataThere) {
    QDir().mkpath(path("elsewhere"));
    writeFile(path("program") + "/BrimloFolder.txt", "  " + path("elsewhere").toUtf8() + "  \n");
    const QString data = path("elsewhere") + "/Orvanto Works Data/Brimlo Desk " +
                         QString::number(AppTitle::majorVersion()) + "/";
    install(data);
    DialogRecorder recorder;
    ASSERT_TRUE(bMain::Main());
    EXPECT_EQ(bMain::sPathDati, data);
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST_F(StartupFilesTest, BaseFolderEdgeCases) {
    bMain::sPathApp = path("program") + '/';
    writeFile(path("plain"), "a file, not a folder");
    const QString folderFile = path("program") + "/BrimloFolder.txt";
    const struct {
        const char* name;
        std::optional<QByteArray> folderFile;
        QString documents;
        QString expected;
        // What the one message shown must say, or nothing shown when empty.
        QStringList says;
    } cases[] = {
        {"no base-folder file", std::nullopt, path("documents"), path("documents") + '/', {}},
        {"blank first line names the root",
         QByteArray("   \r\nignored\r\n"),
         path("documents"),
         QStringLiteral("/"),
         {}},
        {"empty file is a failure and gives no folder",
         QByteArray(),
         path("documents"),
         QString(),
         {QStringLiteral("Routine: bMain.GetCartellaDocumentiCondivisi()"), folderFile}},
        {"no documents folder known", std::nullopt, QString(), QString(), {}},
        {"a folder that does not exist is named with the file",
         path("nowhere").toUtf8() + "\r\n",
         path("documents"),
         path("documents") + '/',
         {folderFile, path("nowhere") + '/', QStringLiteral("non esiste"),
          path("documents") + '/'}},
        {"a file in place of the folder is named with the file",
         path("plain").toUtf8() + "\n",
         path("documents"),
         path("documents") + '/',
         {folderFile, path("plain") + '/', QStringLiteral("non è una cartella")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folderFile);
        if (c.folderFile)
            writeFile(folderFile, *c.folderFile);
        StartupEnvironment::setDocumentsFolder(c.documents);
        DialogRecorder recorder;
        EXPECT_EQ(bMain::GetCartellaDocumentiCondivisi(), c.expected);
        ASSERT_EQ(recorder.shown.size(), c.says.isEmpty() ? 0 : 1);
        for (const QString& words : c.says)
            EXPECT_TRUE(recorder.shown[0].content.contains(words))
                << words.toStdString() << " in " << recorder.shown[0].content.toStdString();
    }
}

// A database file without the program's tables (an empty file opens as an
// empty database) is refused by name instead of being run on.
TEST_F(StartupFilesTest, ADatabaseWithoutTheProgramsTablesIsRefusedByName) {
    const struct {
        const char* name;
        const char* file;
        bool started;
        const char* routine;
    } cases[] = {
        {"empty data database stops the start", "BrimloData.mdb", false, "bMain.Main()"},
        {"empty work database stops the start", "BrimloDataTemp.mdb", false, "bMain.Main()"},
        {"empty 3D database is reported by the upgrade", "BrimloData3D.mdb", true,
         "bMain.AggiornaDatabaseVersione1_17()"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/tables" + QString::number(index++));
        install(dataFolder());
        const QString file = dataFolder() + QString::fromLatin1(c.file);
        writeFile(file, QByteArray());
        DialogRecorder recorder;
        EXPECT_EQ(bMain::Main(), c.started);
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString& report = recorder.shown[0].content;
        EXPECT_TRUE(report.contains(QStringLiteral("Routine: ") + QString::fromLatin1(c.routine)))
            << report.toStdString();
        EXPECT_TRUE(report.contains(file)) << report.toStdString();
        EXPECT_EQ(QFileInfo(file).size(), 0) << "the file is left as it was";
    }
}

// A data file that is damaged or no database at all stops the start with one
// report that names the file and says it cannot be read.
TEST_F(StartupFilesTest, AnUnreadableDataFileIsNamedInTheReport) {
    int index = 0;
    for (const char* name : {"BrimloData.mdb", "BrimloDataTemp.mdb"}) {
        SCOPED_TRACE(name);
        useFolders(m_root.path() + "/unreadable" + QString::number(index++));
        install(dataFolder());
        const QString file = dataFolder() + QString::fromLatin1(name);
        writeFile(file, QByteArray("questo testo non è un database").repeated(200));
        DialogRecorder recorder;
        EXPECT_FALSE(bMain::Main());
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString& report = recorder.shown[0].content;
        EXPECT_TRUE(report.contains("Routine: bMain.Main()")) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Il file di dati \"") + file +
                                    QStringLiteral("\" non può essere letto")))
            << report.toStdString();
        EXPECT_EQ(fMain::Existing(), nullptr);
    }
}

// The databases, their journals and the settings files are all written in
// the data folder: when the planner cannot write it (a read-only disk,
// another user's folder), the start says so once in the plain box, naming
// the folder, and ends instead of running on as if writing worked. Nothing
// is left in the folder.
TEST_F(StartupFilesTest, AReadOnlyDataFolderStopsTheStartWithOneReportNamingIt) {
    enum Cause { ReadOnlyDisk, AnotherUsersFolder };
    const struct {
        const char* name;
        Cause cause;
    } cases[] = {{"a read-only disk", ReadOnlyDisk}, {"another user's folder", AnotherUsersFolder}};
    int index = 0;
    for (const auto& [name, cause] : cases) {
        SCOPED_TRACE(name);
        useFolders(m_root.path() + "/readonly" + QString::number(index++));
        const QString folder = dataFolder();
        install(folder);
        ASSERT_TRUE(OrdinaryUser::give(m_root.path()));
        std::optional<FaultyDisk> disk;
        if (cause == ReadOnlyDisk) {
            disk.emplace();
            disk->add(folder, FaultyDisk::ReadOnly);
            disk->addPlainFiles(folder, FaultyDisk::ReadOnly);
        } else {
            ASSERT_TRUE(OrdinaryUser::makeReadOnlyFolder(folder));
        }
        const QStringList before = whatLiesIn(folder);

        DialogRecorder recorder;
        const StartLeft left = startAsPlanner();
        resetState();
        disk.reset();
        // Writable again, for the temporary folder to go.
        ASSERT_TRUE(OrdinaryUser::give(m_root.path()));
        ASSERT_TRUE(QFile::setPermissions(folder, QFileInfo(folder).permissions() |
                                                      QFile::WriteOwner | QFile::WriteUser));

        const TaskDialog::Message shown =
            refusedStart(left, recorder.shown, "Impossibile scrivere nella cartella dei dati");
        EXPECT_TRUE(shown.content.contains(QStringLiteral("La cartella dei dati \"") + folder +
                                           QStringLiteral("\" non può essere scritta")))
            << shown.content.toStdString();
        EXPECT_FALSE(shown.content.contains("Routine")) << shown.content.toStdString();
        EXPECT_EQ(whatLiesIn(folder), before);
    }
}

// A database the program cannot write (a read-only file, a disk with no room
// left) would open and then fail every save. It is for the planner to set
// right: the start says so once in the plain box, naming the file and what
// stands in the way, and ends before anything is written.
TEST_F(StartupFilesTest, ADatabaseThatCannotTakeAWriteStopsTheStartInThePlainBox) {
    const struct {
        const char* name;
        const char* file;     // the database that cannot be written
        bool readOnlyFile;    // mode 444, the planner an ordinary user
        const char* fullDisk; // what the disk marks full, relative to the data folder
        const char* says;
    } cases[] = {
        {"read-only data file", "BrimloData.mdb", true, nullptr, "sola lettura"},
        {"read-only work file", "BrimloDataTemp.mdb", true, nullptr, "sola lettura"},
        {"data folder on a full disk", "BrimloData.mdb", false, "", "è pieno"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/unwritable" + QString::number(index++));
        const QString folder = dataFolder();
        install(folder);
        ASSERT_TRUE(OrdinaryUser::give(m_root.path()));
        const QString file = folder + QString::fromLatin1(c.file);
        if (c.readOnlyFile) {
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup |
                                                        QFile::ReadOther));
        }
        std::optional<FaultyDisk> disk;
        if (c.fullDisk) {
            disk.emplace();
            disk->add(folder + QString::fromLatin1(c.fullDisk), FaultyDisk::Full);
        }
        const QStringList before = whatLiesIn(folder);

        DialogRecorder recorder;
        const StartLeft left = startAsPlanner();
        resetState();
        disk.reset();

        const TaskDialog::Message shown =
            refusedStart(left, recorder.shown, "Impossibile scrivere nel file di dati");
        EXPECT_TRUE(shown.content.contains(file + QStringLiteral("\"")) &&
                    shown.content.contains(QString::fromUtf8(c.says)) &&
                    shown.content.contains(QStringLiteral("Il programma non viene avviato.")))
            << shown.content.toStdString();
        EXPECT_FALSE(shown.content.contains("Routine")) << shown.content.toStdString();
        EXPECT_EQ(whatLiesIn(folder), before);
    }
}

// Another program holds the data file or the work file for itself at the
// start (reads refused too). The start waits for it beside the splash,
// which answers meanwhile and whose bar moves on, and starts once the file
// is free; a file still held when the wait gives up is named as in use in
// the plain box, and the start ends with nothing changed. The window's
// thread never waits for the file.
TEST_F(StartupFilesTest, AStartWaitsBesideTheSplashForAFileAnotherProgramHolds) {
    const struct {
        const char* name;
        const char* file;
        bool letGo; // once the bar has moved while the start waits
    } cases[] = {
        {"the data file, let go", "BrimloData.mdb", true},
        {"the work file, let go", "BrimloDataTemp.mdb", true},
        {"the data file, held past the wait", "BrimloData.mdb", false},
        {"the work file, held past the wait", "BrimloDataTemp.mdb", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/held" + QString::number(index++));
        const QString folder = dataFolder();
        install(folder);
        const QString file = folder + QString::fromLatin1(c.file);
        ExclusiveHold hold(file);
        ASSERT_TRUE(hold.holds());
        const QStringList before = whatLiesIn(folder);
        bool movedWhileWaiting = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const fSplash* splash = fSplash::Current();
            if (splash == nullptr || !hold.waitedOffTheWindowsThread() || splash->PRG->value() <= 0)
                return;
            movedWhileWaiting = true;
            if (c.letGo)
                hold.letGo();
        });
        watch.start();
        DialogRecorder recorder;
        const bool started = bMain::Main();
        watch.stop();
        const bool waitedOnTheWindowsThread = hold.waitedOnTheWindowsThread();
        EXPECT_TRUE(movedWhileWaiting) << "the splash answers and its bar moves while it waits";
        EXPECT_FALSE(waitedOnTheWindowsThread);
        if (c.letGo) {
            EXPECT_TRUE(started);
            EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.value(0).content.toStdString();
            EXPECT_NE(fMain::Existing(), nullptr);
            resetState();
            continue;
        }
        const StartLeft left{started, fMain::Existing() != nullptr, fSplash::Current() != nullptr};
        resetState();
        hold.letGo();
        const TaskDialog::Message shown =
            refusedStart(left, recorder.shown, "Impossibile aprire il file di dati");
        EXPECT_TRUE(shown.content.contains(QStringLiteral("Il file di dati \"") + file +
                                           QStringLiteral("\" è bloccato da un altro programma")) &&
                    shown.content.contains(QStringLiteral("Il programma non viene avviato.")))
            << shown.content.toStdString();
        EXPECT_FALSE(shown.content.contains("Routine")) << shown.content.toStdString();
        EXPECT_EQ(whatLiesIn(folder), before);
    }
}

// A shared database that cannot be used now: the question offering the
// local one says in Italian which file and why. Another workstation that is
// restoring it holds it as a restore does.
TEST_F(StartupFilesTest, ASharedDatabaseThatCannotBeUsedOffersTheLocalOneAndSaysWhy) {
    const struct {
        const char* name;
        bool readOnlyFolder;
        bool heldElsewhere;
        const char* says; // after the file's name
    } cases[] = {
        {"a folder that cannot be written", true, false, "\" non può essere scritto"},
        {"held by another workstation", false, true,
         "\" è bloccato da un altro programma o da un'altra postazione"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/shared" + QString::number(index++));
        install(dataFolder());
        QDir().mkpath(path("server"));
        const QString shared = path("server") + "/Condiviso.bkopt";
        ASSERT_TRUE(QFile::copy(dataFolder() + "BrimloData.mdb", shared));
        writeFile(dataFolder() + "Layout3D.dll", shared.toUtf8() + "\r\n");
        FaultyDisk disk;
        if (c.readOnlyFolder)
            disk.add(path("server"), FaultyDisk::ReadOnly);
        std::unique_ptr<jet::FileLock> restoring;
        if (c.heldElsewhere)
            restoring = jet::FileLock::exclusive(shared);
        DialogRecorder recorder(TaskDialog::YesButton);
        ASSERT_TRUE(bMain::Main());
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString& question = recorder.shown[0].content;
        EXPECT_EQ(recorder.shown[0].mainIcon, int(TaskDialog::QuestionIcon));
        EXPECT_TRUE(question.contains(shared + QString::fromUtf8(c.says)))
            << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("in use"))) << question.toStdString();
        EXPECT_EQ(bMain::nDbCondiviso, 0);
        EXPECT_EQ(bMain::cnDati->DataSource(), bMain::sDbLocale);
        resetState();
    }
}

TEST_F(StartupFilesTest, AStepThatFailsEndsTheStartWithTheReportWhileTheSplashIsUp) {
    // The client splash is still on screen when the report shows, and both
    // are gone afterwards.
    writeFile(path("program") + "/BrimloClient.dll", "");
    install(dataFolder("Lestaro"));
    writeFile(dataFolder("Lestaro") + "LayoutDataChoose.dll", "Pallet......: 40000\r\n");
    bool splashAsClient = false;
    QList<TaskDialog::Message> shown;
    ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& m) {
        shown.append(m);
        if (fSplash* splash = fSplash::Current())
            splashAsClient = !splash->HasPicture() && splash->lblTitleApp->isVisible() &&
                             splash->lblTitleApp->text() == QLatin1String("Lestaro") &&
                             splash->isVisible();
        return int(TaskDialog::OkButton);
    });
    EXPECT_FALSE(bMain::Main());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].content, QStringLiteral("App: Lestaro\r\n\r\nRoutine: bMain.Main()\r\n\r\n"
                                               "Line: 1045\r\n\r\nDescription: Overflow\r\n"));
    EXPECT_TRUE(splashAsClient);
    EXPECT_EQ(fSplash::Current(), nullptr);
    EXPECT_EQ(fMain::Existing(), nullptr);
}

TEST_F(StartupFilesTest, ASharedDatabaseThatCannotBeOpenedOffersTheLocalOne) {
    const struct {
        const char* name;
        int answer;
        bool started;
    } cases[] = {{"user starts locally", TaskDialog::YesButton, true},
                 {"user declines", TaskDialog::NoButton, false}};
    install(dataFolder());
    const QString missing = path("server") + "/Condiviso.bkopt";
    writeFile(dataFolder() + "Layout3D.dll", missing.toUtf8() + "\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fMain::Release();
        DialogRecorder recorder(c.answer);
        EXPECT_EQ(bMain::Main(), c.started);
        ASSERT_GE(recorder.shown.size(), 1);
        const TaskDialog::Message& question = recorder.shown[0];
        EXPECT_EQ(question.mainIcon, int(TaskDialog::QuestionIcon));
        EXPECT_EQ(question.commonButtons, int(TaskDialog::YesButton | TaskDialog::NoButton));
        EXPECT_TRUE(question.content.contains(missing)) << "the database is named";
        if (c.started) {
            EXPECT_EQ(recorder.shown.size(), 1);
            EXPECT_EQ(bMain::nDbCondiviso, 0);
            EXPECT_EQ(bMain::sDbDefault, bMain::sDbLocale);
            EXPECT_EQ(bMain::cnDati->DataSource(), bMain::sDbLocale);
        } else {
            // The question has said why: "No" ends the program, no other box.
            EXPECT_EQ(recorder.shown.size(), 1);
            EXPECT_EQ(fMain::Existing(), nullptr);
        }
        EXPECT_EQ(fSplash::Current(), nullptr);
    }
    // Nothing was written: the shared database is tried again next time.
    QFile file(dataFolder() + "Layout3D.dll");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), missing.toUtf8() + "\r\n");
}

TEST_F(StartupFilesTest, TheSplashBarMovesForwardInItsOrderUpTo100) {
    install(dataFolder());
    DialogRecorder recorder;
    ASSERT_TRUE(bMain::Main());
    const QList<int> expected = {0,  5,  9,  14, 19, 24, 28, 32, 34, 38, 40, 41, 42, 44, 45, 48,
                                 50, 53, 56, 60, 63, 66, 70, 73, 76, 80, 84, 88, 94, 95, 96, 100};
    EXPECT_EQ(fSplash::ProgressTrail(), expected);
    // Reopening the recordsets later does not bring the splash back.
    fMain::Existing()->InizialieRecordset();
    EXPECT_EQ(fSplash::Current(), nullptr);
    EXPECT_EQ(fSplash::ProgressTrail(), expected);
}

// The main window is built between two of the splash's steps, a long stretch
// of work: the splash is drawn as its bar moves on between the stages of the
// building, never only at the steps on either side, and the pointer is the
// busy one whenever it is drawn.
TEST_F(StartupFilesTest, TheSplashBarIsDrawnMovingOnWhileTheWindowIsBuilt) {
    class BarDrawn : public QObject {
    public:
        QSet<int> values; // in the bar's units, tenths of a step's value
        bool busyPointer = true;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            const fSplash* splash = fSplash::Current();
            if (event->type() != QEvent::Paint || splash == nullptr || watched != splash->PRG)
                return false;
            values.insert(splash->PRG->value());
            const QCursor* pointer = QGuiApplication::overrideCursor();
            busyPointer = busyPointer && pointer != nullptr && pointer->shape() == Qt::WaitCursor;
            return false;
        }
    } drawn;
    install(dataFolder());
    qApp->installEventFilter(&drawn);
    DialogRecorder recorder;
    const bool started = bMain::Main();
    qApp->removeEventFilter(&drawn);
    ASSERT_TRUE(started);
    // The window is made from the step at 5 on; its grids are coloured at 9.
    int between = 0;
    for (const int value : drawn.values)
        between += value > 50 && value < 90 ? 1 : 0;
    EXPECT_GE(between, 3) << "drawn only at the steps around the building";
    EXPECT_TRUE(drawn.busyPointer);
}

TEST_F(StartupFilesTest, NumbersFollowItalianOnAnEnglishSystem) {
    // The test program pins Italian; a machine set to English starts so.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct PinItalianAgain {
        ~PinItalianAgain() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    } pinAgain;
    install(dataFolder());
    DialogRecorder recorder;
    ASSERT_TRUE(bMain::Main());
    const struct {
        double value;
        int decimals;
        const char* shown;
    } cases[] = {{2700, 0, "2.700"}, {7.68, 2, "7,68"}, {0, 2, "0,00"}};
    for (const auto& c : cases)
        EXPECT_EQ(QLocale().toString(c.value, 'f', c.decimals), QString::fromLatin1(c.shown));
    EXPECT_EQ(QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat),
              QLocale(QLocale::Italian, QLocale::Italy)
                  .toString(QDate(2026, 3, 5), QLocale::ShortFormat));
    // A number on the window itself.
    bMain::cnDati->Execute(QStringLiteral("update AN05_AZIENDE set AN05_LAT = 45.5"));
    fMain::Existing()->InizialieRecordset();
    EXPECT_EQ(fMain::Existing()->txtDestLat->text(), QStringLiteral("45,5"));
}

// The window's rows are read on a thread of their own beside the start,
// which turns the message loop meanwhile; the window shows them as a read of
// its own would, in their order.
TEST_F(StartupFilesTest, TheWindowsRowsAreReadBesideTheStartAndShownInTheirOrder) {
    install(dataFolder());
    jet::Connection(cFunction().GetStringConnection(dataFolder() + "BrimloData.mdb"))
        .Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('C'), ('A'), ('B')"));
    DialogRecorder recorder;
    QStringList reads;
    bool started = false;
    {
        const StepsNoted noted(QStringLiteral("read window rows"));
        started = bMain::Main();
        reads = noted.runs();
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(reads, QStringList{QStringLiteral("read window rows, the window answering")});
    const std::shared_ptr<jet::Recordset>& pallets = fMain::Existing()->rstBoxes;
    QStringList codes;
    for (long row = 0; row < pallets->RecordCount(); ++row)
        codes << pallets->valueAt(row, pallets->Fields().indexOf(QStringLiteral("MG02_CODE")))
                     .toString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(recorder.shown.isEmpty());
}

// While the start waits between two of its steps, the bar moves on by the
// share of the work done, and is drawn so; never back and never onto the
// next step, which stays the step's own; the steps stay the only values
// recorded.
TEST_F(StartupFilesTest, TheSplashBarMovesBetweenTwoStepsByTheShareOfTheWorkDone) {
    fSplash* splash = fSplash::Load();
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash, kPatienceMs));
    fSplash::SetProgress(50);
    QCoreApplication::processEvents();
    PaintCount paints(splash->PRG);
    const struct {
        const char* name;
        double share;
        double shown; // the share of the bar's length
        bool moves;
    } cases[] = {{"nothing done", 0.0, 0.500, false},
                 {"a third", 1.0 / 3, 0.510, true},
                 {"less than before", 0.1, 0.510, false},
                 {"two thirds", 2.0 / 3, 0.520, true},
                 {"all", 1.0, 0.529, true},
                 {"beyond the end", 1.7, 0.529, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int paintsBefore = paints.count;
        fSplash::ShowShareTowards(53, c.share);
        EXPECT_NEAR(double(splash->PRG->value()) / splash->PRG->maximum(), c.shown, 1e-9);
        if (c.moves) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > paintsBefore; }, kPatienceMs))
                << "the bar is drawn where it now stands";
        }
    }
    fSplash::SetProgress(53);
    EXPECT_NEAR(double(splash->PRG->value()) / splash->PRG->maximum(), 0.53, 1e-9);
    EXPECT_EQ(fSplash::ProgressTrail(), (QList<int>{50, 53}));
    fSplash::Unload();
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

TEST(SplashVersion, MinorNumberHasTwoDigits) {
    const struct {
        int major, minor;
        const char* text;
    } cases[] = {{1, 21, "1.21"}, {1, 5, "1.05"}, {2, 0, "2.00"}, {1, 17, "1.17"}};
    for (const auto& c : cases)
        EXPECT_EQ(fSplash::VersionText(c.major, c.minor), QString::fromLatin1(c.text));
}

TEST(DatabaseChoiceLines, ReadAsStartUpReadsThem) {
    const struct {
        const char* name;
        QStringList lines;
        qint16 container, pallet, articoli;
    } cases[] = {
        {"no lines keep the defaults", {}, 1, 1, 2},
        {"label, blank, digit", {"Pallet......: 2"}, 1, 2, 2},
        {"label and digit", {"Pallet......:2"}, 1, 2, 2},
        {"shorter label skipped", {"Pallet: 2"}, 1, 1, 2},
        {"letter gives 0", {"Articoli....: a"}, 1, 1, 0},
        {"half to even", {"Container...: 2.5", "Pallet......: 3.5"}, 2, 4, 2},
        {"negative kept, no range test", {"Container...: -7"}, -7, 1, 2},
        {"label alone", {"Container...:"}, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartupFiles::DatabaseChoice choice;
        StartupFiles::applyChoiceLines(c.lines, choice);
        EXPECT_EQ(choice.container, c.container);
        EXPECT_EQ(choice.pallet, c.pallet);
        EXPECT_EQ(choice.articoli, c.articoli);
    }
    StartupFiles::DatabaseChoice choice;
    EXPECT_THROW(StartupFiles::applyChoiceLines({"Pallet......: 32768"}, choice), AppError);
}

TEST(TextFileLines, LineEndsAreDroppedAndTheLastOneOpensNoLine) {
    const struct {
        const char* name;
        QByteArray content;
        QStringList lines;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF ends", "a\r\nb\r\n", {"a", "b"}},
        {"LF ends, no final end", "a\nb", {"a", "b"}},
        {"blank lines inside kept", "a\r\n\r\n\nb\n", {"a", "", "", "b"}},
        {"only one final end dropped", "a\n\n", {"a", ""}},
        {"lone CR inside a line kept", "a\rb\r\n", {"a\rb"}},
        {"UTF-8 text", "Citt\xc3\xa0\r\n", {QStringLiteral("Citt\u00e0")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartupFiles::splitLines(c.content), c.lines) << c.name;
}

// A restore or a backup cut short (killed, a full disk) leaves its copy
// beside the database or the backup for good, and a restore killed while it
// brought its copy up to date that copy's journal: the next start removes the
// program's own, by their exact names, but never one that a program at work
// on that database may still be writing.
TEST_F(StartupFilesTest, AStartRemovesTheCopiesThatARestoreOrACompactionCutShortLeft) {
    install(dataFolder());
    QDir().mkpath(path("server"));
    const QString shared = path("server") + "/Condiviso.bkopt";
    ASSERT_TRUE(QFile::copy(dataFolder() + "BrimloData.mdb", shared));
    writeFile(dataFolder() + "Layout3D.dll", shared.toUtf8() + "\r\n");
    const QString restoreCopy = dataFolder() + ".BrimloData.mdb.restore.tmp";
    const QString restoreCopyJournal = restoreCopy + "-journal";
    const QString sharedRestoreCopy = path("server") + "/.Condiviso.bkopt.restore.tmp";
    const QString compactionCopy = dataFolder() + ".copia.bkopt.compact.tmp";
    const QStringList notOurs = {dataFolder() + "BrimloData.mdb.restore.tmp",
                                 dataFolder() + ".appunti.compact.tmp.txt",
                                 dataFolder() + "appunti.compact.tmp"};
    for (const QString& file :
         QStringList{restoreCopy, restoreCopyJournal, sharedRestoreCopy, compactionCopy} + notOurs)
        writeFile(file, QByteArray(8 << 20, 'x'));

    // Another copy of the program has the local database open, and a backup
    // is being compacted into the data folder.
    {
        const auto otherProgram = jet::FileLock::shared(dataFolder() + "BrimloData.mdb", 0);
        const auto backupUnderWay = jet::FileLock::exclusive(dataFolder() + "copia.bkopt");
        ASSERT_TRUE(otherProgram && backupUnderWay);
        DialogRecorder recorder;
        ASSERT_TRUE(bMain::Main());
        useFolders(m_base);
        EXPECT_TRUE(QFileInfo::exists(restoreCopy)) << "its database is open elsewhere";
        EXPECT_TRUE(QFileInfo::exists(restoreCopyJournal)) << "its database is open elsewhere";
        EXPECT_TRUE(QFileInfo::exists(compactionCopy)) << "its backup is being written";
        EXPECT_FALSE(QFileInfo::exists(sharedRestoreCopy));
    }

    DialogRecorder recorder;
    ASSERT_TRUE(bMain::Main());
    resetState();
    EXPECT_FALSE(QFileInfo::exists(restoreCopy));
    EXPECT_FALSE(QFileInfo::exists(restoreCopyJournal));
    EXPECT_FALSE(QFileInfo::exists(compactionCopy));
    for (const QString& file : notOurs)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(recorder.shown.isEmpty());
}

} // namespace
