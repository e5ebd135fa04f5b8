// Importing every target from CSV and XML files through the window, with a
// saved mapping reopened for the second import, and the counts of what was
// skipped.
#include "import/importtargets.h"
#include "importfixture.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// A value of the right kind for each field, by its hint, and what the
// table stores for it.
struct Sample {
    QString text;
    QVariant stored;
};

Sample sampleFor(const ImportField& field, int row) {
    if (field.hint.startsWith(u"testo"))
        return {QStringLiteral("V%1").arg(row), QStringLiteral("V%1").arg(row)};
    if (field.hint == u"numero con virgola")
        return {QStringLiteral("45,5"), 45.5};
    if (field.hint.startsWith(u"booleano"))
        return {QStringLiteral("true"), true};
    if (field.hint.startsWith(u"0 ") || field.hint.startsWith(u"numero intero R"))
        return {QStringLiteral("1"), 1};
    if (field.column == u"MG02_WEIGHT" || field.column == u"MG01_MAXWEIGHT" ||
        field.column == u"MG03_WEIGHTPALL")
        return {QStringLiteral("1200"), 1200.0};
    return {QStringLiteral("1200"), 1200};
}

class FileImport : public ImportFixture, public ::testing::WithParamInterface<int> {
protected:
    const ImportTarget& target() { return *ImportTargets::byPosition(GetParam()); }

    void SetUp() override {
        ImportFixture::SetUp();
        seeded = count(target().table);
    }

    long seeded = 0;

    // Two rows (keys K1 and K2) with every field of the target, the source
    // column of field c named "src c".
    QString csvFile() {
        QStringList header;
        for (const ImportField& f : target().fields)
            header << QStringLiteral("src ") + f.column;
        QString text = header.join(u';') + QStringLiteral("\r\n");
        for (int row = 1; row <= 2; ++row) {
            QStringList cells;
            for (const ImportField& f : target().fields)
                cells << (f.column == target().keyColumn ? QStringLiteral("K%1").arg(row)
                                                         : sampleFor(f, row).text);
            text += cells.join(u';') + QStringLiteral("\r\n");
        }
        // A ragged row is skipped and counted.
        text += QStringLiteral("K9;only two\r\n");
        return writeFile(QStringLiteral("data.csv"), text.toUtf8());
    }

    QString xmlFile() {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dati>\n");
        for (int row = 1; row <= 2; ++row) {
            text += QStringLiteral("  <riga>");
            // The second record lists its fields in reverse: values are bound
            // by tag.
            std::vector<ImportField> fields = target().fields;
            if (row == 2)
                std::reverse(fields.begin(), fields.end());
            for (const ImportField& f : fields) {
                const QString value = f.column == target().keyColumn
                                          ? QStringLiteral("K%1").arg(row)
                                          : sampleFor(f, row).text;
                text += u'<' + f.column + u'>' + value + QStringLiteral("</") + f.column + u'>';
            }
            text += QStringLiteral("</riga>\n");
        }
        text += QStringLiteral("  <riga><x>K9</x></riga>\n</dati>\n");
        return writeFile(QStringLiteral("data.xml"), text.toUtf8());
    }

    void mapAll(fImport& w, bool xml) {
        for (int row = 1; row < w.GRID->rows(); ++row) {
            const QString column = w.GRID->textMatrix(row, 2);
            w.GRID->setTextMatrix(row, 4, xml ? column : QStringLiteral("src ") + column);
            w.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
        }
    }

    void expectStored() {
        for (int row = 1; row <= 2; ++row) {
            const QString key = QStringLiteral("K%1").arg(row);
            for (const ImportField& f : target().fields) {
                if (f.column == target().keyColumn)
                    continue;
                EXPECT_EQ(value(target().table, target().keyColumn, key, f.column),
                          sampleFor(f, row).stored)
                    << target().table.toStdString() << " " << key.toStdString() << " "
                    << f.column.toStdString();
            }
        }
        EXPECT_EQ(count(target().table), seeded + 2);
    }

    void importWith(const QString& path, bool xml, const QString& settings, bool save) {
        fImport w(tables());
        w.cmbTo->setCurrentIndex(GetParam());
        nextFile = path;
        w.cmdSelFileDati_Click();
        if (!xml)
            w.chkPrimaRigaHead->click();
        nextFile = settings;
        if (save) {
            mapAll(w, xml);
            w.cmdSalvaImp_Click();
        } else {
            w.cmdApriImp_Click();
        }
        messages.clear();
        w.cmdImporta_Click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].windowTitle, QStringLiteral("Elaborazione terminata"));
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione completata."));
        EXPECT_TRUE(messages[0].content.startsWith(QStringLiteral(
            "I nuovi dati sono tati aggiunti e quelli già presenti sono stati aggiornati.")));
        EXPECT_EQ(w.lastCounts().skipped, 1);
        EXPECT_EQ(w.lastCounts().refusedValues, 0);
        EXPECT_EQ(w.lastCounts().added + w.lastCounts().updated, 2);
        EXPECT_EQ(w.lastCounts().added, save ? 2 : 0);
        EXPECT_TRUE(messages[0].content.contains(QStringLiteral("Righe saltate: 1")));
    }
};

TEST_P(FileImport, CsvAndReopenedSettings) {
    const QString settings = files.filePath(QStringLiteral("map") + target().extension);
    const QString csv = csvFile();
    importWith(csv, false, settings, true);
    expectStored();
    // The second import reopens the saved mapping and finds every row again.
    importWith(csv, false, settings, false);
    expectStored();
}

TEST_P(FileImport, XmlAndReopenedSettings) {
    const QString settings = files.filePath(QStringLiteral("map") + target().extension);
    const QString xml = xmlFile();
    importWith(xml, true, settings, true);
    expectStored();
    importWith(xml, true, settings, false);
    expectStored();
}

INSTANTIATE_TEST_SUITE_P(Targets, FileImport, ::testing::Range(0, 5), [](const auto& info) {
    return ImportTargets::byPosition(info.param)->plainName.toStdString();
});

} // namespace
