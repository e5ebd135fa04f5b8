// What stands at a start in the place of a lock file: a link, a FIFO the
// planner may read but not write, a lock file of another user closed to the
// others; in the place of the data database's, the work database's, the one
// of the journal of an open, and a shared database's in a folder that every
// workstation writes. The planner is an ordinary user. The start refuses the
// lock at once and names it: the data and the work database are not opened
// and the start ends, in the plain box; the open is left for a later start,
// in the plain box, and the start ends with nothing changed; the planner may
// start on the local database instead of the shared one. What stands there
// is left as it is, and the file a link leads to, outside the data folder,
// keeps its permissions or stays missing.
#include "startupfixture.h"

#include "platform/jet/filelock.h"
#include "services/fileidentity.h"
#include "services/openjournal.h"
#include "startup/fsplash.h"
#include "support/earlierversion.h"
#include "support/ordinaryuser.h"

#include <QFileInfo>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class LockPlaces : public StartupFixture {
protected:
    // The permission bits of the file at `path`, -1 when there is none.
    static int modeOf(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 07777);
    }

    // The kind and permission bits of what stands at `path` itself, -1 when
    // nothing does.
    static int placeOf(const QString& path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode);
    }

    // A socket bound at `place`: bound under a short name first, since a
    // socket's address holds a short path only, and then moved there.
    bool makeSocket(const QString& place) const {
        const QByteArray bound = QFile::encodeName(m_root.path() + "/s");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (bound.size() >= int(sizeof(address.sun_path)))
            return false;
        std::memcpy(address.sun_path, bound.constData(), size_t(bound.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool made =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::rename(bound.constData(), QFile::encodeName(place).constData()) == 0;
        ::close(fd);
        return made;
    }
};

TEST_F(LockPlaces, WhatStandsInALockFilesPlaceIsRefusedAtOnceNamedAndNeverFollowed) {
    enum Lock { DataDatabase, WorkDatabase, Journal, SharedDatabase };
    const struct {
        const char* name;
        Lock lock;
    } locks[] = {{"the data database's", DataDatabase},
                 {"the work database's", WorkDatabase},
                 {"the open journal's", Journal},
                 {"a shared database's", SharedDatabase}};
    enum InPlace { LinkToPrivateFile, LinkToNothing, Fifo, ClosedFile };
    const QString inPlace = QStringLiteral("Impossibile creare il file di blocco \"%1\": al suo "
                                           "posto c'è ");
    const struct {
        const char* name;
        InPlace what;
        QString refusal; // %1 the lock file
    } places[] = {
        {"a link to a private file", LinkToPrivateFile,
         inPlace + "un collegamento a un altro file."},
        {"a link to nothing", LinkToNothing, inPlace + "un collegamento a un altro file."},
        {"a FIFO the planner may read but not write", Fifo,
         inPlace + "una FIFO (pipe con nome), non un file."},
        {"a lock file of another user, closed to the others", ClosedFile,
         "Impossibile aprire il file di blocco \"%1\": c'è già, ma i suoi permessi non "
         "consentono a questo utente di aprirlo."},
    };
    int index = 0;
    for (const auto& [lockName, lock] : locks) {
        for (const auto& [placeName, what, refusal] : places) {
            SCOPED_TRACE(std::string(lockName) + ", " + placeName);
            useFolders(m_root.path() + "/case" + QString::number(index++));
            install(dataFolder());
            ASSERT_TRUE(QDir().mkpath(path("privata")));
            const QString target = path("privata/chiavi.txt");
            if (what == LinkToPrivateFile) {
                writeFile(target, "segreto");
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
            }
            const QString work = dataFolder() + "BrimloDataTemp.mdb";
            QString database;
            QString lockFile;
            switch (lock) {
            case DataDatabase:
                database = dataFolder() + "BrimloData.mdb";
                lockFile = jet::FileLock::companionOf(database);
                break;
            case WorkDatabase:
                database = work;
                lockFile = jet::FileLock::companionOf(database);
                break;
            case Journal:
                // An open the program did not end, with nothing set aside.
                OpenJournal::write(work,
                                   {OpenJournal::Step::SettingAside, path("risultato.dtopt")});
                lockFile = jet::FileLock::companionOf(OpenJournal::path(work));
                break;
            case SharedDatabase: {
                ASSERT_TRUE(QDir().mkpath(path("server")));
                database = path("server/Condiviso.bkopt");
                ASSERT_TRUE(QFile::copy(dataFolder() + "BrimloData.mdb", database));
                writeFile(dataFolder() + "Layout3D.dll", database.toUtf8() + "\r\n");
                lockFile = jet::FileLock::companionOf(database);
                break;
            }
            }
            switch (what) {
            case LinkToPrivateFile:
            case LinkToNothing:
                ASSERT_TRUE(QFile::link(target, lockFile));
                break;
            case Fifo:
                ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0444), 0);
                break;
            case ClosedFile:
                break;
            }
            // Everything the test laid out is the planner's own, but for the
            // other user's lock file.
            ASSERT_TRUE(OrdinaryUser::give(m_root.path()));
            if (what == ClosedFile) {
                ASSERT_TRUE(OrdinaryUser::makeClosedFile(lockFile));
            }
            const int placeBefore = placeOf(lockFile);

            DialogRecorder recorder(TaskDialog::YesButton);
            [[maybe_unused]] const auto [started, windowLeft, splashLeft] = startAsPlanner();
            const int condiviso = bMain::nDbCondiviso;
            resetState();

            EXPECT_EQ(placeOf(lockFile), placeBefore) << "left as it is";
            if (what == LinkToPrivateFile || what == LinkToNothing) {
                EXPECT_EQ(modeOf(target), what == LinkToNothing ? -1 : 0600);
                EXPECT_EQ(QFileInfo(lockFile).symLinkTarget(), target);
            }
            // The data or the work database cannot be opened; the open is
            // left for a later start; the planner may start on the local
            // database.
            EXPECT_EQ(started, lock == SharedDatabase);
            EXPECT_EQ(recorder.shown.size(), 1);
            const TaskDialog::Message shown = recorder.shown.value(0);
            const QString& content = shown.content;
            EXPECT_TRUE(content.contains(refusal.arg(lockFile))) << content.toStdString();
            switch (lock) {
            case DataDatabase:
            case WorkDatabase:
                EXPECT_EQ(shown.windowTitle, "Attenzione");
                EXPECT_EQ(shown.mainInstruction, "Impossibile aprire il file di dati");
                EXPECT_EQ(shown.mainIcon, int(TaskDialog::WarningIcon));
                EXPECT_TRUE(content.contains("Il file di dati \"" + database + '"'))
                    << content.toStdString();
                EXPECT_FALSE(content.contains("Routine")) << content.toStdString();
                EXPECT_FALSE(windowLeft);
                break;
            case Journal:
                EXPECT_EQ(shown.mainInstruction, "Apertura dell'ottimizzazione in sospeso");
                EXPECT_EQ(OpenJournal::read(work).step, OpenJournal::Step::SettingAside)
                    << "nothing changed";
                EXPECT_FALSE(windowLeft);
                break;
            case SharedDatabase:
                EXPECT_EQ(shown.mainIcon, int(TaskDialog::QuestionIcon));
                EXPECT_TRUE(content.contains(database)) << content.toStdString();
                EXPECT_EQ(condiviso, 0);
                break;
            }
        }
    }
}

// An open of a saved result that the program did not end, whose journal
// the start cannot hold, for what stands in the place of its lock: the open
// can be neither settled nor left pending while the program runs, since the
// work database is set aside, or holds the chosen result beside pallets that
// are not its own. The plain box alone says so and that nothing was changed,
// and the start ends: nothing in the data folder has changed, the data
// database of an earlier version not brought up to date either, and the open
// is there for the start after the planner has removed the cause.
TEST_F(LockPlaces, AnOpenWhoseJournalCannotBeHeldEndsTheStartWithNothingChanged) {
    const struct {
        const char* name;
        OpenJournal::Step step;
    } opens[] = {{"the work database set aside", OpenJournal::Step::SettingAside},
                 {"the chosen result in its place", OpenJournal::Step::InPlace}};
    enum Place { Fifo, Socket, Folder, Link, ClosedFile };
    const QString inPlace = QStringLiteral("Impossibile creare il file di blocco \"%1\": al suo "
                                           "posto c'è ");
    const struct {
        const char* name;
        Place what;
        QString refusal; // %1 the lock file
    } places[] = {
        {"a FIFO", Fifo, inPlace + "una FIFO (pipe con nome), non un file."},
        {"a socket", Socket, inPlace + "un socket, non un file."},
        {"a folder", Folder, inPlace + "una cartella, non un file."},
        {"a link", Link, inPlace + "un collegamento a un altro file."},
        {"a lock file of another user, closed to the others", ClosedFile,
         "Impossibile aprire il file di blocco \"%1\": c'è già, ma i suoi permessi non "
         "consentono a questo utente di aprirlo."},
    };
    int index = 0;
    for (const auto& [openName, step] : opens) {
        for (const auto& [placeName, what, refusal] : places) {
            SCOPED_TRACE(std::string(openName) + ", " + placeName);
            useFolders(m_root.path() + "/open" + QString::number(index++));
            install(dataFolder());
            const QString work = dataFolder() + "BrimloDataTemp.mdb";
            const QString chosen = path("risultato.dtopt");
            ASSERT_TRUE(QFile::copy(work, chosen));
            QString error;
            ASSERT_TRUE(EarlierVersion::makeOf(dataFolder() + "BrimloData.mdb", &error))
                << error.toStdString();
            // The open as the program killed in the middle of it left it.
            OpenJournal::write(work, {step, chosen, FileIdentity::of(work)});
            ASSERT_TRUE(QFile::rename(work, dataFolder() + "BrimloDataTempBkp.mdb"));
            if (step == OpenJournal::Step::InPlace) {
                ASSERT_TRUE(QFile::copy(chosen, work));
            }
            const QString lockFile = jet::FileLock::companionOf(OpenJournal::path(work));
            switch (what) {
            case Fifo:
                ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0444), 0);
                break;
            case Socket:
                ASSERT_TRUE(makeSocket(lockFile));
                break;
            case Folder:
                ASSERT_TRUE(QDir().mkdir(lockFile));
                break;
            case Link:
                writeFile(path("chiavi.txt"), "segreto");
                ASSERT_TRUE(QFile::link(path("chiavi.txt"), lockFile));
                break;
            case ClosedFile:
                break;
            }
            ASSERT_TRUE(OrdinaryUser::give(m_root.path()));
            if (what == ClosedFile) {
                ASSERT_TRUE(OrdinaryUser::makeClosedFile(lockFile));
            }
            const QStringList before = whatLiesIn(dataFolder());

            DialogRecorder recorder;
            const StartLeft left = startAsPlanner();
            // The program ends: its connections go with it.
            resetState();

            const TaskDialog::Message shown =
                refusedStart(left, recorder.shown, "Apertura dell'ottimizzazione in sospeso");
            EXPECT_TRUE(shown.content.contains(refusal.arg(lockFile)))
                << shown.content.toStdString();
            EXPECT_TRUE(shown.content.contains(chosen)) << shown.content.toStdString();
            EXPECT_TRUE(shown.content.contains("Nulla è stato cambiato. Rimuovere la causa e "
                                               "riavviare il programma"))
                << shown.content.toStdString();
            EXPECT_EQ(whatLiesIn(dataFolder()), before);
        }
    }
}

} // namespace
