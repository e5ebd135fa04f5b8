// The lock file beside a database as a shared and an exclusive lock open it:
// made afresh it is open to every workstation; a link in its place is
// refused, naming it, and never followed; a file that was there keeps its
// permissions.
#include "platform/jet/error.h"
#include "platform/jet/filelock.h"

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

// The permission bits of the file at `path`, -1 when there is none.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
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

TEST_F(JetFileLock, ALockFileIsNeverOpenedThroughALinkNorOpenedUpWhenItWasThere) {
    enum Before { Nothing, LinkToPrivateFile, LinkToNothing, SecondNameOfPrivateFile };
    const struct {
        const char* name;
        Before before;
        bool refused;
        int mode; // of the lock file's file afterwards, -1 for none
    } cases[] = {
        {"no lock file: made, open to every workstation", Nothing, false, 0666},
        {"a link to a private file", LinkToPrivateFile, true, 0600},
        {"a link to nothing", LinkToNothing, true, -1},
        {"a second name of a private file: taken, its permissions kept", SecondNameOfPrivateFile,
         false, 0600},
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
    for (const auto& mode : modes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            QFile::remove(lockFile());
            QFile::remove(privateFile());
            if (c.before == LinkToPrivateFile || c.before == SecondNameOfPrivateFile)
                makePrivateFile();
            if (c.before == LinkToPrivateFile || c.before == LinkToNothing)
                ASSERT_TRUE(QFile::link(privateFile(), lockFile()));
            if (c.before == SecondNameOfPrivateFile)
                ASSERT_EQ(::link(QFile::encodeName(privateFile()).constData(),
                                 QFile::encodeName(lockFile()).constData()),
                          0);
            std::unique_ptr<jet::FileLock> held;
            long number = 0;
            QString description;
            try {
                held = mode.take(database());
            } catch (const jet::Error& e) {
                number = e.number();
                description = e.description();
            }
            EXPECT_EQ(number, c.refused ? long(jet::Error::LinkInPlace) : 0L);
            EXPECT_EQ(held != nullptr, !c.refused);
            if (c.refused)
                EXPECT_EQ(description, "Impossibile creare il file di blocco \"" + lockFile() +
                                           "\": al suo posto c'è un collegamento a un altro file.");
            EXPECT_EQ(modeOf(c.before == Nothing ? lockFile() : privateFile()), c.mode);
            held.reset();
            if (c.before == LinkToPrivateFile || c.before == SecondNameOfPrivateFile) {
                QFile in(privateFile());
                ASSERT_TRUE(in.open(QIODevice::ReadOnly));
                EXPECT_EQ(in.readAll(), "segreto");
            }
        }
    }
}

} // namespace
