// A data file that never ends (a named pipe that no program writes to, or
// whose writer never closes it) is read with the window answering: the
// planner stops the read with the import button or by closing the window,
// then chooses another file, and the thread that read the pipe ends.
#include "import/datafileread.h"
#include "importfixture.h"
#include "platform/grid/flexgrid.h"
#include "support/patience.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A named pipe that never ends while the test holds it. Should the window's
// own thread wait on it, the test would never end: once the patience is
// spent, the pipe is given an end (its writer closed, or a writer that comes
// and goes), so the wait ends and the test fails instead.
class NeverEndingPipe {
public:
    // With `start`, the test writes those bytes, the start of a first
    // record that never ends, and keeps the pipe open for writing; without,
    // no program writes to it.
    NeverEndingPipe(const QString& path, const char* start) : m_path(QFile::encodeName(path)) {
        EXPECT_EQ(::mkfifo(m_path.constData(), 0600), 0) << std::strerror(errno);
        if (start) {
            // Opened at both ends, it waits for no reader.
            m_writer = ::open(m_path.constData(), O_RDWR | O_CLOEXEC);
            EXPECT_GE(m_writer, 0) << std::strerror(errno);
            const auto length = ssize_t(std::strlen(start));
            EXPECT_EQ(::write(m_writer, start, size_t(length)), length);
        }
        m_rescue = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                                 [this] { return m_finished; }))
                end();
        });
    }
    ~NeverEndingPipe() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_rescue.join();
        if (m_feeder.joinable())
            m_feeder.join();
        end();
    }

    // Writes `bytes` and closes, on a thread of its own, once a reader has
    // the pipe open.
    void feedOnce(const QByteArray& bytes) {
        m_feeder = std::thread([this, bytes] {
            for (;;) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())),
                              ssize_t(bytes.size()));
                    ::close(fd);
                    return;
                }
                std::unique_lock lock(m_mutex);
                if (m_done.wait_for(lock, std::chrono::milliseconds(10),
                                    [this] { return m_finished; }))
                    return;
            }
        });
    }

private:
    void end() {
        if (m_writer >= 0) {
            ::close(m_writer);
            m_writer = -1;
            return;
        }
        // A reader waiting in open() is let through by a writer that comes
        // and goes, and then finds the pipe ended.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray m_path;
    int m_writer = -1;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_rescue;
    std::thread m_feeder;
};

using PipeFile = ImportFixture;

TEST_F(PipeFile, ChoosingItLeavesTheWindowAnswering) {
    const struct {
        const char* what;
        const char* name;
        const char* start;
        bool closeWindow;
    } cases[] = {
        {"no writer, stopped with the button", "vuota.csv", nullptr, false},
        {"a writer that never ends its first line, stopped with the button", "aperta.csv", "a;b",
         false},
        {"no writer, the window closed", "chiusa.csv", nullptr, true},
        {"an XML pipe whose writer never ends its first record, the window closed", "aperta.xml",
         "<dati><riga><a>1</a>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fImport w(tables());
        w.show();
        const QString first = writeFile(QStringLiteral("prima.csv"), "1;2\r\n");
        nextFile = first;
        w.cmdSelFileDati_Click();
        const QStringList earlier = w.sourceColumns();
        ASSERT_EQ(earlier.size(), 2) << lastMessageText().toStdString();
        w.GRID->setTextMatrix(1, 4, QStringLiteral("Colonna [2]"));

        messages.clear();
        const QString path = files.filePath(QString::fromLatin1(c.name));
        NeverEndingPipe pipe(path, c.start);
        // Runs only if the window answers while the pipe is read.
        bool answered = false;
        QTimer::singleShot(0, &w, [&] {
            answered = w.isImporting() && w.cmdImporta->text() == QStringLiteral("Interrompi") &&
                       !w.cmdSelFileDati->isEnabled();
            if (c.closeWindow)
                w.close();
            else
                w.cmdImporta->click();
        });
        nextFile = path;
        w.cmdSelFileDati_Click();
        EXPECT_TRUE(answered);
        EXPECT_FALSE(w.isImporting());
        EXPECT_TRUE(messages.isEmpty()) << lastMessageText().toStdString();
        // A stopped read leaves the earlier file whole: its path, columns
        // and mapping.
        EXPECT_EQ(w.fileDati(), first);
        EXPECT_EQ(w.txtConnString->text(), first);
        EXPECT_EQ(w.sourceColumns(), earlier);
        EXPECT_EQ(w.GRID->textMatrix(1, 4), QStringLiteral("Colonna [2]"));
        EXPECT_EQ(w.isVisible(), !c.closeWindow);
        EXPECT_TRUE(QTest::qWaitFor([] { return DataFileRead::running() == 0; }, kPatienceMs));
        if (c.closeWindow)
            continue;
        EXPECT_TRUE(w.cmdSelFileDati->isEnabled());
        EXPECT_EQ(w.cmdImporta->text(), QStringLiteral("Importa dati"));
        nextFile = writeFile(QStringLiteral("dopo.csv"), "1;2;3\r\n");
        w.cmdSelFileDati_Click();
        EXPECT_EQ(w.sourceColumns().size(), 3) << lastMessageText().toStdString();
    }
}

// A pipe whose writer wrote its lines and left gives its columns; the
// import reads it again, finds no writer any more, and is stopped as well,
// saying so and that nothing was imported.
TEST_F(PipeFile, TheImportsOwnReadIsStoppedToo) {
    const QString path = files.filePath(QStringLiteral("clienti.csv"));
    NeverEndingPipe pipe(path, nullptr);
    fImport w(tables());
    w.cmbTo->setCurrentIndex(3); // customers
    nextFile = path;
    // The columns are read once the writer has come and gone.
    QTimer::singleShot(0, &w, [&] { pipe.feedOnce("C1;Roma\r\n"); });
    w.cmdSelFileDati_Click();
    ASSERT_EQ(w.sourceColumns(), (QStringList{"Colonna [1]", "Colonna [2]"}))
        << lastMessageText().toStdString();
    w.GRID->setTextMatrix(1, 4, QStringLiteral("Colonna [1]"));
    const long seeded = count(QStringLiteral("AN04_CLIENTI"));
    bool answered = false;
    QTimer::singleShot(0, &w, [&] {
        answered = w.isImporting();
        w.cmdImporta->click();
    });
    w.cmdImporta_Click();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(w.isImporting());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
    EXPECT_TRUE(messages[0].content.contains(QStringLiteral("interrotta su richiesta")) &&
                messages[0].content.contains(
                    QStringLiteral("Nessuna riga dell'origine è stata importata.")))
        << messages[0].content.toStdString();
    EXPECT_EQ(count(QStringLiteral("AN04_CLIENTI")), seeded);
    EXPECT_TRUE(QTest::qWaitFor([] { return DataFileRead::running() == 0; }, kPatienceMs));
}

// A device that never ends is no data file: choosing one ends at its first
// bytes, with the reason said, instead of reading for good.
TEST_F(PipeFile, ADeviceWithoutEndIsRefusedAtItsFirstBytes) {
    const QString zeros = files.filePath(QStringLiteral("zeri.csv"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    fImport w(tables());
    nextFile = zeros;
    w.cmdSelFileDati_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].content.contains(QStringLiteral("carattere nullo alla riga 1")))
        << messages[0].content.toStdString();
    EXPECT_TRUE(w.fileDati().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return DataFileRead::running() == 0; }, kPatienceMs));
}

} // namespace
