// The HTML export of a grid: the file, read back by an HTML parser, holds
// every row with its cells escaped; the proposed name, cancel, overwrite,
// a failed write, and a close asked while the file is written.
#include "platform/dialogs/filedialog.h"
#include "platform/jet/recordset.h"
#include "reportsfixture.h"
#include "support/faultydisk.h"
#include "support/patience.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <optional>

namespace {

// The texts of the cells of every table row, header row first.
QList<QStringList> tableRows(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The encoding is given as UTF-8 so accented cells such as "è più" decode as written, and the
    // two flags silence libxml2's error and warning reports for loose markup.
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    QList<QStringList> rows;
    // The walk descends into every element except a tr, whose element children are read only as
    // cells. A table nested inside a cell therefore adds no rows of its own.
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node) {
        for (; node; node = node->next) {
            // xmlStrcasecmp matches "tr" in any letter case.
            if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "tr") == 0) {
                QStringList cells;
                for (xmlNodePtr cell = node->children; cell; cell = cell->next) {
                    // Only element children count as cells, so whitespace text between td or th
                    // tags adds no empty cell.
                    if (cell->type != XML_ELEMENT_NODE)
                        continue;
                    // xmlNodeGetContent joins all descendant text with entities decoded. A cell
                    // written as "A &lt;&amp;&gt; B" therefore reads back as "A <&> B", which is
                    // what the expected rows compare against.
                    xmlChar* text = xmlNodeGetContent(cell);
                    // Trimming keeps whitespace around a cell's text out of the comparison. An
                    // empty note still reads back as an empty string.
                    cells << QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed();
                    xmlFree(text);
                }
                rows << cells;
            } else {
                walk(node->children);
            }
        }
    };
    walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return rows;
}

// The fixture binds a two-column grid to an in-memory recordset and answers the file dialog
// itself. The answerer records the name the export proposes and returns answer, so each test
// chooses the file by setting answer before exporting.
class ExportTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        // Both fields are nullable so the empty note of "Bilico" can be stored.
        rows.Fields().Append(QStringLiteral("NOME"), jet::adVarWChar, 50, jet::adFldIsNullable);
        rows.Fields().Append(QStringLiteral("NOTA"), jet::adVarWChar, 50, jet::adFldIsNullable);
        rows.Open();
        for (const auto& [name, note] : cells) {
            rows.AddNew();
            rows.Fields(0).setValue(name);
            rows.Fields(1).setValue(note);
            rows.Update();
        }
        grid.addColumn(QStringLiteral("Nome"), QStringLiteral("NOME"));
        // The caption holds markup characters so the header row's escaping is checked as well as
        // the cells'.
        grid.addColumn(QStringLiteral("Nota <libera>"), QStringLiteral("NOTA"));
        grid.setDataSource(&rows);
        FileDialog::setAnswerer([this](const FileDialog::Request& request) {
            proposed = request.fileName;
            return answer;
        });
    }
    void TearDown() override {
        // The answerer captures this, so it is cleared before the fixture goes away and a later
        // dialog cannot call into a dead test.
        FileDialog::setAnswerer(nullptr);
        grid.setDataSource(nullptr);
        ReportsFixture::TearDown();
    }

    // Each pair tests one escaping case: markup characters, quotes with an entity that must stay
    // literal, an empty cell, a text that would close the row if written raw, and non-ASCII
    // letters.
    const std::vector<std::pair<QString, QString>> cells = {
        {"A <&> B", "O'Hara \"&amp;\""}, {"Bilico", ""}, {"</td></tr>", "è più"}};
    jet::Recordset rows;
    DataGrid grid;
    QTemporaryDir dir;
    QString answer;
    QString proposed;
};

TEST_F(ExportTest, TheFileHoldsEveryRowWithItsTextsAsShown) {
    // The proposal takes the data file's name with its extension swapped for .htm, so
    // "risultato.bdo" gives "risultato.htm". The answer is a different name, which proves the file
    // goes where the dialog answered.
    window->CDL->setFileName(dir.filePath(QStringLiteral("risultato.bdo")));
    answer = dir.filePath(QStringLiteral("dati.htm"));
    window->EsportaInExcel(&grid);
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("risultato.htm")));
    QList<QStringList> expected = {{"Nome", "Nota <libera>"}};
    for (const auto& [name, note] : cells)
        expected << QStringList{name, note};
    EXPECT_EQ(tableRows(answer), expected);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ExportTest, ATypedNameGetsNoExtensionAndCancelWritesNothing) {
    // A typed name with no extension is written exactly as typed; the export appends no ".htm".
    answer = dir.filePath(QStringLiteral("dati"));
    window->EsportaInExcel(&grid);
    EXPECT_TRUE(QFile::exists(answer));
    EXPECT_FALSE(QFile::exists(answer + QStringLiteral(".htm")));

    // An empty answer acts as cancel. The file from the first export is removed so that an empty
    // folder shows the cancel wrote nothing.
    answer.clear();
    QFile::remove(dir.filePath(QStringLiteral("dati")));
    window->EsportaInExcel(&grid);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterYes) {
    answer = dir.filePath(QStringLiteral("dati.htm"));
    // Each pass first recreates the old file. A No reply must leave "vecchio" byte for byte, and a
    // Yes reply must replace it with the header plus one row per stored pair.
    for (int reply : {TaskDialog::NoButton, TaskDialog::YesButton}) {
        {
            QFile old(answer);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("vecchio");
        }
        QList<TaskDialog::Message> asked;
        // Every question is recorded, so the test can check there is exactly one overwrite
        // question and that it names the file.
        ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& m) {
            asked << m;
            return reply;
        });
        window->EsportaInExcel(&grid);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].commonButtons, TaskDialog::YesButton | TaskDialog::NoButton);
        EXPECT_TRUE(asked[0].content.contains(QStringLiteral("dati.htm")));
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        if (reply == TaskDialog::NoButton)
            EXPECT_EQ(content, QByteArray("vecchio"));
        else
            EXPECT_EQ(tableRows(answer).size(), int(cells.size()) + 1);
    }
}

// A disk that is full, or fills up during the write, is named as full.
TEST_F(ExportTest, AFailedWriteNamesTheFileAndLeavesNothing) {
    const QString full = QStringLiteral("Il disco è pieno.");
    const struct {
        const char* name;
        const char* file;
        std::optional<FaultyDisk::Fault> fault;
        std::optional<qint64> room; // bytes the folder takes before it is full
        QString says;               // empty: any cause
    } cases[] = {
        {"a missing folder", "manca/dati.htm", std::nullopt, std::nullopt, {}},
        {"a read-only folder", "sola lettura/dati.htm", FaultyDisk::ReadOnly, std::nullopt, {}},
        {"a full disk", "pieno/dati.htm", FaultyDisk::Full, std::nullopt, full},
        {"a disk that fills up during the write", "riempito/dati.htm", std::nullopt, 64, full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        answer = dir.filePath(QString::fromUtf8(c.file));
        const QString folder = QFileInfo(answer).absolutePath();
        // A FaultyDisk is made only when a fault or a room limit is set, and only after the folder
        // exists. The missing-folder case leaves the folder absent, so the write fails on its own.
        std::optional<FaultyDisk> disk;
        if (c.fault || c.room) {
            ASSERT_TRUE(QDir().mkpath(folder));
            disk.emplace();
        }
        if (c.fault)
            disk->addPlainFiles(folder, *c.fault);
        if (c.room)
            disk->addPlainFilesFillingAfter(folder, *c.room);
        window->EsportaInExcel(&grid);
        // Dropping the disk ends the fault before the folder is listed and the message is checked.
        disk.reset();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction,
                  QStringLiteral("I dati non sono stati esportati."));
        EXPECT_TRUE(dialogs.shown[0].content.contains(QDir::toNativeSeparators(answer)));
        EXPECT_TRUE(dialogs.shown[0].content.contains(c.says))
            << dialogs.shown[0].content.toStdString();
        // Hidden files are listed too, so a leftover temporary file from the write also fails the
        // case.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << "nothing of the document is left";
    }
}

// The window's loop turns while the file is written: a close the planner
// asks meanwhile waits, with the window held, until the file is whole.
TEST_F(ExportTest, ACloseAskedDuringTheExportIsCarriedOutWhenItEnds) {
    ASSERT_TRUE(window->isVisible());
    answer = dir.filePath(QStringLiteral("dati.htm"));
    bool asked = false;
    bool heldThen = false;
    bool openAfterTheClose = false;
    // A zero-delay single shot fires only when an event loop turns, so asked proves the export
    // turned the loop. The two flags capture the grid's state, and whether the window is still
    // visible right after close() returns.
    QTimer::singleShot(0, window, [&] {
        asked = true;
        heldThen = !window->gridPallet->isEnabled();
        window->close();
        openAfterTheClose = window->isVisible();
    });
    window->EsportaInExcel(&grid);
    ASSERT_TRUE(asked) << "the window's loop turned during the export";
    EXPECT_TRUE(heldThen) << "the window was held";
    EXPECT_TRUE(openAfterTheClose) << "the close waited for the export";
    EXPECT_EQ(tableRows(answer).size(), int(cells.size()) + 1) << "the file is whole";
    // qWaitFor turns the loop for up to kPatienceMs until the deferred close takes effect.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, kPatienceMs))
        << "the window closed once the export ended";
}

} // namespace
