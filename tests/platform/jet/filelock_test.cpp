// The lock file beside a database as a shared and an exclusive lock open it,
// for a planner who is an ordinary user: made afresh it is open to every
// workstation; a link in its place is refused, naming it, and never
// followed, and so is, at once, whatever else is no plain file (a FIFO that
// an open for reading would wait on for ever, a folder, a socket), and a
// lock file that is there but that the planner may not open; a file that was
// there keeps its permissions.
#include "platform/jet/error.h"
#include "platform/jet/filelock.h"
#include "support/faultydisk.h"
#include "support/leftsocket.h"
#include "support/ordinaryuser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kind and permission bits of the file at `path`, -1 when there is none.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode);
}

// Leaves nothing at `path`, whatever was there.
void clearPlace(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0)
        ::rmdir(name.constData());
}

class JetFileLock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid() && m_elsewhere.isValid());
        m_oldMask = ::umask(022);
    }
    void TearDown() override { ::umask(m_oldMask); }

    QString database() const { return m_data.filePath(QStringLiteral("Condiviso.bkopt")); }
    QString lockFile() const { return jet::FileLock::companionOf(database()); }
    // A file of the planner's own, in a folder of its own, only they may
    // read and write.
    QString privateFile() const { return m_elsewhere.filePath(QStringLiteral("chiavi.txt")); }
    void makePrivateFile() const {
        QFile out(privateFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("segreto");
        out.close();
        ASSERT_EQ(::chmod(QFile::encodeName(privateFile()).constData(), 0600), 0);
    }

    QTemporaryDir m_data;
    QTemporaryDir m_elsewhere;
    mode_t m_oldMask = 0;
};

TEST_F(JetFileLock, OnlyAPlainLockFileItsUserMayOpenIsTakenAndOneThatWasThereKeepsItsPermissions) {
    enum Before {
        Nothing,
        LinkToPrivateFile,
        LinkToNothing,
        SecondNameOfPrivateFile,
        Fifo,
        Folder,
        Socket,
        ClosedFile
    };
    const QString inPlace = QStringLiteral("Impossibile creare il file di blocco \"%1\": al suo "
                                           "posto c'è ");
    const struct {
        const char* name;
        Before before;
        QString refusal; // %1 the lock file; empty when the lock is taken
    } cases[] = {
        {"no lock file: made, open to every workstation", Nothing, {}},
        {"a link to a private file", LinkToPrivateFile,
         inPlace + "un collegamento a un altro file."},
        {"a link to nothing", LinkToNothing, inPlace + "un collegamento a un altro file."},
        {"a second name of a private file: taken, its permissions kept",
         SecondNameOfPrivateFile,
         {}},
        {"a FIFO the user may read but not write", Fifo,
         inPlace + "una FIFO (pipe con nome), non un file."},
        {"a folder", Folder, inPlace + "una cartella, non un file."},
        {"a socket", Socket, inPlace + "un socket, non un file."},
        {"a lock file of another user, closed to the others", ClosedFile,
         "Impossibile aprire il file di blocco \"%1\": c'è già, ma i suoi permessi non "
         "consentono a questo utente di aprirlo."},
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<jet::FileLock>(const QString&)> take;
    } modes[] = {
        {"shared",
         [](const QString& db) {
             return jet::FileLock::shared(db, 0);
         }},
        {"exclusive",
         [](const QString& db) {
             return jet::FileLock::exclusive(db);
         }},
    };
    // What the planner's side puts in the lock file's place before the lock.
    const auto putInPlace = [this](Before before) {
        const QByteArray lock = QFile::encodeName(lockFile());
        switch (before) {
        case Nothing:
        case ClosedFile:
            break;
        case LinkToPrivateFile:
            ASSERT_NO_FATAL_FAILURE(makePrivateFile());
            ASSERT_TRUE(QFile::link(privateFile(), lockFile()));
            break;
        case LinkToNothing:
            ASSERT_TRUE(QFile::link(privateFile(), lockFile()));
            break;
        case SecondNameOfPrivateFile:
            ASSERT_NO_FATAL_FAILURE(makePrivateFile());
            ASSERT_EQ(::link(QFile::encodeName(privateFile()).constData(), lock.constData()), 0);
            break;
        case Fifo:
            ASSERT_EQ(::mkfifo(lock.constData(), 0444), 0);
            break;
        case Folder:
            ASSERT_TRUE(QDir().mkdir(lockFile()));
            break;
        case Socket:
            ASSERT_TRUE(makeSocket(lockFile()));
            break;
        }
    };
    for (const auto& mode : modes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            clearPlace(lockFile());
            QFile::remove(privateFile());
            ASSERT_NO_FATAL_FAILURE(putInPlace(c.before));
            ASSERT_TRUE(OrdinaryUser::give(m_data.path()) &&
                        OrdinaryUser::give(m_elsewhere.path()));
            if (c.before == ClosedFile) {
                ASSERT_TRUE(OrdinaryUser::makeClosedFile(lockFile()));
            }
            const bool linked = c.before == LinkToPrivateFile || c.before == LinkToNothing ||
                                c.before == SecondNameOfPrivateFile;
            // The file whose permissions the lock must keep.
            const QString kept = linked ? privateFile() : lockFile();
            const int modeBefore = modeOf(kept);

            std::unique_ptr<jet::FileLock> held;
            long number = 0;
            QString description;
            {
                OrdinaryUser planner;
                try {
                    held = mode.take(database());
                } catch (const jet::Error& e) {
                    number = e.number();
                    description = e.description();
                }
            }
            EXPECT_EQ(number, c.refusal.isEmpty() ? 0L : long(jet::Error::LockRefused));
            EXPECT_EQ(held != nullptr, c.refusal.isEmpty());
            if (!c.refusal.isEmpty()) {
                EXPECT_EQ(description, c.refusal.arg(lockFile()));
            }
            EXPECT_EQ(modeOf(kept), c.before == Nothing ? int(S_IFREG | 0666) : modeBefore);
            held.reset();
            if (c.before == LinkToPrivateFile || c.before == SecondNameOfPrivateFile) {
                QFile in(privateFile());
                ASSERT_TRUE(in.open(QIODevice::ReadOnly));
                EXPECT_EQ(in.readAll(), "segreto");
            }
        }
    }
}

// A folder that takes no locks (a network folder mounted without them): a
// shared lock is skipped and the exclusive one refused, naming the folder,
// and neither leaves the lock file it made there.
TEST_F(JetFileLock, AFolderThatTakesNoLocksKeepsNoLockFile) {
    FaultyDisk disk;
    disk.addPlainFiles(m_data.path() + u'/', FaultyDisk::NoLocks);
    EXPECT_EQ(jet::FileLock::shared(database(), 0), nullptr);
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    try {
        jet::FileLock::exclusive(database());
        ADD_FAILURE() << "the exclusive lock was taken";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.number(), long(jet::Error::LockRefused));
        EXPECT_TRUE(e.description().contains(u'"' + database() + u'"') &&
                    e.description().contains(QStringLiteral("non consente di bloccare i file")))
            << e.description().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

} // namespace
