// The database source: tables and columns listed through the driver, names
// quoted so that each reads only its own table, the import of every target
// from a PostgreSQL table on a server of the test's own, a stop that ends the
// server's statements, and the failures a planner meets (a server that is
// down, a table that is gone, a cancelled dialog).
#include "import/connectiondialog.h"
#include "import/importloops.h"
#include "import/importtargets.h"
#include "import/rowwriter.h"
#include "import/sourcedatabase.h"
#include "importfixture.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/flexgrid.h"
#include "postgresserver.h"
#include "sourcefixture.h"
#include "support/leftsocket.h"
#include "support/patience.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostAddress>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Runs statements on a source database through a connection of its own.
class SourceScript {
public:
    // Opens the source through a SourceDatabase of its own and only records whether that worked. A
    // test can then assert ok() and show error(), rather than fail inside the constructor.
    explicit SourceScript(const SourceConnection& settings) { m_ok = m_db.open(settings); }
    bool ok() const { return m_ok; }
    QString error() const { return m_db.lastError(); }
    // Each statement runs on this script's connection. A statement that fails fails the test and
    // shows both the SQL and the driver's text. The ASSERT returns only from exec, so the calling
    // test goes on with its next line.
    void exec(const QString& sql) {
        QSqlQuery query(m_db.database());
        ASSERT_TRUE(query.exec(sql))
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
    }

private:
    // Held for the script's whole life: exec builds every query on m_db.database().
    SourceDatabase m_db;
    bool m_ok = false;
};

// The columns of a source table for a target: each named after its target
// column in lower case with a blank, so only quoting reaches them.
QString sourceName(const QString& column) {
    // For example "MG01_NAME" becomes "c mg01_name". The blank means the column can be named in
    // SQL only inside quotes.
    return QStringLiteral("c ") + column.toLower();
}

// One PostgreSQL server is shared by every test of the suite. If the server failed to start, the
// reason is kept in startError, and each test's SetUp stops on it with that text.
class PostgresImport : public ImportFixture {
protected:
    // Runs once before the suite's first test. A failed start does not throw here: the error is
    // only stored.
    static void SetUpTestSuite() {
        server = new PostgresServer;
        if (!server->start())
            startError = server->error();
    }
    // Deleting the server ends it after the suite's last test. The pointer is cleared so SetUp's
    // check would fail rather than touch a freed server.
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // The fixture's own SetUp comes first. The server check then ends the test before any window
    // is built if the server is not running.
    void SetUp() override {
        ImportFixture::SetUp();
        ASSERT_TRUE(server && server->isRunning()) << startError.toStdString();
    }

    // Starts from the server's own connection settings and adds the password. The first test then
    // checks that this exact word never shows in the window's connection text.
    SourceConnection settings() const {
        SourceConnection s = server->source();
        s.password = QStringLiteral("segreta");
        return s;
    }

    // Scans the mapping grid from row 1, skipping the header row, for the row whose column 2 names
    // the target column. Returns -1 when no row does.
    static int rowOf(fImport& w, const QString& column) {
        for (int row = 1; row < w.GRID->rows(); ++row)
            if (w.GRID->textMatrix(row, 2) == column)
                return row;
        return -1;
    }

    // Static, so the server started in SetUpTestSuite is reached from each test instance.
    static PostgresServer* server;
    static QString startError;
};

PostgresServer* PostgresImport::server = nullptr;
QString PostgresImport::startError;

// Picks a PostgreSQL column type from the field's hint. Any hint starting "testo" gives
// varchar(300), exactly "numero con virgola" gives double precision, one starting "booleano" gives
// boolean, and every other hint gives integer.
QString pgType(const ImportField& field) {
    if (field.hint.startsWith(u"testo"))
        return QStringLiteral("varchar(300)");
    if (field.hint == u"numero con virgola")
        return QStringLiteral("double precision");
    if (field.hint.startsWith(u"booleano"))
        return QStringLiteral("boolean");
    return QStringLiteral("integer");
}

// Gives the SQL literal for a row, using the same hint order as pgType. Row 2 gives 'v2' for text,
// 45.4642 for decimals, true for booleans and 102 for the rest.
QString pgValue(const ImportField& field, int row) {
    if (field.hint.startsWith(u"testo"))
        return QStringLiteral("'v%1'").arg(row);
    if (field.hint == u"numero con virgola")
        return QStringLiteral("45.4642");
    if (field.hint.startsWith(u"booleano"))
        return QStringLiteral("true");
    return QString::number(100 + row);
}

// The value each target column is expected to hold after the import, matched case by case to
// pgValue. The three weight columns are expected as doubles, so row 2 gives 102.0 there and 102
// elsewhere.
QVariant storedValue(const ImportField& field, int row) {
    if (field.hint.startsWith(u"testo"))
        return QStringLiteral("v%1").arg(row);
    if (field.hint == u"numero con virgola")
        return 45.4642;
    if (field.hint.startsWith(u"booleano"))
        return true;
    if (field.column == u"MG02_WEIGHT" || field.column == u"MG01_MAXWEIGHT" ||
        field.column == u"MG03_WEIGHTPALL")
        return double(100 + row);
    return 100 + row;
}

// For every target a table "Fonte <name>" of four rows is built, and one of its keys is placed in
// the target beforehand. Each target is then imported in turn through the window, and the counts
// and stored values are checked.
TEST_F(PostgresImport, EveryTargetImportsFromATable) {
    SourceScript script(settings());
    ASSERT_TRUE(script.ok()) << script.error().toStdString();
    for (const ImportTarget& target : ImportTargets::all()) {
        // The table name holds a blank, so the window has to quote table names as well as column
        // names.
        const QString table = QStringLiteral("Fonte ") + target.plainName;
        QStringList columns;
        for (const ImportField& f : target.fields)
            columns << u'"' + sourceName(f.column) + QStringLiteral("\" ") + pgType(f);
        script.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)")
                        .arg(table, columns.join(QStringLiteral(", "))));
        // Rows 1 and 2 are new, row 3 has no key, row 4 is already in the target.
        for (int row = 1; row <= 4; ++row) {
            QStringList values;
            for (const ImportField& f : target.fields) {
                // The key column gets 'K1', 'K2', NULL and 'K4' in turn, while every other column
                // takes the value from pgValue.
                if (f.column == target.keyColumn)
                    values << (row == 3 ? QStringLiteral("NULL")
                                        : QStringLiteral("'K%1'").arg(row));
                else
                    values << pgValue(f, row);
            }
            script.exec(
                QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, values.join(u',')));
        }
        // Written straight through the fixture's connection, so that the source's fourth row meets
        // a key the target already holds.
        connection->Execute(QStringLiteral("insert into %1 (%2) values ('K4')")
                                .arg(target.table, target.keyColumn));
    }
    // A view with no relation to any target. It must still be listed, and the check below expects
    // it after the tables.
    script.exec(QStringLiteral("CREATE VIEW \"A vista\" AS SELECT 1 AS uno"));
    // Counted after the K4 rows went in, so each target's expected total after its import is this
    // count plus 2.
    QMap<QString, long> seeded; // the installation's rows and K4
    for (const ImportTarget& target : ImportTargets::all())
        seeded.insert(target.table, count(target.table));
    // The window's recordsets are read again so that they reflect the K4 rows inserted directly
    // above.
    for (auto& rst : recordsets)
        rst->Requery();

    // While answer lives, choosing a database gives the window these settings, with no dialog for
    // a planner.
    AnsweredConnection answer(settings());
    fImport w(tables());
    // The bar's maximum is checked: the count is waited for however long a
    // busy machine takes to give it.
    w.countPatienceMs = kPatienceMs;
    // Opening the database fills the table lists. The connection text must hide the password as
    // *****, and the save button stays disabled.
    w.cmdSelDatabase_Click();
    ASSERT_TRUE(w.isDatabaseOpen()) << lastMessageText().toStdString();
    EXPECT_EQ(w.TipoSource, 0);
    QStringList listed;
    for (int i = 0; i < w.cmbTable2->count(); ++i)
        listed << w.cmbTable2->itemText(i);
    EXPECT_EQ(listed, (QStringList{"Fonte Articoli", "Fonte Clienti", "Fonte Containers",
                                   "Fonte Destinazioni", "Fonte Magazzino", "A vista"}));
    EXPECT_TRUE(w.txtConnString->text().contains(QStringLiteral("Password=*****")));
    EXPECT_FALSE(w.txtConnString->text().contains(QStringLiteral("segreta")));
    EXPECT_FALSE(w.cmdSalvaImp->isEnabled());

    // The five positions of cmbTo are taken to match ImportTargets::byPosition, so each pass
    // imports one target from its own table.
    for (int position = 0; position < 5; ++position) {
        const ImportTarget& target = *ImportTargets::byPosition(position);
        w.cmbTo->setCurrentIndex(position);
        // The index comes from the list read out of cmbTable2, so cmbTable is expected to list the
        // tables in the same order.
        w.cmbTable->setCurrentIndex(listed.indexOf(QStringLiteral("Fonte ") + target.plainName));
        w.cmbTable_Click();
        for (const ImportField& f : target.fields) {
            const int row = rowOf(w, f.column);
            const QString entry = sourceName(f.column);
            // Entries read as "name (kind)". Matching on the prefix "c mg01_name (" finds the
            // column whatever kind the driver reports for it.
            const QStringList entries = w.GRID->colComboItems(4);
            const auto it = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
                return e.startsWith(entry + QStringLiteral(" ("));
            });
            ASSERT_NE(it, entries.end()) << entry.toStdString();
            w.GRID->setTextMatrix(row, 4, *it);
            w.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
        }
        messages.clear();
        // For each target the four source rows give 2 added (K1, K2), 1 present (K4) and 1 skipped
        // (the NULL key). The bar must reach 4 of 4.
        w.cmdImporta_Click();
        EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
        const ImportCounts& counts = w.lastCounts();
        EXPECT_EQ(counts.added, 2) << target.plainName.toStdString();
        EXPECT_EQ(counts.present, 1);
        EXPECT_EQ(counts.skipped, 1);
        EXPECT_EQ(counts.refusedValues, 0);
        EXPECT_EQ(w.PRG->value(), 4);
        EXPECT_EQ(w.PRG->maximum(), 4);
        // Only the two new rows are read back. The key column is skipped because it is the column
        // the row is found by.
        for (int row = 1; row <= 2; ++row) {
            for (const ImportField& f : target.fields) {
                if (f.column == target.keyColumn)
                    continue;
                EXPECT_EQ(
                    value(target.table, target.keyColumn, QStringLiteral("K%1").arg(row), f.column),
                    storedValue(f, row))
                    << target.table.toStdString() << " " << f.column.toStdString();
            }
        }
        // The target grew by exactly the two new rows, so the K4 row was not written a second
        // time.
        EXPECT_EQ(count(target.table), seeded.value(target.table) + 2);
    }
}

// PostgreSQL folds unquoted column names to lower case: a mapping that
// names them as they were written still finds them.
TEST_F(PostgresImport, ColumnsAreFoundWhateverTheCaseTheServerGivesThem) {
    SourceScript script(settings());
    ASSERT_TRUE(script.ok()) << script.error().toStdString();
    // The names are not quoted, so PostgreSQL stores them as mg02_code and mg02_name, while the
    // mapping below uses upper case.
    script.exec(QStringLiteral("CREATE TABLE maiuscole (MG02_CODE varchar(20), MG02_NAME "
                               "varchar(50))"));
    script.exec(QStringLiteral("INSERT INTO maiuscole VALUES ('PG-1', 'Uno'), ('PG-2', 'Due')"));
    SourceDatabase source;
    ASSERT_TRUE(source.open(settings())) << source.lastError().toStdString();
    ImportMapping mapping;
    mapping.key = {QStringLiteral("MG02_CODE"), 0};
    mapping.fields = {{QStringLiteral("MG02_CODE"), 0}, {QStringLiteral("MG02_NAME"), 1}};
    ImportOptions options;
    options.source = ImportSourceKind::Database;
    // The writer is built straight over target tipo 1 and its recordset, leaving out the window,
    // so only the loop's name matching is tested.
    RowWriter writer(*ImportTargets::byTipo(1), *recordsets.value(1), *connection, mapping,
                     options);
    // Both callbacks do nothing. The loop's result still says whether it stopped and why.
    const ImportStop stop =
        ImportLoops::database(source, QStringLiteral("maiuscole"),
                              {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_NAME")}, writer,
                              {[](long) {},
                               [] {
                               }});
    // finish is called before the counts are read, and the row for PG-2 is then looked up by its
    // key.
    writer.finish();
    EXPECT_FALSE(stop.stopped) << stop.reason.toStdString();
    EXPECT_EQ(writer.counts().added, 2);
    EXPECT_EQ(connection
                  ->Execute(QStringLiteral("select MG02_NAME from MG02_BOXES where "
                                           "MG02_CODE = 'PG-2'"))
                  ->Fields(0)
                  .Value()
                  .toString(),
              QStringLiteral("Due"));
}

TEST_F(PostgresImport, ColumnsAreOfferedWithTheNamesOfTheirKinds) {
    SourceScript script(settings());
    ASSERT_TRUE(script.ok());
    // One column of each common PostgreSQL type, plus a quoted name holding a blank and
    // parentheses, as would be typed in a form.
    script.exec(QStringLiteral(
        "CREATE TABLE kinds (\"CODICE\" varchar(20), \"Cod (vecchio)\" char(3), a smallint, b int, "
        "c bigint, "
        "d real, e double precision, f numeric(10,2), g boolean, h date, i time, j timestamp, "
        "k text, l bytea, m uuid, n money)"));
    AnsweredConnection answer(settings());
    fImport w(tables());
    w.cmdSelDatabase_Click();
    w.cmbTable->setCurrentIndex(w.cmbTable2->findText(QStringLiteral("kinds")));
    w.cmbTable_Click();
    EXPECT_EQ(w.GRID->colComboItems(4),
              (QStringList{"CODICE (VarWChar)", "Cod (vecchio) (WChar)", "a (SmallInt)",
                           "b (Integer)", "c (BigInt)", "d (Single)", "e (Double)", "f (Numeric)",
                           "g (Boolean)", "h (DBDate)", "i (DBTime)", "j (DBTimeStamp)",
                           "k (LongVarWChar)", "l (LongVarBinary)", "m (GUID)", "n (Currency)"}));
    // The column name is kept whole even though it holds a parenthesis of its own before the kind
    // is added.
    EXPECT_EQ(w.sourceColumns().at(1), QStringLiteral("Cod (vecchio)"));
}

// A dot or quotes in a name, a table of another schema and a name that
// starts like the server's own objects: each listed name reads its own
// table, never the table "esca" that a name read as SQL would reach.
TEST_F(PostgresImport, EachListedPostgresTableImportsOnlyItsOwnRows) {
    SourceScript script(settings());
    ASSERT_TRUE(script.ok());
    script.exec(QStringLiteral("CREATE SCHEMA altro"));
    // The decoy table. Its only row, 'ESCA', must never reach the customers, since none of the
    // listed names may be read as SQL.
    script.exec(QStringLiteral("CREATE TABLE esca (code varchar(20))"));
    script.exec(QStringLiteral("INSERT INTO esca VALUES ('ESCA')"));
    const struct {
        const char* listed;
        const char* created;
    } cases[] = {
        {"x.y", "\"x.y\""},
        {"\"esca\"", "\"\"\"esca\"\"\""},
        {"altro.dati", "altro.dati"},
        {"Inventario", "\"Inventario\""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        script.exec(QStringLiteral("CREATE TABLE %1 (code varchar(20))").arg(cases[i].created));
        // Each table gets one row, 'P' followed by its index, so the table named "x.y" holds P0.
        script.exec(QStringLiteral("INSERT INTO %1 VALUES ('P%2')").arg(cases[i].created).arg(i));
    }
    AnsweredConnection answer(settings());
    fImport w(tables());
    // Position 3 of cmbTo is the customers' target: the checks read AN04_CLIENTI.
    w.cmbTo->setCurrentIndex(3);
    w.cmdSelDatabase_Click();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString listed = QString::fromUtf8(cases[i].listed);
        SCOPED_TRACE(cases[i].listed);
        w.cmbTable->setCurrentIndex(w.cmbTable2->findText(listed));
        ASSERT_GE(w.cmbTable->currentIndex(), 0);
        w.cmbTable_Click();
        ASSERT_EQ(w.sourceColumns(), QStringList{"code"}) << lastMessageText().toStdString();
        // Each table has the single column "code", which is mapped to the grid's first row, the
        // key.
        w.GRID->setTextMatrix(1, 4, w.GRID->colComboItems(4).at(0));
        messages.clear();
        w.cmdImporta_Click();
        EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", QStringLiteral("P%1").arg(i), "AN04_CODICE"),
                  QVariant(QStringLiteral("P%1").arg(i)));
    }
    // value() gives "<missing>" when no row has that key, so the decoy's row was never imported.
    EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "ESCA", "AN04_CODICE"),
              QVariant(QStringLiteral("<missing>")));
}

// A view without end on the server: the stop ends the import at once and
// the server is told to end the statements too, the count's and the rows'.
TEST_F(PostgresImport, AStoppedImportEndsTheServersStatements) {
    SourceScript script(settings());
    ASSERT_TRUE(script.ok());
    // The recursive part never stops and the WHERE x < 0 holds for no row, so both a count and a
    // read of this view run until the server is told to end them.
    script.exec(QStringLiteral(
        "CREATE VIEW nessuna_riga AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM c) SELECT x::text AS code FROM c WHERE x < 0"));
    AnsweredConnection answer(settings());
    fImport w(tables());
    w.cmbTo->setCurrentIndex(3);
    w.cmdSelDatabase_Click();
    w.cmbTable->setCurrentIndex(w.cmbTable2->findText(QStringLiteral("nessuna_riga")));
    w.cmbTable_Click();
    w.GRID->setTextMatrix(1, 4, w.GRID->colComboItems(4).at(0));
    // Counts the active server statements, other than the watcher's own, whose text names the
    // view. Gives -1 if that query cannot be read.
    const auto running = [&] {
        SourceDatabase watcher;
        EXPECT_TRUE(watcher.open(settings()));
        QSqlQuery query(watcher.database());
        EXPECT_TRUE(query.exec(QStringLiteral(
            "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
            "'%nessuna_riga%' AND pid <> pg_backend_pid()")));
        return query.next() ? query.value(0).toInt() : -1;
    };
    // Once both statements run, the import is stopped.
    w.countPatienceMs = 600000;
    int runningBeforeStop = 0;
    // Fires only once cmdImporta_Click below is running and handles events. It waits until two
    // statements show as active, or the patience runs out, then clicks the import button again to
    // stop.
    QTimer::singleShot(0, &w, [&] {
        QDeadlineTimer started(kPatienceMs);
        while ((runningBeforeStop = running()) < 2 && !started.hasExpired())
            QThread::msleep(20);
        w.cmdImporta->click();
    });
    w.cmdImporta_Click();
    // Two statements show that both the count and the rows' read reached the server before the
    // stop.
    EXPECT_EQ(runningBeforeStop, 2);
    EXPECT_FALSE(w.isImporting());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
    QDeadlineTimer ended(kPatienceMs);
    int runningAfterStop = 0;
    // The server may take a moment to end a cancelled statement, so the count is polled until it
    // reaches 0 or the patience is spent.
    while ((runningAfterStop = running()) != 0 && !ended.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(runningAfterStop, 0);
}

TEST_F(PostgresImport, ATableGoneBeforeTheImportIsReported) {
    SourceScript script(settings());
    ASSERT_TRUE(script.ok());
    script.exec(QStringLiteral("CREATE TABLE sparita (codice varchar(15), citta varchar(50))"));
    script.exec(QStringLiteral("INSERT INTO sparita VALUES ('D1', 'Roma')"));
    // Counted before anything runs, so that a failed import can be shown to have written nothing.
    const long seededDestinations = count("AN01_DESTINATIONS");
    AnsweredConnection answer(settings());
    fImport w(tables());
    w.cmbTo->setCurrentIndex(4);
    w.cmdSelDatabase_Click();
    w.cmbTable->setCurrentIndex(w.cmbTable2->findText(QStringLiteral("sparita")));
    w.cmbTable_Click();
    // The mapping is set while the table still exists. It is dropped only afterwards, between the
    // choice and the import.
    w.GRID->setTextMatrix(1, 4, QStringLiteral("codice (VarWChar)"));
    script.exec(QStringLiteral("DROP TABLE sparita"));
    messages.clear();
    w.cmdImporta_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
    // The message names the missing table and reports 0 rows added, and the target keeps its
    // earlier row count.
    EXPECT_TRUE(messages[0].content.contains(QStringLiteral("sparita")))
        << messages[0].content.toStdString();
    EXPECT_TRUE(messages[0].content.contains(QStringLiteral("Righe aggiunte: 0")));
    EXPECT_EQ(count("AN01_DESTINATIONS"), seededDestinations);
    EXPECT_FALSE(w.isImporting());
}

TEST_F(PostgresImport, ACancelledOrFailedChoiceKeepsTheEarlierSource) {
    SourceScript script(settings());
    ASSERT_TRUE(script.ok());
    script.exec(QStringLiteral("CREATE TABLE tenuta (codice varchar(15))"));
    fImport w(tables());
    {
        // Scoped, so the first answer ends before the cancelled and the failed choices below.
        AnsweredConnection answer(settings());
        w.cmdSelDatabase_Click();
    }
    w.cmbTable->setCurrentIndex(w.cmbTable2->findText(QStringLiteral("tenuta")));
    w.cmbTable_Click();
    const QString shown = w.txtConnString->text();
    const int tables = w.cmbTable->count();
    {
        // An empty answer stands for a cancelled dialog, which must show no message at all.
        AnsweredConnection cancel(std::nullopt);
        w.cmdSelDatabase_Click();
    }
    EXPECT_TRUE(messages.isEmpty());
    SourceConnection wrong = settings();
    // Port 1, unless the server itself listens there, in which case port 2 is used. Either way the
    // port differs from the server's.
    wrong.port = server->port() == 1 ? 2 : 1; // nothing listens there
    {
        AnsweredConnection answer(wrong);
        w.cmdSelDatabase_Click();
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Impossibile aprire il database."));
    EXPECT_FALSE(messages[0].content.isEmpty());
    // After the failure the earlier source is still open, and its text, tables, chosen table and
    // columns are unchanged.
    EXPECT_TRUE(w.isDatabaseOpen());
    EXPECT_EQ(w.txtConnString->text(), shown);
    EXPECT_EQ(w.cmbTable->count(), tables);
    EXPECT_EQ(w.cmbTable2->currentText(), QStringLiteral("tenuta"));
    EXPECT_EQ(w.GRID->colComboItems(4), (QStringList{"codice (VarWChar)"}));
}

// Tests with servers of their own that are stopped, missing or silent, so there is no shared
// server here.
class PostgresDown : public ImportFixture {
protected:
    // The servers here refuse or answer at once: they are waited for far
    // longer than that takes on the busiest machine, so no message depends on
    // its speed.
    void SetUp() override {
        ImportFixture::SetUp();
        // The old wait is kept for TearDown. Integer division gives whole seconds, so a patience
        // of 2500 ms becomes 2 seconds.
        serverWait = SourceDatabase::serverWaitSeconds.exchange(kPatienceMs / 1000);
    }
    void TearDown() override {
        SourceDatabase::serverWaitSeconds = serverWait;
        ImportFixture::TearDown();
    }

    int serverWait = 0;
};

// What the planner is told of a PostgreSQL server on this machine that is
// not running.
QString serverDownText(const QString& database, int port) {
    // The same sentence is checked both when an import is interrupted and when opening fails, with
    // the database name and port filled in.
    return QStringLiteral("Impossibile connettersi al database \"%1\" sul server PostgreSQL "
                          "127.0.0.1 (porta %2): il server rifiuta la connessione, cioè non è "
                          "avviato o non ascolta su quella porta. Avviare il server o correggere "
                          "il server e la porta, poi riprovare.")
        .arg(database)
        .arg(port);
}

TEST_F(PostgresDown, AServerThatIsDownIsReported) {
    PostgresServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const SourceConnection s = server.source();
    {
        SourceScript script(s);
        ASSERT_TRUE(script.ok());
        script.exec(QStringLiteral("CREATE TABLE clienti (codice varchar(25))"));
        script.exec(QStringLiteral("INSERT INTO clienti VALUES ('C1'), ('C2')"));
    }
    const long seededCustomers = count("AN04_CLIENTI");
    AnsweredConnection answer(s);
    fImport w(tables());
    w.cmbTo->setCurrentIndex(3);
    // The database is opened while the server still runs. It is stopped only after the mapping is
    // set, so the failure comes during the import.
    w.cmdSelDatabase_Click();
    ASSERT_TRUE(w.isDatabaseOpen());
    w.GRID->setTextMatrix(1, 4, QStringLiteral("codice (VarWChar)"));
    server.stop();

    w.cmdImporta_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
    EXPECT_TRUE(messages[0].content.startsWith(serverDownText(s.database, s.port)))
        << messages[0].content.toStdString();
    EXPECT_EQ(count("AN04_CLIENTI"), seededCustomers);

    // Asked again once the server is down, opening gives exactly the text the import message began
    // with.
    w.cmdSelDatabase_Click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].mainInstruction, QStringLiteral("Impossibile aprire il database."));
    EXPECT_EQ(messages[1].content, serverDownText(s.database, s.port));
}

// A source that cannot be opened is named, with what stands in the way, in
// the planner's words rather than the driver's.
TEST_F(PostgresDown, ASourceThatCannotBeOpenedIsNamedWithItsCause) {
    PostgresServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const SourceConnection missing = server.source(QStringLiteral("magazzino"));
    const SourceConnection down = server.source();

    // Another program writing to a SQLite file holds it for itself, here for
    // as long as the test runs: it is reported as held without a wait.
    const int lockWaitMs = SourceDatabase::sqliteLockWaitMs.exchange(0);
    const auto waitAgain =
        qScopeGuard([lockWaitMs] { SourceDatabase::sqliteLockWaitMs = lockWaitMs; });
    const QString lockedPath = files.filePath(QStringLiteral("occupata.sqlite"));
    const SourceConnection locked =
        makeSqliteSource(lockedPath, {QStringLiteral("CREATE TABLE clienti (codice TEXT)")});
    const QString writer = QStringLiteral("other-program");
    {
        // A second, named connection takes an exclusive lock inside a transaction that is never
        // committed. The named connection stays open after this scope and is closed only at the
        // test's end.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writer);
        db.setDatabaseName(lockedPath);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql : {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE",
                                "INSERT INTO clienti VALUES ('C1')"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }

    const struct {
        const char* name;
        SourceConnection settings;
        bool stopServer;
        QString shown;
    } cases[] = {
        {"a SQLite file another program is writing", locked, false,
         QStringLiteral("Il file %1 è bloccato da un altro programma che lo sta modificando: "
                        "chiudere quel programma o attendere che finisca, poi riprovare.")
             .arg(lockedPath)},
        {"a database the server does not hold", missing, false,
         QStringLiteral("Il server PostgreSQL 127.0.0.1 (porta %1) ha rifiutato la connessione "
                        "al database \"magazzino\" con l'utente \"postgres\": il database non "
                        "esiste oppure l'utente o la password non sono accettati. Controllarli "
                        "e riprovare.")
             .arg(server.port())},
        {"a server that is down", down, true, serverDownText(down.database, down.port)},
    };
    // The stopped server is the last case, since stopping it cannot be undone for the cases that
    // still need it.
    for (const auto& c : cases) {
        if (c.stopServer)
            server.stop();
        messages.clear();
        AnsweredConnection answer(c.settings);
        fImport w(tables());
        w.cmdSelDatabase_Click();
        EXPECT_FALSE(w.isDatabaseOpen()) << c.name;
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Impossibile aprire il database."))
            << c.name;
        EXPECT_EQ(messages[0].content, c.shown) << c.name;
    }
    // Closing the named connection ends its open transaction and frees the file, and
    // removeDatabase drops the name.
    QSqlDatabase::database(writer).close();
    QSqlDatabase::removeDatabase(writer);
}

// A server that takes the connection and then never answers, as one behind
// a network that drops its answers, is said not to answer once the driver
// has waited for it, here for its shortest wait, and is not asked again: the
// window would wait as long once more.
TEST_F(PostgresDown, AServerThatNeverAnswersIsSaidNotToAnswerAndNotAskedAgain) {
    // Accepts connections at the system level but never reads or writes, so the driver waits its
    // whole time for an answer.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    SourceConnection s;
    s.driver = QStringLiteral("QPSQL");
    s.host = QStringLiteral("127.0.0.1");
    s.port = mute.serverPort();
    s.database = QStringLiteral("postgres");
    s.user = QStringLiteral("postgres");
    // The shortest wait the test uses, restored by the fixture's TearDown.
    SourceDatabase::serverWaitSeconds = 2;
    AnsweredConnection answer(s);
    fImport w(tables());
    w.cmdSelDatabase_Click();
    EXPECT_FALSE(w.isDatabaseOpen());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].content,
              QStringLiteral("Impossibile connettersi al database \"postgres\" sul server "
                             "PostgreSQL 127.0.0.1 (porta %1): il server non risponde: è spento, "
                             "non raggiungibile o la rete lo blocca. Controllare la rete e "
                             "riprovare.")
                  .arg(s.port));
    // Every connection made is already waiting to be taken.
    int connections = 0;
    // Takes every connection still pending, without waiting. Exactly one means the window tried
    // once and did not retry.
    while (mute.waitForNewConnection(0))
        while (QTcpSocket* connection = mute.nextPendingConnection()) {
            delete connection;
            ++connections;
        }
    EXPECT_EQ(connections, 1) << "the driver's alone";
}

// A SQLite file as the source: no server needed, and names that only the
// driver's quoting can reach.
TEST_F(PostgresDown, SqliteSourceNamesAreQuotedByTheDriver) {
    const QString path = files.filePath(QStringLiteral("fonte.sqlite"));
    SourceConnection s;
    s.driver = QStringLiteral("QSQLITE");
    s.database = path;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-source"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE \"Dest \"\"x\"\" ]\" (\"Cod (vecchio)\" TEXT, \"lat;\" DOUBLE)")));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO \"Dest \"\"x\"\" ]\" VALUES ('D1', 45.4642), ('D2', NULL)")));
        db.close();
    }
    // Removed after its database has left scope, so the source file is free when the window opens
    // it.
    QSqlDatabase::removeDatabase(QStringLiteral("make-source"));
    AnsweredConnection answer(s);
    fImport w(tables());
    w.cmbTo->setCurrentIndex(4);
    w.cmdSelDatabase_Click();
    ASSERT_EQ(w.cmbTable2->count(), 1) << lastMessageText().toStdString();
    EXPECT_EQ(w.cmbTable2->itemText(0), QStringLiteral("Dest \"x\" ]"));
    EXPECT_EQ(w.GRID->colComboItems(4), (QStringList{"Cod (vecchio) (VarWChar)", "lat; (Double)"}));
    w.GRID->setTextMatrix(1, 4, QStringLiteral("Cod (vecchio) (VarWChar)"));
    // The "lat;" column is mapped to grid row 6, and the checks read it back as AN01_LATITUDE.
    w.GRID->setTextMatrix(6, 4, QStringLiteral("lat; (Double)"));
    w.GRID->setTextMatrix(6, 0, QStringLiteral("-1"));
    w.cmdImporta_Click();
    EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
    EXPECT_EQ(value("AN01_DESTINATIONS", "AN01_CODE", "D1", "AN01_LATITUDE"), QVariant(45.4642));
    // The NULL of D2 arrives as an empty QVariant, not as 0.
    EXPECT_EQ(value("AN01_DESTINATIONS", "AN01_CODE", "D2", "AN01_LATITUDE"), QVariant());
    EXPECT_TRUE(w.txtConnString->text().startsWith(QStringLiteral("Driver=QSQLITE;Database=")));
}

// Whatever a listed name holds (brackets, quotes, a dot, a whole SELECT),
// the import reads that table and no other: each table holds one customer
// of its own, and a table "decoy" the customer that a name read as SQL
// would reach.
TEST_F(PostgresDown, EachListedSqliteTableImportsOnlyItsOwnRows) {
    const QStringList names = {
        QStringLiteral("(SELECT 'INJ' || sqlite_version() AS code, 'x' AS name) AS [x]"),
        QStringLiteral("[decoy]"),
        QStringLiteral("\"decoy\""),
        QStringLiteral("\"aperta"),
        QStringLiteral("main.decoy"),
        QStringLiteral("chiusa]"),
        QStringLiteral("a\"b"),
    };
    QStringList statements = {QStringLiteral("CREATE TABLE decoy (code TEXT, name TEXT)"),
                              QStringLiteral("INSERT INTO decoy VALUES ('DECOY', 'x')")};
    for (int i = 0; i < names.size(); ++i) {
        QString quoted = names[i];
        // Doubling every quote lets each name be created as a quoted identifier, so a"b becomes
        // "a""b".
        quoted.replace(u'"', QStringLiteral("\"\""));
        statements << QStringLiteral("CREATE TABLE \"%1\" (code TEXT, name TEXT)").arg(quoted)
                   << QStringLiteral("INSERT INTO \"%1\" VALUES ('T%2', 'x')").arg(quoted).arg(i);
    }
    AnsweredConnection answer(
        makeSqliteSource(files.filePath(QStringLiteral("nomi.sqlite")), statements));
    fImport w(tables());
    w.cmbTo->setCurrentIndex(3);
    w.cmdSelDatabase_Click();
    // One table per name plus the decoy, so the counts only match when every name is listed as it
    // stands.
    ASSERT_EQ(w.cmbTable2->count(), names.size() + 1) << lastMessageText().toStdString();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        w.cmbTable->setCurrentIndex(w.cmbTable2->findText(names[i], Qt::MatchExactly));
        ASSERT_GE(w.cmbTable->currentIndex(), 0);
        w.cmbTable_Click();
        ASSERT_EQ(w.sourceColumns(), (QStringList{"code", "name"}))
            << lastMessageText().toStdString();
        w.GRID->setTextMatrix(1, 4, w.GRID->colComboItems(4).at(0));
        messages.clear();
        w.cmdImporta_Click();
        EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
        // Each table holds one row, and exactly that row must be added from it.
        EXPECT_EQ(w.lastCounts().added, 1);
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", QStringLiteral("T%1").arg(i), "AN04_CODICE"),
                  QVariant(QStringLiteral("T%1").arg(i)));
    }
    EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "DECOY", "AN04_CODICE"),
              QVariant(QStringLiteral("<missing>")));
}

TEST_F(PostgresDown, AnEmptySqliteTableImportsNothing) {
    const QString path = files.filePath(QStringLiteral("vuota.sqlite"));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-empty"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE clienti (codice TEXT)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make-empty"));
    SourceConnection s;
    s.driver = QStringLiteral("QSQLITE");
    s.database = path;
    AnsweredConnection answer(s);
    fImport w(tables());
    w.cmbTo->setCurrentIndex(3);
    w.cmdSelDatabase_Click();
    ASSERT_TRUE(w.isDatabaseOpen()) << lastMessageText().toStdString();
    w.GRID->setTextMatrix(1, 4, QStringLiteral("codice (VarWChar)"));
    const long seeded = count("AN04_CLIENTI");
    // Taken before the import, so that an empty table can be shown to leave the bar where it was.
    const int progress = w.PRG->value();
    w.cmdImporta_Click();
    ASSERT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
    EXPECT_TRUE(messages[0].content.contains(QStringLiteral("Righe aggiunte: 0\r\n")));
    EXPECT_EQ(w.PRG->value(), progress);
    EXPECT_EQ(count("AN04_CLIENTI"), seeded);
}

// A SQLite source that is no database file is refused, saying what it is.
TEST_F(PostgresDown, APathThatIsNotADatabaseFileIsRefusedByName) {
    const QString notes = files.filePath(QStringLiteral("note.sqlite"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Text repeated 200 times, so the file has plain content of some length rather than being
    // empty.
    file.write(QByteArray("Appunti di magazzino, non un database.\n").repeated(200));
    file.close();
    const QString folder = files.filePath(QStringLiteral("archivio.sqlite"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString missing = files.filePath(QStringLiteral("manca.sqlite"));
    // A pipe opened for reading would wait for a writer without end, and the
    // window with it.
    const QString pipe = files.filePath(QStringLiteral("pipe.sqlite"));
    // A pipe is made as a file beside the others, each ending in .sqlite like a real source.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString socket = files.filePath(QStringLiteral("presa.sqlite"));
    ASSERT_TRUE(makeSocket(socket));
    const QString device = QStringLiteral("/dev/null");
    const struct {
        const char* name;
        QString path;
        QString shown;
    } cases[] = {
        {"a file that is not a database", notes,
         QStringLiteral("Il file %1 non è un database.").arg(notes)},
        {"a folder", folder,
         QStringLiteral("La cartella %1 non è un file di database.").arg(folder)},
        {"a pipe", pipe, QStringLiteral("La pipe (FIFO) %1 non è un file di database.").arg(pipe)},
        {"a socket", socket, QStringLiteral("Il socket %1 non è un file di database.").arg(socket)},
        {"a device", device,
         QStringLiteral("Il dispositivo %1 non è un file di database.").arg(device)},
        {"a missing file", missing, QStringLiteral("Il file %1 non esiste.").arg(missing)},
    };
    // Each case gets a fresh window, and it must show one warning with its own text, no tables and
    // no connection text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourceConnection s;
        s.driver = QStringLiteral("QSQLITE");
        s.database = c.path;
        AnsweredConnection answer(s);
        fImport w(tables());
        messages.clear();
        w.cmdSelDatabase_Click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].windowTitle, QStringLiteral("Attenzione"));
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Impossibile aprire il database."));
        EXPECT_EQ(messages[0].content, c.shown);
        EXPECT_FALSE(w.isDatabaseOpen());
        EXPECT_EQ(w.cmbTable->count(), 0);
        EXPECT_TRUE(w.txtConnString->text().isEmpty());
    }
    // After all cases the folder and the pipe are unchanged, and the missing file was never
    // created.
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder is left as it was";
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe is left as it was";
    EXPECT_FALSE(QFileInfo::exists(missing)) << "no database is made in a missing file's place";
}

// The file of a SQLite source is chosen in the program's own file dialog,
// which proposes the file written so far.
TEST(SourceConnection, TheDatabaseFileIsChosenInTheProgramsFileDialog) {
    QList<FileDialog::Request> asked;
    // Every request is recorded, and the same fixed path is always given as the chosen file.
    FileDialog::setAnswerer([&](const FileDialog::Request& request) {
        asked << request;
        return QStringLiteral("/dati/origine.sqlite");
    });
    const auto noAnswerer = qScopeGuard([] { FileDialog::setAnswerer({}); });
    // A file dialog of Qt's own, had the button opened one, is closed.
    bool qtsOwn = false;
    // Checks every 10 ms for a Qt file dialog and rejects any it finds, so the test cannot hang
    // waiting on one.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* other = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            qtsOwn = true;
            other->reject();
        }
    });
    closer.start(10);
    ConnectionDialog dialog;
    // The field of the database file is the one the settings read it from.
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
        field->setText(QStringLiteral("/dati/prima.sqlite"));
        if (dialog.settings().database == QLatin1String("/dati/prima.sqlite"))
            break;
    }
    QPushButton* browse = nullptr;
    // The browse button is found by its text. If several share it, the last one found is kept.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Sfoglia..."))
            browse = button;
    ASSERT_NE(browse, nullptr);
    browse->click();
    EXPECT_FALSE(qtsOwn);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].mode, FileDialog::Open);
    EXPECT_EQ(asked[0].title, QStringLiteral("Seleziona database"));
    // The request carries the file already typed as the proposed name, and the chosen path then
    // replaces it in the settings.
    EXPECT_EQ(asked[0].fileName, QStringLiteral("/dati/prima.sqlite"));
    EXPECT_EQ(dialog.settings().database, QStringLiteral("/dati/origine.sqlite"));
}

TEST(SourceConnection, PasswordsAreMaskedWhereverShown) {
    SourceConnection s;
    s.driver = QStringLiteral("QODBC");
    // The ODBC password is wrapped in braces and holds a semicolon, so the whole braced value has
    // to be hidden.
    s.database = QStringLiteral("DRIVER={SQL};SERVER=x;UID=me;PWD={se;greta};Trusted=no");
    s.user = QStringLiteral("me");
    s.password = QStringLiteral("altra");
    const QString shown = s.displayText();
    EXPECT_FALSE(shown.contains(QStringLiteral("greta")));
    EXPECT_FALSE(shown.contains(QStringLiteral("altra")));
    EXPECT_TRUE(shown.contains(QStringLiteral("PWD=*****;Trusted=no")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("User=me;Password=*****;")));
    // The key may have blanks around its equals sign, and the masked value runs up to the next
    // semicolon, so "x y" becomes "*****".
    EXPECT_EQ(SourceText::maskPasswords(QStringLiteral("a=1;password = x y;b=2")),
              QStringLiteral("a=1;password = *****;b=2"));
}

TEST(SourceKinds, EachDriversNumbersMapToTheKindNames) {
    const struct {
        const char* driver;
        int driverType;
        int metaType;
        const char* name;
    } cases[] = {
        {"QODBC", -9, QMetaType::QString, "VarWChar"},
        {"QODBC", 12, QMetaType::QString, "VarChar"},
        {"QODBC", 4, QMetaType::Int, "Integer"},
        {"QODBC", 3, QMetaType::Double, "Decimal"},
        {"QODBC", 93, QMetaType::QDateTime, "DBTimeStamp"},
        {"QODBC", -7, QMetaType::Bool, "Boolean"},
        {"QSQLITE", -1, QMetaType::QString, "VarWChar"},
        {"QSQLITE", -1, QMetaType::Int, "Integer"},
        {"QSQLITE", -1, QMetaType::Double, "Double"},
        {"QSQLITE", -1, QMetaType::QByteArray, "LongVarBinary"},
        {"QPSQL", 1043, QMetaType::QString, "VarWChar"},
        {"QPSQL", 99999, QMetaType::QVariantMap, "Non definito"},
    };
    // dataTypeOf turns the driver's type number and Qt meta type into a kind, and GetTipoCampo
    // names it. For QSQLITE the number is -1, so the meta type alone picks the kind.
    for (const auto& c : cases)
        EXPECT_EQ(GetTipoCampo(SourceDatabase::dataTypeOf(QString::fromLatin1(c.driver),
                                                          c.driverType, c.metaType)),
                  QString::fromLatin1(c.name))
            << c.driver << " " << c.driverType;
    EXPECT_EQ(GetTipoCampo(130), QStringLiteral("WChar"));
    // Numbers that GetTipoCampo does not name give "Non definito", as an unknown PostgreSQL type
    // does above.
    EXPECT_EQ(GetTipoCampo(1), QStringLiteral("Non definito"));
    EXPECT_EQ(GetTipoCampo(15), QStringLiteral("Non definito"));
}

} // namespace
