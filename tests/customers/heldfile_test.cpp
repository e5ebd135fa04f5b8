// The customers' and destinations' commands that write the data file
// ("Crea destinazione", "Geo!" of a customer and of a destination, an edit
// typed into a cell) while the file cannot take the write: another
// workstation holds it for itself (reads refused too) past the database
// layer's wait, or its disk is full. One box in the planner's words says
// what was not done and names the file and why, nothing follows it, and
// the file and the grids keep what they had. A file held for a while is
// waited for beside the window, never on its thread, and the command then
// done.
#include "customerswindow.h"

#include "support/exclusivehold.h"
#include "support/faultydisk.h"

#include <functional>

namespace {

enum class Refusal { HeldFile, FullDisk };

void PrintTo(Refusal refusal, std::ostream* os) {
    *os << (refusal == Refusal::HeldFile ? "HeldFile" : "FullDisk");
}

class HeldDataFile : public CustomersWindow {
protected:
    void SetUp() override {
        CustomersWindow::SetUp();
        sql("insert into AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_INDIRIZZO, AN04_LOCALITA, "
            "AN04_COUNTRY_AN00, AN04_LAT, AN04_LNG) values "
            "('C1', 'Rossi', 'Via Roma 1', 'Parma', 'Italia', 1.5, 2.5), "
            "('C2', 'Bianchi', null, 'Modena', 'Italia', null, null)");
        sql("insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY, AN01_ADDRESS, "
            "AN01_COUNTRY_AN00, AN01_LATITUDE, AN01_LONGITUDE) values "
            "('D1', 'Modena', 'Via Emilia 5', 'Italia', 3.5, 4.5)");
        reopen();
        // As the panels' first showing reads them, before anyone holds the
        // file.
        window->rstClienti->readRows();
        window->rstProvince->readRows();
        replies[QStringLiteral("Italia, Parma, Via Roma 1")] =
            json(R"([{"lat":"44.8015","lon":"10.3279"}])");
        replies[QStringLiteral("Italia, Modena, Via Emilia 5")] =
            json(R"([{"lat":"44.6471","lon":"10.9252"}])");
        replies[QStringLiteral("Italia, Parma")] = json(R"([{"lat":"44.8","lon":"10.33"}])");
        dialogs.shown.clear();
    }

    QString file() const { return bMain::cnDati->DataSource(); }

    // The file's customers and destinations as another workstation reads
    // them, and what the grids hold of them.
    QString inTheFile() {
        jet::Connection otherWorkstation(bMain::cnDati->ConnectionString());
        QStringList rows;
        for (auto rs = otherWorkstation.Execute(QStringLiteral(
                 "select AN04_CODICE || ':' || AN04_RAGSOC || ':' || ifnull(AN04_LAT, '') || ':' "
                 "|| ifnull(AN04_DESTIN_AN01, '') from AN04_CLIENTI order by AN04_CODICE"));
             !rs->EOF_(); rs->MoveNext())
            rows << rs->Fields(0).Value().toString();
        for (auto rs = otherWorkstation.Execute(
                 QStringLiteral("select AN01_CODE || ':' || AN01_LATITUDE from AN01_DESTINATIONS "
                                "order by AN01_CODE"));
             !rs->EOF_(); rs->MoveNext())
            rows << rs->Fields(0).Value().toString();
        return rows.join(u',');
    }
    QString inTheGrids() {
        QStringList rows;
        jet::Recordset& customers = *window->rstClienti;
        for (long i = 0; i < customers.RecordCount(); ++i)
            rows << customers.valueAt(i, customers.fieldIndex(QStringLiteral("AN04_CODICE")))
                            .toString() +
                        u':' +
                        customers.valueAt(i, customers.fieldIndex(QStringLiteral("AN04_RAGSOC")))
                            .toString() +
                        u':' +
                        customers.valueAt(i, customers.fieldIndex(QStringLiteral("AN04_LAT")))
                            .toString() +
                        u':' +
                        customers
                            .valueAt(i, customers.fieldIndex(QStringLiteral("AN04_DESTIN_AN01")))
                            .toString();
        jet::Recordset& destinations = *window->rstProvince;
        for (long i = 0; i < destinations.RecordCount(); ++i)
            rows << destinations.valueAt(i, destinations.fieldIndex(QStringLiteral("AN01_CODE")))
                            .toString() +
                        u':' +
                        destinations
                            .valueAt(i, destinations.fieldIndex(QStringLiteral("AN01_LATITUDE")))
                            .toString();
        return rows.join(u',');
    }

    // The commands as the planner gives them, on the first customer (Parma,
    // no destination of its own yet) and the first destination.
    struct Command {
        const char* name;
        std::function<void(HeldDataFile&)> give;
        const char* notDone; // the box's main instruction
        bool editKept;       // a refused edit stays in its row for the next save
        const char* done;    // the file's rows once done
    };
    static std::vector<Command> commands() {
        return {
            {"Crea destinazione", [](HeldDataFile& t) { t.window->gridClienti_ButtonClick(20); },
             "Impossibile creare la destinazione", false,
             // The link is saved with the customer's other edits.
             "C1:Rossi:1.5:PARMA,C2:Bianchi::,D1:3.5,PARMA:44.8"},
            {"Geo! of a customer", [](HeldDataFile& t) { t.window->gridClienti_ButtonClick(18); },
             "Coordinate non salvate.", false, "C1:Rossi:44.8015:,C2:Bianchi::,D1:3.5"},
            {"Geo! of a destination",
             [](HeldDataFile& t) { t.window->gridProvince_ButtonClick(7); },
             "Coordinate non salvate.", false, "C1:Rossi:1.5:,C2:Bianchi::,D1:44.6471"},
            {"an edit typed into a cell",
             [](HeldDataFile& t) {
                 t.typeIntoCell(t.window->gridClienti, 0, 1, QStringLiteral("Neri"));
                 // Left for the next row, the row is saved.
                 t.clickCell(t.window->gridClienti, 1, 1);
             },
             "Modifiche non salvate.", true, "C1:Neri:1.5:,C2:Bianchi::,D1:3.5"},
        };
    }

    static constexpr const char* kAsBefore = "C1:Rossi:1.5:,C2:Bianchi::,D1:3.5";

    FaultyDisk disk; // the disk of the files start-up opens
};

class RefusedMasterCommand : public HeldDataFile, public ::testing::WithParamInterface<Refusal> {};

// Each held case waits out the layer's busy time-out once, beside the
// window.
TEST_P(RefusedMasterCommand, SaysWhatWasNotDoneInOneBoxNamingTheFile) {
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ExclusiveHold> otherWorkstation;
        QString why;
        if (GetParam() == Refusal::HeldFile) {
            otherWorkstation = std::make_unique<ExclusiveHold>(file());
            ASSERT_TRUE(otherWorkstation->holds());
            why = QStringLiteral("è aperto in un altro programma");
        } else {
            disk.add(file(), FaultyDisk::Full);
            why = QStringLiteral("è pieno");
        }
        dialogs.shown.clear();

        c.give(*this);
        QCoreApplication::processEvents();
        otherWorkstation.reset();
        disk.makeRoom(file());

        ASSERT_EQ(dialogs.shown.size(), 1) << mainTexts().join(" / ").toStdString();
        EXPECT_EQ(dialogs.shown[0].windowTitle, QStringLiteral("Attenzione"));
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.notDone));
        for (const QString& words : QStringList{u'"' + file() + u'"', why})
            EXPECT_TRUE(dialogs.shown[0].content.contains(words))
                << dialogs.shown[0].content.toStdString();
        EXPECT_EQ(inTheFile(), QLatin1String(kAsBefore));
        if (otherWorkstation) {
            EXPECT_FALSE(otherWorkstation->waitedOnTheWindowsThread());
        }
        // Nothing else is left pending.
        if (!c.editKept) {
            EXPECT_EQ(inTheGrids(), QLatin1String(kAsBefore));
            EXPECT_EQ(window->rstClienti->editMode(), jet::adEditNone);
        }
        EXPECT_EQ(window->rstProvince->editMode(), jet::adEditNone);
        EXPECT_EQ(window->rstProvince->Filter(), QString());
        window->rstClienti->CancelUpdate();
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedMasterCommand,
                         ::testing::Values(Refusal::HeldFile, Refusal::FullDisk),
                         ::testing::PrintToStringParamName());

// Another workstation holds the file until the command waits for it: the
// wait is beside the window, the window's thread never waits, nobody is
// told anything, and the command is done once.
TEST_F(HeldDataFile, WaitsForAHeldFileBesideTheWindowThenDoesTheCommand) {
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name);
        sql("update AN04_CLIENTI set AN04_RAGSOC = 'Rossi', AN04_LAT = 1.5, "
            "AN04_DESTIN_AN01 = null where AN04_CODICE = 'C1'");
        sql("update AN01_DESTINATIONS set AN01_LATITUDE = 3.5");
        sql("delete from AN01_DESTINATIONS where AN01_CODE <> 'D1'");
        reopen();
        window->rstClienti->readRows();
        window->rstProvince->readRows();
        dialogs.shown.clear();
        ExclusiveHold otherWorkstation(file());
        ASSERT_TRUE(otherWorkstation.holds());
        otherWorkstation.letGoOnceWaitedOffTheWindowsThread();

        c.give(*this);
        otherWorkstation.letGo();
        window->AggiornaTuttiRecordset();

        EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
        EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(" / ").toStdString();
        EXPECT_EQ(inTheFile(), QLatin1String(c.done));
    }
}

} // namespace
