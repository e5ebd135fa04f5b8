// "Esporta su Excel" beside the window: the rows are read and their texts
// made on the window's thread, the only one the grid may be read on, while
// the file is written beside it with the window held and its progress
// rising to the end; the file is the document the grid writes. A file that
// refuses the document is told in the file's own words, as the whole
// document written at once was told, and keeps what it held, with nothing
// left beside it.
#include "../services/fakehost.h"
#include "platform/grid/datagrid.h"
#include "reports/htmlexportwork.h"
#include "support/faultydisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Enough rows that the window's thread makes the document in several
// slices on any machine but the fastest.
constexpr int kRows = 3000;

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

class HtmlExportWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows.Fields().Append(QStringLiteral("ID"), jet::adInteger);
        rows.Fields().Append(QStringLiteral("NOME"), jet::adVarWChar, 50, jet::adFldIsNullable);
        rows.Fields().Append(QStringLiteral("LATO"), jet::adInteger);
        rows.Open();
        for (int r = 0; r < kRows; ++r) {
            rows.AddNew();
            rows.Fields(0).setValue(r);
            rows.Fields(1).setValue(QStringLiteral("Città <%1> & più").arg(r));
            rows.Fields(2).setValue(r % 3);
            rows.Update();
        }
        grid.addColumn(QStringLiteral("ID"), QStringLiteral("ID"))
            ->setNumberFormat(QStringLiteral("0.00"));
        grid.addColumn(QStringLiteral("Nome"), QStringLiteral("NOME"));
        grid.addColumn(QStringLiteral("Lato"), QStringLiteral("LATO"))
            ->setNumberFormat(QStringLiteral("FormatText Event"));
        grid.addColumn(QStringLiteral("Info"));
        QObject::connect(&grid, &DataGrid::formatText, [this](int, QVariant* value) {
            readElsewhere = readElsewhere || !onWindowThread();
            if (value->toInt() == 1)
                *value = QStringLiteral("Lunghezza");
        });
        QObject::connect(&grid, &DataGrid::unboundColumnFetch,
                         [this](const QVariant& bookmark, int, QVariant* value) {
                             readElsewhere = readElsewhere || !onWindowThread();
                             *value =
                                 bookmark.toInt() % 2 == 0 ? QStringLiteral("pari") : QString();
                         });
        grid.setDataSource(&rows);
    }
    void TearDown() override { grid.setDataSource(nullptr); }

    static bool onWindowThread() {
        return QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    // The document the grid writes itself, on the test's thread.
    QByteArray document() {
        const QString path = dir.filePath(QStringLiteral("griglia.htm"));
        EXPECT_TRUE(grid.exportToFile(path, false));
        const QByteArray written = contentOf(path);
        QFile::remove(path);
        return written;
    }

    FakeHost host;
    jet::Recordset rows;
    DataGrid grid;
    QTemporaryDir dir;
    bool readElsewhere = false;
};

TEST_F(HtmlExportWorkTest, TheRowsAreReadOnTheWindowsThreadAndTheFileIsTheGridsDocument) {
    const QByteArray expected = document();
    const QString path = dir.filePath(QStringLiteral("dati.htm"));
    QString error;
    ASSERT_TRUE(HtmlExportWork::write(host, grid, path, &error)) << error.toStdString();
    EXPECT_EQ(contentOf(path), expected);
    EXPECT_FALSE(readElsewhere) << "no row was read beside the window";
    EXPECT_EQ(host.mostFileWorkHolds, 1) << "the window was held";
    EXPECT_EQ(host.fileWorkHolds, 0) << "and given back";
    ASSERT_GE(host.progressShown.size(), 2);
    EXPECT_EQ(host.progressShown.first(), 0);
    EXPECT_EQ(host.progressShown.last(), 1000) << "every row written";
    EXPECT_TRUE(std::is_sorted(host.progressShown.begin(), host.progressShown.end()));
}

TEST_F(HtmlExportWorkTest, ARefusedFileIsToldInItsOwnWordsAndKeepsWhatItHeld) {
    const struct {
        const char* name;
        FaultyDisk::Fault fault;
        bool before; // a file of that name was there before
        bool full;   // told as a full disk, not in the file layer's words
    } cases[] = {
        {"a read-only folder", FaultyDisk::ReadOnly, false, false},
        {"a read-only folder, over a file", FaultyDisk::ReadOnly, true, false},
        {"a full disk", FaultyDisk::Full, false, true},
        {"a full disk, over a file", FaultyDisk::Full, true, true},
    };
    const QByteArray expected = document();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/dati.htm");
        if (c.before) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("vecchio");
        }
        QString told;
        QString error;
        bool written = true;
        {
            FaultyDisk disk;
            disk.addPlainFiles(folder, c.fault);
            // The whole document written at once, as the export was
            // written before, is refused in these words.
            QSaveFile before(path);
            EXPECT_FALSE(before.open(QIODevice::WriteOnly) &&
                         before.write(expected) == expected.size() && before.commit());
            told = before.errorString();
            written = HtmlExportWork::write(host, grid, path, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(error, c.full ? QStringLiteral("Il disco è pieno. Liberare spazio sul disco e "
                                                 "riprovare.")
                                : told);
        EXPECT_EQ(host.fileWorkHolds, 0);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  c.before ? QStringList{QStringLiteral("dati.htm")} : QStringList());
        if (c.before) {
            EXPECT_EQ(contentOf(path), QByteArray("vecchio"));
        }
    }
}

} // namespace
