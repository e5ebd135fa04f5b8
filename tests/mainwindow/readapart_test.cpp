// The window's rows read off its thread: a large address book the customers
// panel shows for the first time, or a pallet's drop-down lists, while the
// window answers; the routines that need those rows meanwhile; a read that
// fails, or waits for a file another workstation holds, and one read again by
// itself once that file is free or after a change of the table's columns;
// "Elimina" while no row is shown. Then what a backup and
// a restore leave in the window's recordsets: a backup leaves them as they
// were, a restore reads the restored rows again off the window's thread and
// hands them over.
#include "mainwindowfixture.h"

#include "mainwindow/rowsreadapart.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/rowsapart.h"
#include "platform/jet/sqlfunctions.h"
#include "services/filesteps.h"
#include "services/keyeddictionary.h"
#include "startup/bmain.h"
#include "support/exclusivehold.h"
#include "support/patience.h"
#include "support/rowsread.h"
#include "warehouse/warehousecolumns.h"
#include "warehouse/warehousecommon.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <sqlite3.h>

namespace {

// Holds the reads of rows off the window's thread at their start until let
// go (or makes them fail there), and notes the threads the window's file
// steps ran on.
class HeldReads {
public:
    HeldReads() {
        FileSteps::setProbe([this](const QString& step) {
            const bool windowsThread =
                QThread::currentThread() == QCoreApplication::instance()->thread();
            std::unique_lock hold(m_lock);
            m_steps << step + (windowsThread ? QStringLiteral(" (window)") : QString());
            if (step != QLatin1String("read rows apart"))
                return;
            m_released.wait_for(hold, std::chrono::milliseconds(kPatienceMs),
                                [this] { return m_free; });
            if (m_failing)
                throw jet::Error(jet::Error::FileInUse,
                                 QStringLiteral("Il file è aperto in un altro programma."));
        });
    }
    ~HeldReads() {
        letGo();
        FileSteps::setProbe({});
    }
    void letGo() {
        const std::lock_guard hold(m_lock);
        m_free = true;
        m_released.notify_all();
    }
    void failing(bool fail) {
        const std::lock_guard hold(m_lock);
        m_failing = fail;
    }
    QStringList steps() {
        const std::lock_guard hold(m_lock);
        return m_steps;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_free = false;
    bool m_failing = false;
    QStringList m_steps;
};

class ReadApartTest : public MainWindowFixture {
protected:
    // More customers than a panel reads at once (or so many), each with a
    // destination: how many.
    long fillAddressBook(long customers = long(RowsReadApart::kFewRows) + 50) {
        bMain::cnDati->Execute(
            QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_DESTIN_AN01) WITH "
                           "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                           "%1) SELECT 'C' || i, 'D' || i FROM n")
                .arg(customers));
        return customers;
    }
    // As many destinations, D1 and on.
    void fillDestinations(long count) {
        bMain::cnDati->Execute(
            QStringLiteral("INSERT INTO AN01_DESTINATIONS (AN01_CODE) WITH RECURSIVE n(i) AS "
                           "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 'D' || "
                           "i FROM n")
                .arg(count));
    }
    // The file of the customers and destinations.
    static QString dataFile() { return bMain::cnDati->core()->path(); }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kPatienceMs); }
    // The customers panel after a read that ended without rows: none held,
    // none being read, the grid empty and no longer saying it reads them.
    void expectCustomersUnread() {
        EXPECT_FALSE(window->rstClienti->rowsRead());
        EXPECT_FALSE(window->rstClienti->rowsBeingRead());
        EXPECT_EQ(window->gridClienti->rowCountShown(), 0);
        EXPECT_FALSE(window->gridClienti->saysRowsAreBeingRead());
    }
    // The customers panel shown again, after another panel: it reads its
    // rows again apart, and shows every one of them.
    void expectTheNextShowingReadsTheCustomers(long customers) {
        execute(QStringLiteral("ID_PALLET"));
        execute(QStringLiteral("ID_CLIENTI"));
        EXPECT_TRUE(window->rstClienti->rowsBeingRead());
        ASSERT_TRUE(waitFor([&] { return window->rstClienti->rowsRead(); }));
        EXPECT_EQ(window->gridClienti->rowCountShown(), customers);
    }
};

// Whether the drop-down list open in a cell of `grid` says, under its cell,
// that its rows are being read.
bool listSaysRowsAreBeingRead(const DataGrid& grid) {
    const auto* notice =
        grid.view()->viewport()->findChild<QLabel*>(QStringLiteral("DropDownReadingNotice"));
    return notice && notice->isVisible();
}

TEST_F(ReadApartTest, ALargeAddressBookIsReadOffTheWindowsThreadWhileTheWindowAnswers) {
    const long customers = fillAddressBook();
    HeldReads held;
    execute(QStringLiteral("ID_CLIENTI"));
    EXPECT_EQ(window->PanelInFront(), window->picClienti);
    EXPECT_TRUE(window->rstClienti->rowsBeingRead());
    EXPECT_FALSE(window->rstClienti->rowsRead());
    EXPECT_TRUE(window->gridClienti->saysRowsAreBeingRead());
    EXPECT_EQ(window->gridClienti->rowCountShown(), 0);
    EXPECT_TRUE(window->prgPane->isBusy()) << "the progress pane shows the read";

    // The window answers meanwhile: other panels, and back.
    execute(QStringLiteral("ID_PALLET"));
    EXPECT_EQ(window->PanelInFront(), window->picPallet);
    execute(QStringLiteral("ID_CLIENTI"));
    EXPECT_TRUE(window->rstClienti->rowsBeingRead());

    held.letGo();
    ASSERT_TRUE(waitFor([&] { return window->rstClienti->rowsRead(); }));
    EXPECT_EQ(held.steps(), QStringList{QStringLiteral("read rows apart")}) << "one read, apart";
    EXPECT_EQ(window->gridClienti->rowCountShown(), customers);
    EXPECT_FALSE(window->gridClienti->saysRowsAreBeingRead());
    EXPECT_EQ(window->gridClienti->row(), 0);
    EXPECT_EQ(window->rstClienti->Fields(QStringLiteral("AN04_CODICE")).Value().toString(),
              QStringLiteral("C1"));
    EXPECT_FALSE(window->prgPane->isBusy());
    EXPECT_EQ(window->prgPane->value(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// File work (a backup) that holds the window while a panel's rows are read
// gives the progress pane back as it was before either began, whichever
// ends first.
TEST_F(ReadApartTest, FileWorkDuringAReadGivesTheProgressPaneBackAsItWas) {
    fillAddressBook();
    window->prgPane->setMaximum(100);
    HeldReads held;
    execute(QStringLiteral("ID_CLIENTI"));
    ASSERT_TRUE(window->prgPane->isBusy());
    window->holdForFileWork(true);
    held.letGo();
    ASSERT_TRUE(waitFor([&] { return window->rstClienti->rowsRead(); }));
    window->holdForFileWork(false);
    EXPECT_FALSE(window->prgPane->isBusy());
    EXPECT_EQ(window->prgPane->maximum(), 100);
    EXPECT_EQ(window->prgPane->value(), 0);
}

// A routine that needs the customers while they are read (here the look-up
// of a customer's destination that a pallet's customer column makes) waits
// for the read and gets every row; the read's own end then hands over
// nothing more.
TEST_F(ReadApartTest, ARoutineThatNeedsTheRowsDuringTheReadGetsThemAll) {
    const long customers = fillAddressBook();
    HeldReads held;
    execute(QStringLiteral("ID_CLIENTI"));
    ASSERT_TRUE(window->rstClienti->rowsBeingRead());
    held.letGo();
    const QString last = QString::number(customers);
    EXPECT_EQ(WarehouseCommon::customerDestination(*window->rstClienti, QStringLiteral("C") + last),
              QStringLiteral("D") + last);
    EXPECT_TRUE(window->rstClienti->rowsRead());
    EXPECT_FALSE(window->rstClienti->rowsBeingRead());
    EXPECT_EQ(window->rstClienti->RecordCount(), customers);
    EXPECT_EQ(window->gridClienti->rowCountShown(), customers);
    EXPECT_FALSE(window->gridClienti->saysRowsAreBeingRead());
    ASSERT_TRUE(waitFor([&] { return !window->prgPane->isBusy(); }));
    EXPECT_EQ(window->gridClienti->rowCountShown(), customers);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait pointer went with the wait";
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// "Aggiungi" of a customer or a destination pressed while the panel's first
// read still runs waits for the rows beside the window: the window answers
// meanwhile, held, under the busy pointer; once every row is in, the new one
// is added among them and stands as the current row.
TEST_F(ReadApartTest, AnAddDuringThePanelsFirstReadWaitsForItsRowsBesideTheWindow) {
    const long rows = fillAddressBook();
    fillDestinations(rows);
    const struct {
        const char* key;
        void (fMain::*command)();
        std::shared_ptr<jet::Recordset> fMain::*recordset;
        DataGrid* fMain::*grid;
        const char* table;
        const char* codeField;
        const char* codePrefix;
    } panels[] = {
        {"ID_CLIENTI", &fMain::navClienti_Aggiungi, &fMain::rstClienti, &fMain::gridClienti,
         "AN04_CLIENTI", "AN04_CODICE", "_CLI"},
        {"ID_DESTINAZIONI", &fMain::navDestinazioni_Aggiungi, &fMain::rstProvince,
         &fMain::gridProvince, "AN01_DESTINATIONS", "AN01_CODE", "_DEST"},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.key);
        HeldReads held;
        execute(QLatin1String(panel.key));
        jet::Recordset& recordset = *(window->*panel.recordset);
        ASSERT_TRUE(recordset.rowsBeingRead());
        std::optional<bool> answeredHeld;
        bool busyPointer = false;
        {
            // Gone with the command: a turn that never came is not run later.
            QObject firstTurn;
            QMetaObject::invokeMethod(
                &firstTurn,
                [&] {
                    answeredHeld = !window->gridPallet->isEnabled();
                    const QCursor* pointer = QGuiApplication::overrideCursor();
                    busyPointer = pointer && pointer->shape() == Qt::WaitCursor;
                    held.letGo();
                },
                Qt::QueuedConnection);

            (window->*panel.command)();
        }

        EXPECT_EQ(answeredHeld, std::optional<bool>(true)) << "the window answered, held";
        EXPECT_TRUE(busyPointer);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(
            bMain::cnDati
                ->Execute(QStringLiteral("select count(*) from ") + QLatin1String(panel.table))
                ->Fields(0)
                .Value()
                .toLongLong(),
            rows + 1);
        EXPECT_EQ(recordset.RecordCount(), rows + 1);
        EXPECT_EQ((window->*panel.grid)->rowCountShown(), rows + 1);
        EXPECT_TRUE(recordset.Fields(QLatin1String(panel.codeField))
                        .Value()
                        .toString()
                        .startsWith(QLatin1String(panel.codePrefix)));
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

// A read that fails says so; the grid stays empty, and the next showing of
// the panel reads the rows again.
TEST_F(ReadApartTest, AReadThatFailsSaysSoAndTheNextShowingReadsAgain) {
    const long customers = fillAddressBook();
    HeldReads held;
    held.failing(true);
    execute(QStringLiteral("ID_CLIENTI"));
    held.letGo();
    ASSERT_TRUE(waitFor([&] { return !dialogs.shown.isEmpty(); }));
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Le righe non sono state lette."));
    EXPECT_TRUE(dialogs.shown[0].content.contains(QStringLiteral("aperto in un altro programma")))
        << dialogs.shown[0].content.toStdString();
    expectCustomersUnread();

    held.failing(false);
    expectTheNextShowingReadsTheCustomers(customers);
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// The customers' or the destinations' drop-down of a pallet's cell, opened
// before their panel was ever shown, opens at once: the address book is read
// apart, and the list says so under the cell until it shows every row. The
// entry picked is the pallet's (a customer's destination with him), and the
// panel shown afterwards takes the same rows, read once.
TEST_F(ReadApartTest, AFirstDropDownListsItsRowsReadApartAndThePanelTakesTheSameRows) {
    const long rows = fillAddressBook();
    fillDestinations(rows);
    const struct {
        const char* name;
        int column;
        jet::Recordset* listed;
        DataGrid* panelGrid;
        const char* panel;
        const char* picked;
        const char* customer;
        const char* destination;
    } cases[] = {
        {"customers", WarehouseColumns::Pallet::Cliente, window->rstClienti.get(),
         window->gridClienti, "ID_CLIENTI", "C7", "C7", "D7"},
        {"destinations", WarehouseColumns::Pallet::Destinazione, window->rstProvince.get(),
         window->gridProvince, "ID_DESTINAZIONI", "D9", nullptr, "D9"},
    };
    jet::Connection& palletsFile = *window->ConnectionOf(window->rstBoxes.get());
    palletsFile.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P1')"));
    window->rstBoxes->Requery();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldReads held;
        execute(QStringLiteral("ID_PALLET"));
        DataGrid& pallets = *window->gridPallet;
        const QModelIndex cell = pallets.model()->index(0, c.column);
        pallets.view()->setCurrentIndex(cell);
        pallets.view()->edit(cell);
        auto* list = pallets.view()->viewport()->findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(c.listed->rowsBeingRead());
        EXPECT_TRUE(listSaysRowsAreBeingRead(pallets));
        EXPECT_EQ(list->count(), 0);
        EXPECT_TRUE(window->prgPane->isBusy()) << "the progress pane shows the read";

        held.letGo();
        ASSERT_TRUE(waitFor([&] { return c.listed->rowsRead(); }));
        EXPECT_EQ(list->count(), rows);
        EXPECT_FALSE(listSaysRowsAreBeingRead(pallets));
        list->showPopup();
        ASSERT_TRUE(waitFor([&] { return list->view()->isVisible(); }));
        const int entry = list->findText(QString::fromLatin1(c.picked));
        ASSERT_GE(entry, 0);
        list->view()->setCurrentIndex(list->model()->index(entry, list->modelColumn()));
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !pallets.view()->viewport()->findChild<QComboBox*>(); }));
        if (c.customer) {
            EXPECT_EQ(
                window->rstBoxes->Fields(QStringLiteral("MG02_CLIENTE_AN04")).Value().toString(),
                QString::fromLatin1(c.customer));
        }
        EXPECT_EQ(window->rstBoxes->Fields(QStringLiteral("MG02_DESTIN_AN01")).Value().toString(),
                  QString::fromLatin1(c.destination));

        execute(QString::fromLatin1(c.panel));
        EXPECT_EQ(c.panelGrid->rowCountShown(), rows);
        EXPECT_FALSE(c.panelGrid->saysRowsAreBeingRead());
        EXPECT_EQ(held.steps().count(QStringLiteral("read rows apart")), 1) << "read once";
        EXPECT_EQ(palletsFile
                      .Execute(QStringLiteral("select MG02_DESTIN_AN01 from MG02_BOXES where "
                                              "MG02_CODE = 'P1'"))
                      ->Fields(0)
                      .Value()
                      .toString(),
                  QString::fromLatin1(c.destination))
            << "the pallet stored with the entry picked";
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The panels whose rows are read on first use, with as many rows as a
// panel reads apart: the command that shows each, its recordset and grid,
// its "Elimina", and how many rows it holds.
struct FirstReadPanel {
    const char* name;
    const char* show;
    std::shared_ptr<jet::Recordset> fMain::*recordset;
    DataGrid* fMain::*grid;
    void (fMain::*remove)();
    const char* table;
    const char* firstCode; // the code of the row the grid shows first
};

const FirstReadPanel firstReadPanels[] = {
    {"customers", "ID_CLIENTI", &fMain::rstClienti, &fMain::gridClienti, &fMain::navClienti_Elimina,
     "AN04_CLIENTI", "C1"},
    {"destinations", "ID_DESTINAZIONI", &fMain::rstProvince, &fMain::gridProvince,
     &fMain::navDestinazioni_Elimina, "AN01_DESTINATIONS", "D1"},
};

// Another workstation holds the data file for itself when a panel is first
// shown, past the database layer's wait: the window does not wait for the
// file, the read apart does, and the grid says meanwhile that its rows are
// being read. Each time that wait gives up the read is tried again, nobody
// told anything; once the file is let go the grid fills by itself.
TEST_F(ReadApartTest, AFirstReadRefusedByAHeldFileIsReadAgainByItselfOnceTheFileIsFree) {
    const long rows = fillAddressBook();
    fillDestinations(rows);
    for (const FirstReadPanel& panel : firstReadPanels) {
        SCOPED_TRACE(panel.name);
        HeldReads reads;
        reads.letGo();
        ExclusiveHold otherWorkstation(dataFile());
        ASSERT_TRUE(otherWorkstation.holds());
        execute(QLatin1String(panel.show));
        jet::Recordset& recordset = *(window->*panel.recordset);
        DataGrid& grid = *(window->*panel.grid);
        EXPECT_TRUE(recordset.rowsBeingRead());
        // A second read begins once the first has been refused.
        ASSERT_TRUE(
            waitFor([&] { return reads.steps().count(QStringLiteral("read rows apart")) >= 2; }));
        bool turned = false;
        QMetaObject::invokeMethod(
            window, [&] { turned = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(waitFor([&] { return turned; })) << "the window's thread turns meanwhile";
        EXPECT_TRUE(grid.saysRowsAreBeingRead());
        EXPECT_TRUE(window->prgPane->isBusy());
        EXPECT_TRUE(dialogs.shown.isEmpty());

        otherWorkstation.letGo();
        ASSERT_TRUE(waitFor([&] { return recordset.rowsRead(); }));
        EXPECT_EQ(grid.rowCountShown(), rows);
        EXPECT_FALSE(grid.saysRowsAreBeingRead());
        EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
        EXPECT_TRUE(dialogs.shown.isEmpty());
        ASSERT_TRUE(waitFor([&] { return !window->prgPane->isBusy(); }));
    }
}

// The same hold let go while the read waits for the file: the rows come,
// and nobody is told anything.
TEST_F(ReadApartTest, AnExclusiveLockLetGoWhileTheReadWaitsLetsTheRowsCome) {
    const long customers = fillAddressBook();
    ExclusiveHold otherWorkstation(dataFile());
    ASSERT_TRUE(otherWorkstation.holds());
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
    execute(QStringLiteral("ID_CLIENTI"));
    EXPECT_TRUE(window->gridClienti->saysRowsAreBeingRead());
    ASSERT_TRUE(waitFor([&] { return window->rstClienti->rowsRead(); }));
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_EQ(window->gridClienti->rowCountShown(), customers);
    EXPECT_FALSE(window->gridClienti->saysRowsAreBeingRead());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// What another workstation changes in the data file while a read of the
// program's may hold it for a moment: it waits for the file, as a writer
// does.
void changeFromOutside(const char* sql) {
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(bMain::sDbDefault).constData(), &file), SQLITE_OK);
    sqlite3_busy_timeout(file, kPatienceMs);
    jet::SqlFunctions::registerTextCollation(file);
    EXPECT_EQ(sqlite3_exec(file, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(file);
    sqlite3_close(file);
}

// The customers' table made anew by another program, as a newer copy of the
// program rebuilding it would: its fax column now a number.
QByteArray customersMadeAnew() {
    QString made = bMain::cnDati
                       ->Execute(QStringLiteral("select sql from sqlite_master where name = "
                                                "'AN04_CLIENTI'"))
                       ->Fields(0)
                       .Value()
                       .toString();
    made.replace(QStringLiteral("AN04_CLIENTI"), QStringLiteral("AN04_REMADE"))
        .replace(QStringLiteral("AN04_FAX TEXT(20) COLLATE BRIMLO_NOCASE"),
                 QStringLiteral("AN04_FAX LONG"));
    return "BEGIN; " + made.toUtf8() +
           "; INSERT INTO AN04_REMADE SELECT * FROM AN04_CLIENTI; DROP TABLE AN04_CLIENTI; "
           "ALTER TABLE AN04_REMADE RENAME TO AN04_CLIENTI; COMMIT";
}

// Another workstation changes a table's columns between two parts of its
// panel's first read, with whole parts still to read: the read is read
// again by itself, the table described as it is now, and the grid fills
// with every row and the columns the table has, nobody told anything.
TEST_F(ReadApartTest, AFirstReadOvertakenByAChangeOfColumnsIsReadAgainByItselfAndTheGridFills) {
    const long rows = fillAddressBook(2 * RowsReadApart::kFewRows);
    fillDestinations(rows);
    const struct {
        const char* name;
        const FirstReadPanel& panel;
        QByteArray change;
        const char* field;       // a field the recordset holds afterwards, or
        const char* fieldGone;   // one it no longer holds
        jet::DataType fieldType; // the type of `field`
    } cases[] = {
        // First: it makes the table from its columns as installed.
        {"the table made anew", firstReadPanels[0], customersMadeAnew(), "AN04_FAX", nullptr,
         jet::adInteger},
        {"a column added", firstReadPanels[0],
         "ALTER TABLE AN04_CLIENTI ADD COLUMN AN04_NOTE TEXT(50)", "AN04_NOTE", nullptr,
         jet::adVarWChar},
        {"a column dropped", firstReadPanels[0], "ALTER TABLE AN04_CLIENTI DROP COLUMN AN04_FAX",
         nullptr, "AN04_FAX", jet::adEmpty},
        {"a column renamed", firstReadPanels[0],
         "ALTER TABLE AN04_CLIENTI RENAME COLUMN AN04_CELL TO AN04_MOBILE", "AN04_MOBILE",
         "AN04_CELL", jet::adVarWChar},
        {"a destinations column dropped", firstReadPanels[1],
         "ALTER TABLE AN01_DESTINATIONS DROP COLUMN AN01_ZIPCODE", nullptr, "AN01_ZIPCODE",
         jet::adEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew behind another panel: the panel's read is the only one.
        execute(QStringLiteral("ID_PALLET"));
        window->InizialieRecordset();
        int parts = 0;
        jet::RowsApart::setBetweenParts([&](long) {
            if (++parts == 1)
                changeFromOutside(c.change.constData());
            else if (parts > 20)
                throw jet::Error(jet::Error::ProviderError, QStringLiteral("Lettura senza fine."));
        });
        execute(QLatin1String(c.panel.show));
        jet::Recordset& recordset = *(window->*c.panel.recordset);
        const bool read = waitFor([&] { return recordset.rowsRead(); });
        jet::RowsApart::setBetweenParts({});
        ASSERT_TRUE(read);
        DataGrid& grid = *(window->*c.panel.grid);
        EXPECT_EQ(grid.rowCountShown(), rows);
        EXPECT_FALSE(grid.saysRowsAreBeingRead());
        if (c.field) {
            const int field = recordset.Fields().indexOf(QLatin1String(c.field));
            ASSERT_GE(field, 0);
            EXPECT_EQ(recordset.Fields(field).Type(), c.fieldType);
        }
        if (c.fieldGone) {
            EXPECT_EQ(recordset.Fields().indexOf(QLatin1String(c.fieldGone)), -1);
        }
        EXPECT_EQ(recordset.Fields(0).Value().toString(), QLatin1String(c.panel.firstCode));
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialogs.shown.isEmpty())
            << dialogs.shown.value(0).mainInstruction.toStdString() << ": "
            << dialogs.shown.value(0).content.toStdString();
        dialogs.shown.clear();
    }
}

// "Aggiungi" pressed while the customers' first read waits for a file
// another workstation holds past every wait: the add is refused in its one
// box; the rows, handed over without a word, are read again by themselves
// once the file is let go, and the grid fills.
TEST_F(ReadApartTest, AnAddRefusedDuringAHeldFirstReadLeavesTheRowsToBeReadOnceTheFileIsFree) {
    const long customers = fillAddressBook();
    ExclusiveHold otherWorkstation(dataFile());
    ASSERT_TRUE(otherWorkstation.holds());
    execute(QStringLiteral("ID_CLIENTI"));
    ASSERT_TRUE(window->rstClienti->rowsBeingRead());

    window->navClienti_Aggiungi();

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Impossibile aggiungere il cliente"));
    otherWorkstation.letGo();
    ASSERT_TRUE(waitFor([&] { return window->rstClienti->rowsRead(); }));
    EXPECT_EQ(window->gridClienti->rowCountShown(), customers);
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// "Elimina" of a panel whose grid shows no row (never shown; or shown while
// another workstation holds the file, its first read waiting, the hold let
// go as soon as the command could wait for it) deletes nothing and reads
// nothing on the window's thread: no row the planner was not shown is
// deleted, before or after the rows come.
TEST_F(ReadApartTest, EliminaWithNoRowShownDeletesNothingAndReadsNothing) {
    const long rows = fillAddressBook();
    fillDestinations(rows);
    enum class Shown { Never, NeverFileHeld, UnderAHeldFirstRead };
    const struct {
        const char* name;
        Shown shown;
    } ways[] = {
        {"never shown", Shown::Never},
        {"never shown, the file held", Shown::NeverFileHeld},
        {"its first read waiting for a held file", Shown::UnderAHeldFirstRead},
    };
    for (const FirstReadPanel& panel : firstReadPanels)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(panel.name) + ", " + way.name);
            // Opened anew behind another panel: no grid on view reads them.
            execute(QStringLiteral("ID_PALLET"));
            window->InizialieRecordset();
            jet::Recordset& recordset = *(window->*panel.recordset);
            std::optional<ExclusiveHold> otherWorkstation;
            if (way.shown != Shown::Never) {
                otherWorkstation.emplace(dataFile());
                ASSERT_TRUE(otherWorkstation->holds());
            }
            if (way.shown == Shown::UnderAHeldFirstRead) {
                execute(QLatin1String(panel.show));
                ASSERT_TRUE(waitFor([&] { return otherWorkstation->waitedOffTheWindowsThread(); }));
                QMetaObject::invokeMethod(
                    window, [&] { otherWorkstation->letGo(); }, Qt::QueuedConnection);
            }
            {
                RowsRead onTheWindowsThread(*bMain::cnDati);
                (window->*panel.remove)();
                EXPECT_EQ(onTheWindowsThread.count, 0);
            }
            if (otherWorkstation) {
                EXPECT_FALSE(otherWorkstation->waitedOnTheWindowsThread());
                otherWorkstation.reset();
            }
            if (way.shown == Shown::UnderAHeldFirstRead) {
                ASSERT_TRUE(waitFor([&] { return recordset.rowsRead(); }));
                EXPECT_EQ((window->*panel.grid)->rowCountShown(), rows);
                EXPECT_EQ(recordset.Fields(0).Value().toString(), QLatin1String(panel.firstCode));
            } else {
                EXPECT_FALSE(recordset.rowsRead());
            }
            EXPECT_EQ(
                bMain::cnDati
                    ->Execute(QStringLiteral("select count(*) from ") + QLatin1String(panel.table))
                    ->Fields(0)
                    .Value()
                    .toLongLong(),
                rows)
                << "nothing deleted";
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialogs.shown.isEmpty())
                << dialogs.shown.value(0).mainInstruction.toStdString();
            dialogs.shown.clear();
        }
}

class BackupRestoreTest : public ReadApartTest {
protected:
    void SetUp() override {
        ReadApartTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(backups.isValid());
        backup = backups.filePath(QStringLiteral("copia.bkopt"));
        FileDialog::setAnswerer([this](const FileDialog::Request&) { return backup; });
    }
    void TearDown() override {
        FileDialog::setAnswerer(nullptr);
        ReadApartTest::TearDown();
    }
    // Runs SQL on the connection the pallets are opened on.
    void onPallets(const QString& sql) {
        window->ConnectionOf(window->rstBoxes.get())->Execute(sql);
    }
    QStringList palletsShown() {
        QStringList codes;
        for (int row = 0; row < window->gridPallet->rowCountShown(); ++row)
            codes << window->rstBoxes
                         ->valueAt(row,
                                   window->rstBoxes->Fields().indexOf(QStringLiteral("MG02_CODE")))
                         .toString();
        return codes;
    }

    QTemporaryDir backups;
    QString backup;
};

// Nothing the window reads changes with a backup: its recordsets stay as
// they were, rows, filter and current row, on the connections that stayed
// open.
TEST_F(BackupRestoreTest, ABackupLeavesTheWindowsRowsAsTheyWere) {
    onPallets(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P1'), ('P2'), ('P3')"));
    window->InizialieRecordset();
    execute(QStringLiteral("ID_PALLET"));
    jet::Recordset* pallets = window->rstBoxes.get();
    pallets->setFilter(QStringLiteral("MG02_CODE <> 'P2'"));
    pallets->MoveLast();
    const QVariant standing = pallets->Bookmark();
    HeldReads steps;
    execute(QStringLiteral("ID_BACKUPDB"));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.last().mainInstruction, QStringLiteral("Backup eseguito con successo"));
    EXPECT_EQ(window->rstBoxes.get(), pallets) << "the same recordset";
    EXPECT_EQ(pallets->Filter(), QStringLiteral("MG02_CODE <> 'P2'"));
    EXPECT_EQ(pallets->Bookmark(), standing);
    EXPECT_EQ(palletsShown(), (QStringList{QStringLiteral("P1"), QStringLiteral("P3")}));
    EXPECT_FALSE(steps.steps().contains(QStringLiteral("close connections (window)")));
    // Still the table's rows: a change is stored through them.
    pallets->Fields(QStringLiteral("MG02_NAME")).setValue(QStringLiteral("Cambiato"));
    pallets->Update();
    EXPECT_EQ(window->ConnectionOf(pallets)
                  ->Execute(QStringLiteral("select MG02_NAME from MG02_BOXES where MG02_CODE = "
                                           "'P3'"))
                  ->Fields(0)
                  .Value()
                  .toString(),
              QStringLiteral("Cambiato"));
}

// A restore reads the restored rows off the window's thread and hands them
// over: a pallet only in the backup shows, one only in the database it
// replaced is gone, and so is its selection once the pallets move; filters
// are cleared and the run number is the backup's.
TEST_F(BackupRestoreTest, ARestoreHandsOverTheRestoredRowsReadOffTheWindowsThread) {
    onPallets(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('KEPT'), "
                             "('ONLY_IN_BACKUP')"));
    bMain::cnLocale->Execute(QStringLiteral("UPDATE CT01_CONTATORI SET CT01_OPTIM = 41"));
    execute(QStringLiteral("ID_BACKUPDB"));
    onPallets(QStringLiteral("DELETE * FROM MG02_BOXES WHERE MG02_CODE = 'ONLY_IN_BACKUP'"));
    onPallets(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('ONLY_IN_CURRENT')"));
    bMain::cnLocale->Execute(QStringLiteral("UPDATE CT01_CONTATORI SET CT01_OPTIM = 77"));
    window->InizialieRecordset();
    execute(QStringLiteral("ID_PALLET"));
    window->navMagazzino_SelezionaTutti();
    ASSERT_EQ(window->dicMagSel->Count(), 2);
    window->rstBoxes->setFilter(QStringLiteral("MG02_CODE = 'KEPT'"));

    HeldReads steps;
    dialogs.shown.clear();
    execute(QStringLiteral("ID_RESTOREDB"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ripristino eseguito con successo"));
    EXPECT_TRUE(steps.steps().contains(QStringLiteral("read window rows")))
        << "read off the window's thread: " << steps.steps().join(u',').toStdString();
    EXPECT_TRUE(window->rstBoxes->Filter().isEmpty());
    EXPECT_EQ(palletsShown(),
              (QStringList{QStringLiteral("KEPT"), QStringLiteral("ONLY_IN_BACKUP")}));
    EXPECT_EQ(window->gridPallet->row(), 0);
    EXPECT_EQ(bMain::nContatoreOptim, 41);
    EXPECT_EQ(window->PanelInFront(), window->picCamion);
    EXPECT_FALSE(window->rstClienti->rowsRead()) << "customers are read on first use, as ever";
    // The new pallets' first move drops the selection of the pallet gone.
    execute(QStringLiteral("ID_PALLET"));
    window->navMagazzino_Ultimo();
    EXPECT_EQ(window->dicMagSel->Count(), 1);
    EXPECT_EQ(window->dicMagId->Count(), 1);
}

} // namespace
