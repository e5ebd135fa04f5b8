// The import of the day through the ribbon's import window: 500 pallets
// from a CSV file, then 100 customers from an XML file, each source column
// tied to its target in the mapping grid.
#include "roadfixture.h"

#include "import/fimport.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>

namespace {

// Returns the path, so it can be handed on as the file to pick. If the file can't be opened for
// writing, it returns an empty string. The text is written as UTF-8, so the XML's non-ASCII city
// name reaches the file as its header declares.
QString writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return path;
}

// Ties each target column to its source column, as picking it in the
// grid's list does, and ticks the row.
void tie(fImport& w, const QList<QPair<const char*, const char*>>& pairs) {
    // Rows are searched from 1, matching the target column name held in column 2. A failed
    // ASSERT_LT returns from this helper only, and the pairs after it are left untied.
    for (const auto& [column, source] : pairs) {
        int row = 1;
        while (row < w.GRID->rows() && w.GRID->textMatrix(row, 2) != QLatin1String(column))
            ++row;
        ASSERT_LT(row, w.GRID->rows()) << column;
        w.GRID->setTextMatrix(row, 4, QString::fromLatin1(source));
        w.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
    }
}

} // namespace

void Road::importData() {
    QString csv =
        QStringLiteral("codice;descrizione;lunghezza;larghezza;altezza;peso;destinazione\r\n");
    // Codes run from IMP001 to IMP500, zero-padded to three digits. The height is 1000 + 10 × (i
    // mod 50), so IMP123 gets 1230, the value read back below. Odd rows go to MODENA and even rows
    // to PARMA.
    for (int i = 1; i <= 500; ++i)
        csv += QStringLiteral("IMP%1;Collo importato %1;1200;800;%2;%3;%4\r\n")
                   .arg(i, 3, 10, QLatin1Char('0'))
                   .arg(1000 + 10 * (i % 50))
                   .arg(300 + i % 200)
                   .arg(i % 2 ? QStringLiteral("MODENA") : QStringLiteral("PARMA"));
    const QString csvFile = writeText(dayFile(QStringLiteral("pallets.csv")), csv);

    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clienti>\n");
    // The customer codes run from CLI001 to CLI100, and every customer has the city Forlì, which
    // is checked after the import to see that it survives.
    for (int i = 1; i <= 100; ++i)
        xml += QStringLiteral("  <cliente><codice>CLI%1</codice><ragione>Cliente n. %1 S.r.l.</"
                              "ragione><citta>Forlì</citta><nazione>Italia</nazione></cliente>\n")
                   .arg(i, 3, 10, QLatin1Char('0'));
    xml += QStringLiteral("</clienti>\n");
    const QString xmlFile = writeText(dayFile(QStringLiteral("clienti.xml")), xml);

    // The dialogs shown so far are counted, so that only the import's own messages are compared
    // below.
    const int before = int(dialogs.shown.size());
    // This handler runs while execute of ID_IMPORTDATA has the import window open modally. Both
    // imports happen inside it before the window closes.
    onNextModal([&](QWidget* modal) {
        auto* w = qobject_cast<fImport*>(modal);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->cmbTo->currentText(), QStringLiteral("Containers"));
        shoot(w, QStringLiteral("import-window"));

        w->cmbTo->setCurrentIndex(w->cmbTo->findText(QStringLiteral("Magazzino")));
        // nextFile is set before cmdSelFileDati is clicked, which is the point where the window
        // asks for its data file.
        nextFile = csvFile;
        QTest::mouseClick(w->cmdSelFileDati, Qt::LeftButton);
        // The CSV's first line holds the column names that the ties below refer to by name.
        QTest::mouseClick(w->chkPrimaRigaHead, Qt::LeftButton);
        tie(*w, {{"MG02_CODE", "codice"},
                 {"MG02_NAME", "descrizione"},
                 {"MG02_LENGTH", "lunghezza"},
                 {"MG02_WIDTH", "larghezza"},
                 {"MG02_HEIGHT", "altezza"},
                 {"MG02_WEIGHT", "peso"},
                 {"MG02_DESTIN_AN01", "destinazione"}});
        shoot(w, QStringLiteral("import-pallets-csv"));
        QTest::mouseClick(w->cmdImporta, Qt::LeftButton);
        EXPECT_EQ(w->lastCounts().added, 500);

        w->cmbTo->setCurrentIndex(w->cmbTo->findText(QStringLiteral("Clienti")));
        nextFile = xmlFile;
        QTest::mouseClick(w->cmdSelFileDati, Qt::LeftButton);
        tie(*w, {{"AN04_CODICE", "codice"},
                 {"AN04_RAGSOC", "ragione"},
                 {"AN04_LOCALITA", "citta"},
                 {"AN04_COUNTRY_AN00", "nazione"}});
        QTest::mouseClick(w->cmdImporta, Qt::LeftButton);
        EXPECT_EQ(w->lastCounts().added, 100);
        shoot(w, QStringLiteral("import-customers-xml"));
    });
    execute(QStringLiteral("ID_IMPORTDATA"));
    // The import shows one completion message for each of the two files.
    EXPECT_EQ(mainTextsSince(before), QStringList(2, QStringLiteral("Importazione completata.")));

    execute(QStringLiteral("ID_PALLET"));
    // 512 is the twelve pallets added earlier plus the 500 imported.
    EXPECT_EQ(window->gridPallet->rowCountShown(), 512);
    EXPECT_EQ(stored(QStringLiteral("select MG02_HEIGHT from MG02_BOXES where MG02_CODE = "
                                    "'IMP123'"),
                     true)
                  .toInt(),
              1230);
    shoot(window, QStringLiteral("pallets-imported"));
    execute(QStringLiteral("ID_CLIENTI"));
    // 104 is the four customers added earlier plus the hundred imported.
    EXPECT_EQ(window->gridClienti->rowCountShown(), 104);
    EXPECT_EQ(stored(QStringLiteral("select AN04_LOCALITA from AN04_CLIENTI where AN04_CODICE = "
                                    "'CLI100'"))
                  .toString(),
              QStringLiteral("Forlì"));
    shoot(window, QStringLiteral("customers-imported"));
}
