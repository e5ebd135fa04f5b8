// A data file that changes while it is imported: cut short or grown,
// rewritten in place (keeping its inode, and even its size and modification
// time: with its columns swapped, or only its rows rewritten), or another
// file put in its place, be it while the file is checked, before its rows
// are read or later. The import stops where it sees the change: the rows
// stored before it stay stored and are counted, no row of the changed bytes
// is stored, and the closing message names the file, says what changed and
// that the import can be run again, instead of saying the import was
// completed. A file whose bytes stay as they were, whatever is done to its
// attributes and links meanwhile, is imported whole.
#include "importfixture.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// When the first row is written, the reading is at most two blocks of a few
// thousand rows and a chunk ahead of it (DataFileRead): about half of these
// rows, whatever the machine's speed, so the change always comes while it
// still has the rest to read.
constexpr int fileRows = 40000;

enum class Content {
    Pallets,
    Swapped, // the code and weight columns exchanged
    Heavier, // every pallet weighing 9 instead of 7
};

// The pallets' file: each row padded by a note, so that a chunk holds a
// thousand rows or so. Every line of every content has the same length, so
// the file keeps its size whatever it holds.
QByteArray pallets(Content content) {
    const QByteArray note(160, 'n');
    QByteArray text = content == Content::Swapped ? "weight;len;wid;hei;code;note\n"
                                                  : "code;len;wid;hei;weight;note\n";
    for (int i = 0; i < fileRows; ++i) {
        const QByteArray code = 'P' + QByteArray::number(i).rightJustified(6, '0');
        const QByteArray row = content == Content::Swapped ? QByteArray("7;1200;800;1000;" + code)
                               : content == Content::Heavier
                                   ? QByteArray(code + ";1200;800;1000;9")
                                   : QByteArray(code + ";1200;800;1000;7");
        text += row + ';' + note + '\n';
    }
    return text;
}

// The same pallets as XML records, tagged by the names of the CSV file.
QByteArray palletsXml() {
    const QByteArray note(160, 'n');
    QByteArray text = "<pallets>\n";
    for (int i = 0; i < fileRows; ++i)
        text += "<p><code>P" + QByteArray::number(i).rightJustified(6, '0') +
                "</code><len>1200</len><wid>800</wid><hei>1000</hei><weight>7</weight><note>" +
                note + "</note></p>\n";
    return text + "</pallets>\n";
}

// Writes `bytes` over the file in place from the byte `from` on, keeping
// its inode, and puts its access and modification times back, as a copy that
// keeps times does.
void rewriteKeepingTimes(const QString& path, const QByteArray& bytes, qsizetype from = 0) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat before = {};
    ASSERT_EQ(::fstat(fd, &before), 0);
    EXPECT_EQ(::pwrite(fd, bytes.constData() + from, size_t(bytes.size() - from), off_t(from)),
              bytes.size() - from);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // The change time the system gives a write comes from a clock that
    // ticks in steps: on a machine fast enough to rewrite the file within
    // the step the import opened it in, the times are put back until the
    // step has passed, as they would be by a copy made any later.
    struct stat after = {};
    do {
        EXPECT_EQ(::futimens(fd, times), 0);
        ASSERT_EQ(::fstat(fd, &after), 0);
    } while (after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
             after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ::close(fd);
}

// When the change comes.
enum class When {
    // After the import checked the file and before it reads the rows: when
    // the window asks the main window for the table it imports into. The
    // change is seen before the first read of the rows.
    BeforeTheRows,
    // When the first row is written.
    AtRowZero,
};

// What an import of the pallets' file did.
struct Imported {
    long read = 0; // rows read, written or skipped
    ImportCounts counts;
};

class ChangingFile : public ImportFixture {
protected:
    long storedPallets(const char* weight = "7") {
        const auto rs = connection->Execute(
            QStringLiteral("select count(*) from MG02_BOXES where MG02_CODE like 'P0*' and "
                           "MG02_WEIGHT = %1 and MG02_LENGTH = 1200")
                .arg(QLatin1String(weight)));
        return rs->Fields(0).Value().toLongLong();
    }

    // Chooses the pallets' file at `path` for the pallets in stock, maps the
    // code, the sizes and the weight by the names line, and imports it,
    // running `change` at `when`. `chosen`, when given, runs once the file
    // is chosen and before the import starts.
    Imported importPallets(const QString& path, When when,
                           const std::function<void(const QString& path)>& change,
                           const std::function<void()>& chosen = {}) {
        std::function<void()> beforeTheRows;
        ImportTables mainWindow = tables();
        mainWindow.connection = [this, &beforeTheRows](int) {
            if (beforeTheRows)
                std::exchange(beforeTheRows, {})();
            return connection;
        };
        fImport w(mainWindow);
        w.cmbTo->setCurrentIndex(1); // pallets in stock
        w.chkPrimaRigaHead->setChecked(true);
        nextFile = path;
        w.cmdSelFileDati_Click();
        EXPECT_EQ(w.fileDati(), path) << lastMessageText().toStdString();
        const struct {
            const char* column;
            const char* source;
        } mapping[] = {{"MG02_CODE", "code"},
                       {"MG02_LENGTH", "len"},
                       {"MG02_WIDTH", "wid"},
                       {"MG02_HEIGHT", "hei"},
                       {"MG02_WEIGHT", "weight"}};
        for (const auto& m : mapping)
            for (int row = 1; row < w.GRID->rows(); ++row)
                if (w.GRID->textMatrix(row, 2) == QLatin1String(m.column)) {
                    w.GRID->setTextMatrix(row, 4, QString::fromLatin1(m.source));
                    w.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
                }
        if (chosen)
            chosen();
        Imported imported;
        if (when == When::BeforeTheRows)
            beforeTheRows = [&] {
                change(path);
            };
        w.onRowProgress = [&](long row) {
            if (row == 0 && when == When::AtRowZero)
                change(path);
            imported.read = row + 1;
        };
        messages.clear();
        w.cmdImporta_Click();
        imported.counts = w.lastCounts();
        return imported;
    }

    // The pallets' file, saved an hour ago: a rewrite now has another
    // modification time.
    QString savedPallets(bool xml) {
        const QString path =
            xml ? writeFile(QStringLiteral("bancali.xml"), palletsXml())
                : writeFile(QStringLiteral("bancali.csv"), pallets(Content::Pallets));
        const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), anHourAgo, 0), 0);
        return path;
    }

    void forgetPallets() {
        connection->Execute(
            QStringLiteral("delete from MG02_BOXES where MG02_CODE like 'P0*' or MG02_CODE = '7'"));
        recordsets.value(1)->Requery();
    }

    // Nothing of changed bytes was stored: no pallet named by its weight,
    // none of the new weight, no code refused as a weight, no row cut short.
    void expectNoChangedByteStored(const Imported& imported) {
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "7", "MG02_CODE"),
                  QVariant(QStringLiteral("<missing>")));
        EXPECT_EQ(storedPallets("9"), 0);
        EXPECT_EQ(imported.counts.refusedValues, 0);
        EXPECT_EQ(imported.counts.skipped, 0);
    }
};

// What is said of a change seen before any row was stored, and once some
// were.
const char* const beforeAnyRow = "è cambiato durante l'importazione, prima che ne fosse importata "
                                 "alcuna riga: ";
const char* const afterSomeRows = "è cambiato durante l'importazione: ";
const char* const runAgain = "Quando il file sarà completo si potrà ripetere l'importazione";

TEST_F(ChangingFile, TheImportStopsWhereItSeesTheChangeAndSaysSo) {
    const struct {
        const char* what;
        When when;
        std::function<void(const QString& path)> change;
        const char* says; // how the file changed
    } cases[] = {
        {"cut short", When::AtRowZero,
         [](const QString& path) {
             ASSERT_EQ(::truncate(QFile::encodeName(path).constData(),
                                  pallets(Content::Pallets).size() / 2),
                       0);
         },
         "byte e ora è di"},
        // Seen emptied, part written or written whole, as the reading
        // comes on it.
        {"rewritten in place, its columns swapped", When::AtRowZero,
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(pallets(Content::Swapped));
         },
         ""},
        // Size and times as they were once the times are put back: the
        // bytes tell.
        {"rewritten in place keeping its size and modification time", When::AtRowZero,
         [](const QString& path) { rewriteKeepingTimes(path, pallets(Content::Swapped)); },
         "il suo contenuto è stato riscritto, anche se la dimensione è quella di prima"},
        {"its second half rewritten in place keeping its size and modification time",
         When::AtRowZero,
         [](const QString& path) {
             const QByteArray heavier = pallets(Content::Heavier);
             rewriteKeepingTimes(path, heavier, heavier.size() / 2);
         },
         "il suo contenuto è stato riscritto, anche se la dimensione è quella di prima"},
        {"its second half rewritten in place keeping its size and modification time, before "
         "the rows are read",
         When::BeforeTheRows,
         [](const QString& path) {
             const QByteArray heavier = pallets(Content::Heavier);
             rewriteKeepingTimes(path, heavier, heavier.size() / 2);
         },
         "il suo contenuto è stato riscritto, anche se la dimensione è quella di prima"},
        {"another file put in its place", When::AtRowZero,
         [](const QString& path) {
             const QString other = path + QStringLiteral(".nuovo");
             QFile file(other);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(pallets(Content::Swapped));
             file.close();
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(path).constData()),
                       0);
         },
         "al suo posto ora c'è un altro file"},
        {"grown before the rows are read", When::BeforeTheRows,
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("P040000;1200;800;1000;7;n\n");
         },
         "byte e ora è di"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = savedPallets(false);
        const long before = storedPallets();
        const Imported imported = importPallets(path, c.when, c.change);

        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
        const QString content = messages[0].content;
        // What was stored before the change stays, and is counted: nothing
        // when the change came before the rows.
        const long stored = storedPallets() - before;
        if (c.when == When::BeforeTheRows)
            EXPECT_EQ(imported.read, 0);
        else
            EXPECT_GT(stored, 0);
        EXPECT_LT(stored, fileRows);
        EXPECT_EQ(stored, imported.read);
        EXPECT_EQ(imported.counts.added + imported.counts.updated, stored);
        const QString said = QStringLiteral("Il file %1 ").arg(path) +
                             QString::fromUtf8(stored == 0 ? beforeAnyRow : afterSomeRows);
        EXPECT_TRUE(content.startsWith(said) && content.contains(QString::fromUtf8(c.says)) &&
                    content.contains(QString::fromUtf8(runAgain)) &&
                    content.contains(fImport::rowsReadText(imported.read, fileRows)) &&
                    content.contains(QStringLiteral("Righe aggiunte: %1").arg(stored)))
            << content.toStdString();
        expectNoChangedByteStored(imported);
        forgetPallets();
    }
}

// Backup tools, indexers and sync tools set a file's attributes and links
// without changing a byte of it: its rows are imported whole, whenever it
// happens.
TEST_F(ChangingFile, AFileWhoseBytesStayIsImportedWhole) {
    const auto name = [](const QString& path) {
        return QFile::encodeName(path);
    };
    const auto link = [name](const QString& path) {
        return name(path + QStringLiteral(".collegamento"));
    };
    const struct {
        const char* what;
        bool xml;
        When when;
        std::function<void(const QString& path)> change;
        bool linked; // a hard link to the file is there when it is chosen
    } cases[] = {
        {"its permissions set to what they are", false, When::AtRowZero,
         [name](const QString& path) {
             struct stat info = {};
             ASSERT_EQ(::stat(name(path).constData(), &info), 0);
             ASSERT_EQ(::chmod(name(path).constData(), info.st_mode & 07777), 0);
         },
         false},
        {"its owner set to who it is, before the rows are read", false, When::BeforeTheRows,
         [name](const QString& path) {
             struct stat info = {};
             ASSERT_EQ(::stat(name(path).constData(), &info), 0);
             ASSERT_EQ(::chown(name(path).constData(), info.st_uid, info.st_gid), 0);
         },
         false},
        {"a hard link made", false, When::AtRowZero,
         [name, link](const QString& path) {
             ASSERT_EQ(::link(name(path).constData(), link(path).constData()), 0);
         },
         false},
        {"a hard link removed, before the rows are read", false, When::BeforeTheRows,
         [link](const QString& path) { ASSERT_EQ(::unlink(link(path).constData()), 0); }, true},
        {"its access time set", false, When::AtRowZero,
         [name](const QString& path) {
             const timespec accessedNow[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
             ASSERT_EQ(::utimensat(AT_FDCWD, name(path).constData(), accessedNow, 0), 0);
         },
         false},
        {"an extended attribute set, before the rows are read", false, When::BeforeTheRows,
         [name](const QString& path) {
             ASSERT_EQ(::setxattr(name(path).constData(), "user.brimlo.copia", "fatta", 5, 0), 0)
                 << std::strerror(errno);
         },
         false},
        {"its permissions changed", false, When::AtRowZero,
         [name](const QString& path) {
             struct stat info = {};
             ASSERT_EQ(::stat(name(path).constData(), &info), 0);
             ASSERT_EQ(::chmod(name(path).constData(), (info.st_mode & 07777) ^ S_IROTH), 0);
         },
         false},
        {"an XML file whose modification time was set back, before the rows are read", true,
         When::BeforeTheRows,
         [name](const QString& path) {
             const timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0},
                                              {::time(nullptr) - 7200, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, name(path).constData(), twoHoursAgo, 0), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = savedPallets(c.xml);
        if (c.linked)
            ASSERT_EQ(::link(name(path).constData(), link(path).constData()), 0);
        const long before = storedPallets();
        const Imported imported = importPallets(path, c.when, c.change);

        EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
        EXPECT_EQ(imported.read, fileRows);
        EXPECT_EQ(storedPallets() - before, fileRows);
        EXPECT_EQ(imported.counts.added + imported.counts.updated, fileRows);
        expectNoChangedByteStored(imported);
        forgetPallets();
        QFile::remove(path + QStringLiteral(".collegamento"));
    }
}

// A change seen while the file is checked, before any row is stored, stops
// the import as any change does, with its counts. Here the file is a named
// pipe whose writer, another program, puts another file in its place while
// the check still reads it.
TEST_F(ChangingFile, AChangeSeenWhileTheFileIsCheckedStopsTheImportWithItsCounts) {
    const QString path = files.filePath(QStringLiteral("bancali.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << std::strerror(errno);
    const QString other = writeFile(QStringLiteral("bancali.nuovo"), pallets(Content::Swapped));
    const QByteArray names = "code;len;wid;hei;weight;note\n";
    // Each reading of the pipe waits for its writer, and ends when the
    // writer closes it.
    QProcess writer;
    const auto write = [&](const QString& script, const QStringList& arguments) {
        writer.start(QStringLiteral("sh"),
                     QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments);
        ASSERT_TRUE(writer.waitForStarted());
    };
    // A writer may have ended while the window waited.
    const auto ended = [&] {
        return writer.state() == QProcess::NotRunning || writer.waitForFinished();
    };
    write(QStringLiteral("printf '%s' \"$2\" > \"$1\""),
          {path, QString::fromLatin1(names + "P000001;1200;800;1000;7;n\n")});
    const long before = storedPallets();
    const Imported imported = importPallets(
        path, When::BeforeTheRows, [](const QString&) {},
        [&] {
            // The columns were read from a first writer; the one of the
            // import writes the names line and a row, puts the other file in
            // the pipe's place and only then closes the pipe: the check
            // cannot end before it sees the other file.
            EXPECT_TRUE(ended());
            write(QStringLiteral("exec 3>\"$1\"; printf '%s' \"$2\" >&3; mv -f \"$3\" \"$1\""),
                  {path, QString::fromLatin1(names + "P000001;1200;800;1000;7;n\n"), other});
        });
    EXPECT_TRUE(ended());
    EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(writer.exitCode(), 0);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
    const QString content = messages[0].content;
    EXPECT_TRUE(content.startsWith(QStringLiteral("Il file %1 ").arg(path) +
                                   QString::fromUtf8(beforeAnyRow) +
                                   QStringLiteral("al suo posto ora c'è un altro file")) &&
                content.contains(QString::fromUtf8(runAgain)) &&
                content.contains(fImport::rowsReadText(0, -1)) &&
                content.contains(QStringLiteral("Righe aggiunte: 0")))
        << content.toStdString();
    EXPECT_EQ(imported.read, 0);
    EXPECT_EQ(storedPallets() - before, 0);
    expectNoChangedByteStored(imported);
}

} // namespace
