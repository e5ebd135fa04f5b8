// A database source without end never holds the window: the planner stops
// the import with its button or by closing the window, wherever the import
// stands (waiting for the count, for a first row that never comes, or among
// endless rows), and a count that does not end is given up while the rows
// are imported. The databases the program keeps open are refused as
// sources, by name.
#include "importfixture.h"
#include "platform/grid/flexgrid.h"
#include "sourcefixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

class EndlessSource : public ImportFixture {};

TEST_F(EndlessSource, ThePlannerStopsTheImportAtAnyMoment) {
    // The dialog answers every source choice in this test with a SQLite file holding two views
    // over one recursive query that has no limit. righe_senza_fine yields FINE1, FINE2 and so on
    // without end. nessuna_riga keeps only x < 0, so no row ever qualifies while the recursion
    // still never ends. The answer lasts for the whole loop and is cleared when the test ends.
    const AnsweredConnection answer(makeSqliteSource(
        files.filePath(QStringLiteral("senza_fine.sqlite")),
        {QStringLiteral(
             "CREATE VIEW righe_senza_fine AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
             "SELECT x + 1 FROM c) SELECT 'FINE' || x AS code FROM c"),
         QStringLiteral("CREATE VIEW nessuna_riga AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                        "SELECT x + 1 FROM c) SELECT 'FINE' || x AS code FROM c WHERE x < 0")}));
    // The two ways the planner stops a running import.
    enum class How { StopButton, CloseWindow };
    // patienceMs goes into w.countPatienceMs: 600000 keeps the count running, so the stop lands
    // while the count runs. added is both the number of rows expected saved and the trigger: the
    // stop comes on the progress report of zero-based row added - 1, the third row for 3.
    const struct {
        const char* view;
        int patienceMs; // 0: the count is given up at once
        How how;
        long added;
    } cases[] = {
        {"nessuna_riga", 600000, How::StopButton, 0}, // while the count runs
        {"nessuna_riga", 600000, How::CloseWindow, 0},
        {"nessuna_riga", 0, How::StopButton, 0}, // while the first row is awaited
        {"nessuna_riga", 0, How::CloseWindow, 0},
        {"righe_senza_fine", 0, How::StopButton, 3}, // after the third row
        {"righe_senza_fine", 0, How::CloseWindow, 3},
    };
    // Rows FINE1 to FINE3 left by an earlier case are deleted and recordset 4 is requeried, so
    // each case starts with none of them. No case saves more than three.
    for (const auto& c : cases) {
        connection->Execute(QStringLiteral(
            "delete from AN04_CLIENTI where AN04_CODICE in ('FINE1', 'FINE2', 'FINE3')"));
        recordsets.value(4)->Requery();
        SCOPED_TRACE(std::string(c.view) + (c.how == How::StopButton ? " stop" : " close") +
                     " patience " + std::to_string(c.patienceMs));
        fImport w(tables());
        w.show();
        // Position 3 of the target list is the customers, whose code is the one mandatory field.
        w.cmbTo->setCurrentIndex(3);
        w.cmdSelDatabase_Click();
        // The position is looked up in cmbTable2 and set on cmbTable, so both lists must hold the
        // tables in the same order.
        w.cmbTable->setCurrentIndex(w.cmbTable2->findText(QString::fromUtf8(c.view)));
        w.cmbTable_Click();
        ASSERT_EQ(w.sourceColumns(), QStringList{"code"}) << lastMessageText().toStdString();
        // Row 1, the customer code, takes the first entry of the source list, which is the view's
        // only column.
        w.GRID->setTextMatrix(1, 4, w.GRID->colComboItems(4).at(0));
        w.countPatienceMs = c.patienceMs;
        bool acted = false;
        int maximum = -1;
        // act notes the progress bar's maximum at the moment of the stop, then stops by button or
        // close.
        const auto act = [&] {
            acted = true;
            maximum = w.PRG->maximum();
            if (c.how == How::StopButton)
                w.cmdImporta->click();
            else
                w.close();
        };
        if (c.added > 0)
            w.onRowProgress = [&](long row) {
                if (row == c.added - 1)
                    act();
            };
        else
            QTimer::singleShot(0, &w, act);
        // Only the message from this case's import is kept.
        messages.clear();
        w.cmdImporta_Click();
        EXPECT_TRUE(acted);
        EXPECT_FALSE(w.isImporting());
        EXPECT_EQ(w.lastCounts().added, c.added);
        // FINE3 exists only when rows were saved. FINE4 never exists, so the import stopped before
        // saving a fourth row.
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "FINE3", "AN04_CODICE"),
                  QVariant(c.added > 0 ? QStringLiteral("FINE3") : QStringLiteral("<missing>")));
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "FINE4", "AN04_CODICE"),
                  QVariant(QStringLiteral("<missing>")));
        if (c.added > 0) {
            EXPECT_EQ(maximum, 0) << "a bar without a count shows no maximum";
        }
        // The stop button leaves the window open; closing it hides it.
        EXPECT_EQ(w.isVisible(), c.how == How::StopButton);
        // However it was stopped, the planner is told.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
        // The content must start with the stop sentence and the read-rows text with -1 as the
        // source total. As the StoppedImport cases show, -1 prints no "di N".
        EXPECT_TRUE(messages[0].content.startsWith(
            QStringLiteral("L'importazione è stata interrotta su richiesta.\r\n\r\n") +
            fImport::rowsReadText(c.added, -1)))
            << messages[0].content.toStdString();
        // Once stopped, the button gets back its idle label and the table list is enabled again.
        EXPECT_EQ(w.cmdImporta->text(), QStringLiteral("Importa dati"));
        EXPECT_TRUE(w.cmbTable->isEnabled());
    }
}

class ProgramDatabases : public ImportFixture {};

TEST_F(ProgramDatabases, AreRefusedAsSourcesByName) {
    // Four candidates: the targets' own data file, a symbolic link to it, a SQLite file reported
    // as open, and a byte copy of the data file.
    const QString dataFile = data.file(QStringLiteral("BrimloData.mdb"));
    const QString link = files.filePath(QStringLiteral("collegamento.mdb"));
    // The case for the link needs a real link, so the test stops if the file system refuses one.
    ASSERT_TRUE(QFile::link(dataFile, link));
    const QString work = makeSqliteSource(files.filePath(QStringLiteral("BrimloDataTemp.mdb")),
                                          {QStringLiteral("CREATE TABLE lavoro (codice TEXT)")})
                             .database;
    const QString copy = files.filePath(QStringLiteral("copia.mdb"));
    ASSERT_TRUE(QFile::copy(dataFile, copy));
    const struct {
        const char* what;
        QString file;
        bool refused;
    } cases[] = {
        {"the targets' data file", dataFile, true},
        {"a link to it", link, true},
        {"the work database", work, true},
        {"a copy of the data file", copy, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SourceConnection s;
        s.driver = QStringLiteral("QSQLITE");
        s.database = c.file;
        // A new answer each case, replacing the previous one, so the dialog hands over this case's
        // file.
        const AnsweredConnection answer(s);
        ImportTables t = tables();
        // The program reports only the work file as open. The data file and its link must
        // therefore be refused through the targets' own database, and the link case shows the
        // comparison follows the link to its file.
        t.openDatabases = [&] {
            return QStringList{work};
        };
        fImport w(std::move(t));
        messages.clear();
        w.cmdSelDatabase_Click();
        // A refused file leaves no database open. The copy opens, because its name is not one the
        // program holds.
        EXPECT_EQ(w.isDatabaseOpen(), !c.refused);
        if (!c.refused) {
            EXPECT_TRUE(messages.isEmpty()) << lastMessageText().toStdString();
            // The copy offers the data file's customer table, so it really was opened.
            EXPECT_GE(w.cmbTable2->findText(QStringLiteral("AN04_CLIENTI")), 0);
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Impossibile aprire il database."));
        // The message names the path as chosen, so for the link it shows the link's path, not the
        // file it points to.
        EXPECT_EQ(messages[0].content,
                  QStringLiteral("Il file %1 è un database che il programma tiene aperto: non può "
                                 "essere l'origine di un'importazione. Per importarne i dati, "
                                 "sceglierne una copia.")
                      .arg(c.file));
        // After a refusal no table is listed and the connection text stays empty.
        EXPECT_EQ(w.cmbTable->count(), 0);
        EXPECT_TRUE(w.txtConnString->text().isEmpty());
    }
}

} // namespace
