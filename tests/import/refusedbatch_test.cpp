// An import whose batch the data file refuses to commit: another workstation
// reads the file past the database layer's wait, or its disk is full. The
// import stops, the closing message says why and that the batch's rows were
// not saved, the counts, the file and the main window's grid agree, and the
// file takes writes again.
#include "importfixture.h"
#include "support/refusedcommit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>

namespace {

// A write of the program that changes nothing.
const QString kOwnWrite = QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_QTA = MG01_QTA");

// The import's own words for a write refused for `cause`.
QString says(RefusedCommit::Cause cause) {
    return cause == RefusedCommit::FileInUse ? QStringLiteral("occupato da un'altra postazione")
                                             : QStringLiteral("è pieno");
}

class RefusedBatch : public ImportFixture,
                     public ::testing::WithParamInterface<RefusedCommit::Cause> {
protected:
    // Imports the three pallets of `csv` as the import button does.
    void importPallets(const QString& csv) {
        messages.clear();
        fImport w(tables());
        w.cmbTo->setCurrentIndex(1);
        chooseFile(w, csv);
        w.chkPrimaRigaHead->click();
        map(w, QStringLiteral("MG02_CODE"), QStringLiteral("Codice"));
        map(w, QStringLiteral("MG02_LENGTH"), QStringLiteral("L"));
        map(w, QStringLiteral("MG02_WIDTH"), QStringLiteral("W"));
        map(w, QStringLiteral("MG02_HEIGHT"), QStringLiteral("H"));
        w.cmdImporta_Click();
        added = w.lastCounts().added;
    }
    // The pallets of the file as another workstation reads them.
    long palletsOnDisk() {
        jet::Connection otherWorkstation(connection->ConnectionString());
        return otherWorkstation.Execute(QStringLiteral("select count(*) from MG02_BOXES"))
            ->Fields(0)
            .Value()
            .toLongLong();
    }

    RefusedCommit refused; // watches the connection SetUp opens
    long added = -1;
};

TEST_P(RefusedBatch, StopsTheImportAndSaysWhichRowsWereNotSaved) {
    const QString csv =
        writeFile("p.csv", "Codice;L;W;H\nP1;1200;800;1000\nP2;1200;800;1000\nP3;1200;800;1000\n");
    const QString file = connection->DataSource();
    const long before = palletsOnDisk();
    refused.arm(file, GetParam());
    importPallets(csv);
    ASSERT_TRUE(refused.came());
    refused.clear();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
    const QString said = messages[0].content;
    EXPECT_TRUE(said.contains(file) && said.contains(says(GetParam()))) << said.toStdString();
    // However many rows the first batch held, none of them was saved.
    EXPECT_TRUE(said.contains(QRegularExpression(
        QStringLiteral("L'ultima riga scritta non è stata salvata|Le ultime \\d righe scritte "
                       "non sono state salvate"))))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Righe aggiunte: 0\r\n"))) << said.toStdString();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(palletsOnDisk(), before);
    EXPECT_EQ(recordsets.value(1)->RecordCount(), before);
    EXPECT_EQ(refused.writesRefused(connection.get(), kOwnWrite), QString());

    importPallets(csv);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione completata."))
        << messages[0].content.toStdString();
    EXPECT_EQ(palletsOnDisk(), before + 3);
    EXPECT_EQ(recordsets.value(1)->RecordCount(), before + 3);
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedBatch,
                         ::testing::Values(RefusedCommit::FileInUse, RefusedCommit::DiskFull),
                         ::testing::PrintToStringParamName());

} // namespace
