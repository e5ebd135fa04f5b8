// The writes of an open of a saved result and of a restore refused at their
// commit: another workstation reads the file past the database layer's
// wait, or its disk is full. What was not committed is not in the file, the
// closing message says what was saved and what was not, and the next try
// goes through.
#include "filefixture.h"
#include "services/leftovers.h"
#include "support/earlierversion.h"
#include "support/refusedcommit.h"

#include <tuple>

namespace {

// A write of the program that changes nothing.
const QString kOwnWrite = QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_QTA = MG01_QTA");

const char* saysOf(RefusedCommit::Cause cause) {
    return cause == RefusedCommit::FileInUse ? "è aperto in un altro programma" : "è pieno";
}

class RefusedWrites : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('OLD-1')");
    }
    QStringList pallets() {
        return column(bMain::sDbLocale,
                      QStringLiteral("select MG02_CODE from MG02_BOXES order by MG02_CODE"));
    }
    QStringList containers() {
        return column(bMain::sDbLocale,
                      QStringLiteral("select MG01_NAME from MG01_CONTAINERS order by MG01_NAME"));
    }
    // The one message shown: its main instruction, and the content, which
    // holds every one of `words`.
    QString told(const QStringList& words) {
        EXPECT_EQ(dialogs.shown.size(), 1);
        const TaskDialog::Message message = dialogs.shown.value(0);
        for (const QString& word : words)
            EXPECT_TRUE(message.content.contains(word)) << message.content.toStdString();
        dialogs.shown.clear();
        return message.mainInstruction;
    }

    RefusedCommit refused; // watches the connections SetUp opens
};

// The containers and pallets of a saved result go into the warehouse in one
// transaction when both tables are on one connection, else the containers'
// first and then the pallets'. The pallets' commit is refused: the open is
// undone, and the message says that the pallets in stock are the earlier
// ones and, with two transactions, that the containers were saved all the
// same.
class RefusedOpen : public RefusedWrites,
                    public ::testing::WithParamInterface<std::tuple<bool, RefusedCommit::Cause>> {};

TEST_P(RefusedOpen, LeavesThePalletsAndSaysWhatWasSaved) {
    const auto [twoConnections, cause] = GetParam();
    exec(bMain::cnTemp,
         "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME, MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, "
         "MG07_HIEGHT, MG07_MAXWEIGHT, MG07_LATOCARICO, MG07_LATOINIZIO, MG07_COSTO) VALUES "
         "('Motrice 7m', 1, 7000, 2400, 2500, 9000, 2, 1, 350)");
    exec(bMain::cnTemp, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('SAV-1')");
    const QString saved = folder.file(QStringLiteral("risultato.dtopt"));
    host.answers = {saved};
    f.SaveOptimize();
    exec(bMain::cnTemp, "DELETE * FROM MG07_OPTIM_CONT");
    if (twoConnections) {
        // The pallets through the shared database's connection (here on the
        // same file), the containers through the local one.
        bMain::nDatabasePallet = 2;
        openWarehouse();
    }
    const QStringList containersBefore = containers();
    dialogs.shown.clear();

    refused.arm(bMain::sDbLocale, cause, QStringLiteral("MG02_BOXES"));
    host.answers = {saved};
    EXPECT_EQ(f.OpenOptimize(), -1);
    ASSERT_TRUE(refused.came());
    refused.clear();

    QStringList says = {u'"' + bMain::sDbLocale + u'"', QString::fromUtf8(saysOf(cause))};
    if (twoConnections)
        says << QStringLiteral("I tipi di container del file sono stati comunque salvati")
             << QStringLiteral("i pallet in magazzino sono quelli di prima dell'apertura");
    EXPECT_EQ(told(says), QStringLiteral("Dati non caricati"));
    EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")});
    EXPECT_EQ(host.boxes->RecordCount(), 1);
    EXPECT_EQ(column(bMain::sDbTemp, QStringLiteral("select MG07_CONTNAME from MG07_OPTIM_CONT")),
              QStringList());
    EXPECT_EQ(containers().contains(QStringLiteral("Motrice 7m")), twoConnections);
    if (!twoConnections) {
        EXPECT_EQ(containers(), containersBefore);
    }
    EXPECT_TRUE(allOpen());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    jet::Connection& palletConnection = *(twoConnections ? bMain::cnDati : bMain::cnLocale);
    EXPECT_EQ(refused.writesRefused(&palletConnection, kOwnWrite), QString());

    host.answers = {saved};
    EXPECT_EQ(f.OpenOptimize(), -1);
    EXPECT_EQ(told({}), QStringLiteral("Dati caricati con successo"));
    EXPECT_EQ(pallets(), QStringList{QStringLiteral("SAV-1")});
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedOpen,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(RefusedCommit::FileInUse,
                                                              RefusedCommit::DiskFull)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "TwoConnections"
                                                                        : "OneConnection") +
                                    ::testing::PrintToString(std::get<1>(info.param));
                         });

// A backup of an earlier version is brought up to date in its copy beside
// the database, all its tables in one transaction, before the copy takes the
// database's place: a full disk at that commit leaves the database as it
// was, says so, and leaves no copy behind. (The rebuild takes the copy for
// itself from its start, so another workstation's read stops it there, not
// at its commit.)
TEST_F(RefusedWrites, ARestoreWhoseCopyCannotBeBroughtUpToDateLeavesTheDatabase) {
    const QString backup = folder.file(QStringLiteral("copia.bkopt"));
    host.answers = {backup};
    f.BakupDatabase();
    ASSERT_TRUE(EarlierVersion::makeOf(backup));
    exec(bMain::cnLocale, "UPDATE MG02_BOXES SET MG02_CODE = 'DOPO'");
    dialogs.shown.clear();
    const QString copy = LeftOvers::restoreCopyOf(bMain::sDbLocale);

    refused.arm(copy, RefusedCommit::DiskFull, QStringLiteral("MG02_BOXES"));
    host.answers = {backup};
    f.RestoreDatabase();
    ASSERT_TRUE(refused.came());
    refused.clear();

    EXPECT_EQ(told({QStringLiteral("Il database non è stato modificato."),
                    u'"' + bMain::sDbLocale + u'"', QStringLiteral("è pieno")}),
              QStringLiteral("Ripristino non eseguito"));
    EXPECT_EQ(pallets(), QStringList{QStringLiteral("DOPO")});
    EXPECT_TRUE(allOpen());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")));
    EXPECT_EQ(refused.writesRefused(bMain::cnLocale.get(), kOwnWrite), QString());

    host.answers = {backup};
    f.RestoreDatabase();
    EXPECT_EQ(told({}), QStringLiteral("Ripristino eseguito con successo"));
    EXPECT_EQ(pallets(), QStringList{QStringLiteral("OLD-1")});
}

} // namespace
