// A data file that changes while it is imported: cut short, rewritten in
// place with its columns swapped (keeping its inode, and even its size and
// modification time), or another file put in its place. The import stops
// where it sees the change: the rows stored before it stay stored and are
// counted, no row of the changed bytes is stored, and the closing message
// names the file and says that it changed, instead of saying the import was
// completed.
#include "importfixture.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// When the first row is written, the reading is at most two blocks of a few
// thousand rows and a chunk ahead of it (DataFileRead): about half of these
// rows, whatever the machine's speed, so the change always comes while it
// still has the rest to read.
constexpr int fileRows = 40000;

// The pallets' file: each row padded by a note, so that a chunk holds a
// thousand rows or so. `swapped`: the code and weight columns exchanged,
// every line keeping its length, so the file keeps its size.
QByteArray pallets(bool swapped) {
    const QByteArray note(160, 'n');
    QByteArray text = swapped ? "weight;len;wid;hei;code;note\n" : "code;len;wid;hei;weight;note\n";
    for (int i = 0; i < fileRows; ++i) {
        const QByteArray code = 'P' + QByteArray::number(i).rightJustified(6, '0');
        const QByteArray row =
            swapped ? QByteArray("7;1200;800;1000;" + code) : QByteArray(code + ";1200;800;1000;7");
        text += row + ';' + note + '\n';
    }
    return text;
}

class ChangingFile : public ImportFixture {
protected:
    long storedPallets() {
        const auto rs = connection->Execute(QStringLiteral(
            "select count(*) from MG02_BOXES where MG02_CODE like 'P0*' and MG02_WEIGHT = 7 and "
            "MG02_LENGTH = 1200"));
        return rs->Fields(0).Value().toLongLong();
    }
};

TEST_F(ChangingFile, TheImportStopsWhereItSeesTheChangeAndSaysSo) {
    const struct {
        const char* what;
        std::function<void(const QString& path)> change;
    } cases[] = {
        {"cut short",
         [](const QString& path) {
             ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), pallets(false).size() / 2),
                       0);
         }},
        {"rewritten in place, its columns swapped",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(pallets(true));
         }},
        // Size and time as they were: only the names line tells.
        {"rewritten in place keeping its size and modification time",
         [](const QString& path) {
             const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             struct stat before = {};
             ASSERT_EQ(::fstat(fd, &before), 0);
             const QByteArray swapped = pallets(true);
             EXPECT_EQ(::pwrite(fd, swapped.constData(), size_t(swapped.size()), 0),
                       swapped.size());
             const timespec times[2] = {before.st_atim, before.st_mtim};
             EXPECT_EQ(::futimens(fd, times), 0);
             ::close(fd);
         }},
        {"another file put in its place",
         [](const QString& path) {
             const QString other = path + QStringLiteral(".nuovo");
             QFile file(other);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(pallets(true));
             file.close();
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(path).constData()),
                       0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(QStringLiteral("bancali.csv"), pallets(false));
        // Saved an hour ago: a rewrite now has another modification time.
        const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), anHourAgo, 0), 0);
        fImport w(tables());
        w.cmbTo->setCurrentIndex(1); // pallets in stock
        w.chkPrimaRigaHead->setChecked(true);
        nextFile = path;
        w.cmdSelFileDati_Click();
        ASSERT_EQ(w.fileDati(), path) << lastMessageText().toStdString();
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
        const long before = storedPallets();
        long read = 0;
        w.onRowProgress = [&](long row) {
            if (row == 0)
                c.change(path);
            read = row + 1;
        };
        messages.clear();
        w.cmdImporta_Click();

        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
        const QString content = messages[0].content;
        EXPECT_TRUE(content.startsWith(QStringLiteral("Il file %1 è cambiato durante "
                                                      "l'importazione")
                                           .arg(path)))
            << content.toStdString();
        // What was stored before the change stays, and is counted.
        const long stored = storedPallets() - before;
        EXPECT_GT(stored, 0);
        EXPECT_LT(stored, fileRows);
        EXPECT_EQ(stored, read);
        EXPECT_EQ(w.lastCounts().added + w.lastCounts().updated, stored);
        EXPECT_TRUE(content.contains(fImport::rowsReadText(read, fileRows)) &&
                    content.contains(QStringLiteral("Righe aggiunte: %1").arg(stored)))
            << content.toStdString();
        // Nothing of the changed bytes: no pallet named by its weight, no
        // code refused as a weight, no row cut short.
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "7", "MG02_CODE"),
                  QVariant(QStringLiteral("<missing>")));
        EXPECT_EQ(w.lastCounts().refusedValues, 0);
        EXPECT_EQ(w.lastCounts().skipped, 0);
        connection->Execute(
            QStringLiteral("delete from MG02_BOXES where MG02_CODE like 'P0*' or MG02_CODE = '7'"));
        recordsets.value(1)->Requery();
    }
}

} // namespace
