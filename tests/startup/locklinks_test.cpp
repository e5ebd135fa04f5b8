// Lock files that a link stands in place of: the data database's, the one of
// the journal of an open, and a shared database's in a folder that every
// workstation writes. The start refuses the lock and names it, and the file
// the link leads to, outside the data folder, keeps its permissions or stays
// missing.
#include "startupfixture.h"

#include "platform/jet/filelock.h"
#include "services/openjournal.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

class LockLinks : public StartupFixture {
protected:
    // The permission bits of the file at `path`, -1 when there is none.
    static int modeOf(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 07777);
    }
};

TEST_F(LockLinks, ALinkInPlaceOfALockFileIsRefusedNamedAndNeverFollowed) {
    enum Lock { DataDatabase, Journal, SharedDatabase };
    const struct {
        const char* name;
        Lock lock;
    } locks[] = {{"the data database's", DataDatabase},
                 {"the open journal's", Journal},
                 {"a shared database's", SharedDatabase}};
    int index = 0;
    for (const auto& [name, lock] : locks) {
        for (const bool leadsNowhere : {false, true}) {
            SCOPED_TRACE(std::string(name) +
                         (leadsNowhere ? ", a link to nothing" : ", a link to a private file"));
            useFolders(m_root.path() + "/case" + QString::number(index++));
            install(dataFolder());
            ASSERT_TRUE(QDir().mkpath(path("privata")));
            const QString target = path("privata/chiavi.txt");
            if (!leadsNowhere) {
                writeFile(target, "segreto");
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
            }
            const QString work = dataFolder() + "BrimloDataTemp.mdb";
            QString lockFile;
            switch (lock) {
            case DataDatabase:
                lockFile = jet::FileLock::companionOf(dataFolder() + "BrimloData.mdb");
                break;
            case Journal:
                // An open the program did not end, with nothing set aside.
                OpenJournal::write(work,
                                   {OpenJournal::Step::SettingAside, path("risultato.dtopt")});
                lockFile = jet::FileLock::companionOf(OpenJournal::path(work));
                break;
            case SharedDatabase: {
                ASSERT_TRUE(QDir().mkpath(path("server")));
                const QString shared = path("server/Condiviso.bkopt");
                ASSERT_TRUE(QFile::copy(dataFolder() + "BrimloData.mdb", shared));
                writeFile(dataFolder() + "Layout3D.dll", shared.toUtf8() + "\r\n");
                lockFile = jet::FileLock::companionOf(shared);
                break;
            }
            }
            ASSERT_TRUE(QFile::link(target, lockFile));

            DialogRecorder recorder(TaskDialog::YesButton);
            const bool started = bMain::Main();
            const int condiviso = bMain::nDbCondiviso;
            resetState();

            EXPECT_EQ(modeOf(target), leadsNowhere ? -1 : 0600);
            EXPECT_EQ(QFileInfo(lockFile).symLinkTarget(), target) << "the link left as it is";
            // The data database cannot be opened; the open is left for a
            // later start; the planner may start on the local database.
            EXPECT_EQ(started, lock != DataDatabase);
            EXPECT_EQ(recorder.shown.size(), 1);
            const TaskDialog::Message shown = recorder.shown.value(0);
            const QString& content = shown.content;
            EXPECT_TRUE(content.contains("Impossibile creare il file di blocco \"" + lockFile +
                                         "\": al suo posto c'è un collegamento a un altro file."))
                << content.toStdString();
            switch (lock) {
            case DataDatabase:
                EXPECT_TRUE(content.contains("Routine: bMain.Main()")) << content.toStdString();
                break;
            case Journal:
                EXPECT_EQ(shown.mainInstruction, "Apertura dell'ottimizzazione in sospeso");
                EXPECT_EQ(OpenJournal::read(work).step, OpenJournal::Step::SettingAside)
                    << "nothing changed";
                break;
            case SharedDatabase:
                EXPECT_EQ(shown.mainIcon, int(TaskDialog::QuestionIcon));
                EXPECT_EQ(condiviso, 0);
                break;
            }
        }
    }
}

} // namespace
