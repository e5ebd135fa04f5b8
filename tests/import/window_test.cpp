// The import window: its state at open, the target list and the mapping
// grid, data-file sources, the settings files and the checks before an
// import starts.
#include "import/csvreader.h"
#include "import/importtargets.h"
#include "import/xmlreader.h"
#include "importfixture.h"
#include "platform/grid/flexgrid.h"
#include "startup/apptitle.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

class ImportWindow : public ImportFixture {
protected:
    // Lists the grid rows whose use cell holds "-1", the ticked value ("0" is clear), in ascending
    // order. Row 0 is the header and is skipped.
    static QList<int> tickedRows(fImport& w) {
        QList<int> rows;
        for (int row = 1; row < w.GRID->rows(); ++row)
            if (w.GRID->textMatrix(row, 0) == u"-1")
                rows.append(row);
        return rows;
    }
};

TEST_F(ImportWindow, OpensOnContainersWithTheFileOptionsDisabled) {
    fImport w(tables());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import"));
    EXPECT_EQ(w.cmbTo->currentText(), QStringLiteral("Containers"));
    // TipoImport 0 is the containers target; TipoSource 0 means no source has been chosen yet.
    EXPECT_EQ(w.TipoImport, 0);
    EXPECT_EQ(w.TipoSource, 0);
    EXPECT_EQ(w.txtMoltiplicaDimensioni->text(), QStringLiteral("1000"));
    // Each pointer is cast to QWidget* so the braced list has one element type.
    for (QWidget* off :
         {static_cast<QWidget*>(w.chkPrimaRigaHead), static_cast<QWidget*>(w.chkRaggruppa),
          static_cast<QWidget*>(w.chkMoltiplicaDimensioni),
          static_cast<QWidget*>(w.txtMoltiplicaDimensioni), static_cast<QWidget*>(w.cmdApriImp),
          static_cast<QWidget*>(w.cmdSalvaImp)})
        EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(w.cmdImporta->isEnabled());
    EXPECT_TRUE(w.cmdSelDatabase->isEnabled());
    // Eleven rows: the header and ten container fields.
    EXPECT_EQ(w.GRID->rows(), 11);
    EXPECT_EQ(w.cmbTable->count(), 0);
    EXPECT_TRUE(w.txtConnString->text().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// A picture that acts as a button is named by its tip for the desktop's
// accessibility layer (screen readers, tools that drive the window).
TEST_F(ImportWindow, ThePictureButtonsAreNamedByTheirTip) {
    fImport w(tables());
    int pictures = 0;
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (label->pixmap().isNull() || label->toolTip().isEmpty())
            continue;
        ++pictures;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                  label->toolTip());
    }
    EXPECT_EQ(w.cmdHelp->toolTip(), QStringLiteral("Guida"));
    EXPECT_GT(pictures, 0);
}

// Targets are listed in the order of the target list. tipo is the TipoImport code, which differs
// from the position: Articoli is 7, Clienti 4. rows counts the header.
TEST_F(ImportWindow, EachTargetWritesItsFieldTableAndMandatoryRows) {
    const struct {
        const char* name;
        int tipo;
        int rows;
        QList<int> mandatory;
        const char* lastHint;
    } cases[] = {
        {"Containers", 0, 11, {1, 4, 5, 6}, "numero intero"},
        {"Magazzino", 1, 12, {1, 5, 6, 7}, "testo (max 15 car.)"},
        {"Articoli", 7, 17, {1, 3, 4, 5, 7, 9, 10, 11}, "testo (max 15 car.)"},
        {"Clienti", 4, 18, {1}, "numero con virgola"},
        {"Destinazioni", 5, 8, {1}, "numero con virgola"},
    };
    fImport w(tables());
    w.GRID->setColComboList(4, QStringLiteral("a|b"));
    // Walking from position 4 down to 0 makes every setCurrentIndex a real change, since the
    // window opens on position 0. Starting at 0 would change nothing the first time.
    for (int position = 4; position >= 0; --position) {
        const auto& c = cases[position];
        // Before each switch, row 2 gets a source and a tick, so the checks below prove the switch
        // clears both.
        w.GRID->setTextMatrix(2, 4, QStringLiteral("a"));
        w.GRID->setTextMatrix(2, 0, QStringLiteral("-1"));
        w.cmbTo->setCurrentIndex(position);
        EXPECT_EQ(w.cmbTo->currentText(), QString::fromLatin1(c.name));
        EXPECT_EQ(w.TipoImport, c.tipo) << c.name;
        ASSERT_EQ(w.GRID->rows(), c.rows) << c.name;
        EXPECT_EQ(tickedRows(w), c.mandatory) << c.name;
        // The static mandatoryRows list agrees with the ticks the grid gets.
        EXPECT_EQ(fImport::mandatoryRows(c.tipo), c.mandatory) << c.name;
        for (int row = 1; row < c.rows; ++row) {
            // Mandatory rows are coloured across all five columns; every other row is white.
            const QColor expected =
                c.mandatory.contains(row) ? QColor(245, 222, 188) : QColor(Qt::white);
            for (int col = 0; col < 5; ++col)
                EXPECT_EQ(w.GRID->cellBackColor(row, col), expected) << c.name << " row " << row;
            EXPECT_TRUE(w.GRID->textMatrix(row, 4).isEmpty()) << c.name << " row " << row;
        }
        EXPECT_EQ(w.GRID->textMatrix(c.rows - 1, 3), QString::fromLatin1(c.lastHint)) << c.name;
        EXPECT_EQ(w.GRID->colComboList(4), QStringLiteral("a|b")) << "the source's columns stay";
    }
}

// The planner who picks the target already shown, from its list, starts the
// mapping afresh: the optional ticks and every chosen source column go, the
// mandatory rows are ticked again, and the source's columns stay on offer.
TEST_F(ImportWindow, PickingTheShownTargetAgainStartsTheMappingAfresh) {
    // Return and Enter both accept the highlighted entry of an open list.
    const struct {
        const char* target;
        int key;
    } cases[] = {
        {"Containers", Qt::Key_Return},
        {"Articoli", Qt::Key_Enter},
    };
    // One record of three fields with no names line, so the source columns are Colonna [1] to [3].
    const QString csv = writeFile("dati.csv", "A1;Uno;3\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        fImport w(tables());
        w.show();
        chooseFile(w, csv);
        const int position = w.cmbTo->findText(QString::fromLatin1(c.target));
        w.cmbTo->setCurrentIndex(position);
        // The ticks of a fresh switch are the baseline the re-pick must restore.
        const QList<int> mandatory = tickedRows(w);
        // The last row is optional for both targets, so a source mapped there must be cleared, not
        // kept as mandatory.
        const int optional = w.GRID->rows() - 1;
        ASSERT_FALSE(mandatory.contains(optional));
        map(w, w.GRID->textMatrix(1, 2), QStringLiteral("Colonna [1]"));
        map(w, w.GRID->textMatrix(optional, 2), QStringLiteral("Colonna [3]"));
        // Three changes for the re-pick to undo: a mapped first row, a mapped optional row, and a
        // cleared mandatory tick.
        w.GRID->setTextMatrix(mandatory.last(), 0, QStringLiteral("0"));

        // Accepting the entry already shown leaves currentIndex unchanged, so the reset cannot
        // rely on an index-change signal.
        w.cmbTo->showPopup();
        w.cmbTo->view()->setCurrentIndex(w.cmbTo->model()->index(position, 0));
        QTest::keyClick(w.cmbTo->view(), Qt::Key(c.key));

        EXPECT_EQ(w.cmbTo->currentIndex(), position);
        EXPECT_EQ(tickedRows(w), mandatory);
        for (int row = 1; row < w.GRID->rows(); ++row)
            EXPECT_TRUE(w.GRID->textMatrix(row, 4).isEmpty()) << "row " << row;
        // The source's columns remain on offer after the reset.
        EXPECT_EQ(w.GRID->colComboItems(4),
                  (QStringList{"Colonna [1]", "Colonna [2]", "Colonna [3]"}));
    }
}

// selectTarget takes a TipoImport code. Code 3 has no entry in the list, so the window shows
// Containers and TipoImport falls back to 0.
TEST_F(ImportWindow, TheOpenerChoosesTheTarget) {
    // One window for all cases, so each call switches away from the previous target.
    fImport w(tables());
    const struct {
        int asked;
        const char* shown;
        int rows;
    } cases[] = {
        {7, "Articoli", 17}, {5, "Destinazioni", 8}, {0, "Containers", 11}, {3, "Containers", 11}};
    for (const auto& c : cases) {
        w.selectTarget(c.asked);
        EXPECT_EQ(w.cmbTo->currentText(), QString::fromLatin1(c.shown)) << c.asked;
        EXPECT_EQ(w.GRID->rows(), c.rows) << c.asked;
        EXPECT_EQ(w.TipoImport, c.asked == 3 ? 0 : c.asked);
    }
}

TEST_F(ImportWindow, LabelsAndHintsOfEveryTargetShowWhole) {
    fImport w(tables());
    const QFontMetrics metrics(w.GRID->font());
    // The source column is wider than its header text.
    EXPECT_GT(w.GRID->colWidth(4), metrics.horizontalAdvance(w.GRID->textMatrix(0, 4)));
    int shown = 0;
    for (int c = 0; c < w.GRID->cols(); ++c)
        shown += w.GRID->colWidth(c);
    // The column widths together fit inside the grid's frame, frameWidth on each side, so no
    // horizontal scroll bar appears.
    EXPECT_LE(shown, w.GRID->width() - 2 * w.GRID->frameWidth());
    // For every target, each label (column 1) and type hint (column 3) must be narrower than its
    // column.
    for (int target = 0; target < w.cmbTo->count(); ++target) {
        w.cmbTo->setCurrentIndex(target);
        for (int row = 1; row < w.GRID->rows(); ++row)
            for (int c : {1, 3})
                EXPECT_GT(w.GRID->colWidth(c),
                          metrics.horizontalAdvance(w.GRID->textMatrix(row, c)))
                    << w.cmbTo->currentText().toStdString() << " "
                    << w.GRID->textMatrix(row, c).toStdString();
    }
}

TEST_F(ImportWindow, OnlyTheUseCheckAndTheSourceColumnAreEditable) {
    fImport w(tables());
    for (int col = 0; col < 5; ++col) {
        bool cancel = false;
        // Editing is cancelled for columns 1 to 3, so only the use tick (0) and the source (4) can
        // be edited.
        w.GRID_BeforeEdit(3, col, &cancel);
        EXPECT_EQ(cancel, col >= 1 && col <= 3) << col;
    }
    // Row 3 is optional for containers and starts unticked. Closing its source list ticks it.
    EXPECT_EQ(w.GRID->textMatrix(3, 0), QStringLiteral("0"));
    w.GRID_ComboCloseUp(3, 4);
    EXPECT_EQ(w.GRID->textMatrix(3, 0), QStringLiteral("-1"));
}

TEST_F(ImportWindow, ClosingTheSourceListOfARowTicksItChosenOrNot) {
    const struct {
        const char* name;
        int key;
        const char* source;
    } cases[] = {
        {"closed with Escape", Qt::Key_Escape, ""},
        {"an entry chosen", Qt::Key_Return, "Colonna [2]"},
    };
    const QString csv = writeFile("dati.csv", "A1;Uno;3\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fImport w(tables());
        chooseFile(w, csv);
        // Row 3 is optional, so any tick after the key press comes from closing the list.
        const int row = 3;
        ASSERT_EQ(w.GRID->textMatrix(row, 0), QStringLiteral("0"));
        // Into the cell and onto its arrow, as the planner's clicks go.
        w.GRID->editItem(w.GRID->item(row - 1, 4));
        auto* list =
            qobject_cast<QComboBox*>(w.GRID->indexWidget(w.GRID->model()->index(row - 1, 4)));
        ASSERT_NE(list, nullptr);
        list->showPopup();
        // Entry 1 is the second source column; Escape closes without taking it, Return takes it.
        list->view()->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list->view(), Qt::Key(c.key));
        EXPECT_EQ(w.GRID->textMatrix(row, 0), QStringLiteral("-1"));
        EXPECT_EQ(w.GRID->textMatrix(row, 4), QString::fromLatin1(c.source));
    }
}

TEST_F(ImportWindow, ADataFileOffersItsColumnsAndEnablesTheOptions) {
    const QString csv = writeFile("dati.Csv", "Codice;Nome;Peso|lordo\r\nA1;Uno;3\r\nA2;Due;4\r\n");
    fImport w(tables());
    // A stale source in row 1 must be cleared when a file is loaded.
    w.GRID->setTextMatrix(1, 4, QStringLiteral("stale"));
    chooseFile(w, csv);
    EXPECT_EQ(requests.last().title, QStringLiteral("Seleziona File di Dati"));
    // TipoSource 1 marks a data file as the source.
    EXPECT_EQ(w.TipoSource, 1);
    EXPECT_EQ(w.estensione(), QStringLiteral("CSV"));
    EXPECT_EQ(w.txtConnString->text(), csv);
    EXPECT_EQ(w.cmbTable->currentText(), QStringLiteral("File dati CSV"));
    EXPECT_EQ(w.cmbTable2->currentText(), QStringLiteral("File dati CSV"));
    EXPECT_EQ(w.sourceColumns(), (QStringList{"Colonna [1]", "Colonna [2]", "Colonna [3]"}));
    // Without the names option the columns are numbered: three fields give Colonna [1] to [3].
    EXPECT_EQ(w.numeroColonne(), 3);
    EXPECT_TRUE(w.GRID->textMatrix(1, 4).isEmpty());
    EXPECT_TRUE(w.chkPrimaRigaHead->isEnabled());
    EXPECT_TRUE(w.cmdSalvaImp->isEnabled());
    EXPECT_FALSE(w.txtMoltiplicaDimensioni->isEnabled());
    // The multiplier's text box follows its check box both ways.
    w.chkMoltiplicaDimensioni->click();
    EXPECT_TRUE(w.txtMoltiplicaDimensioni->isEnabled());
    w.chkMoltiplicaDimensioni->click();
    EXPECT_FALSE(w.txtMoltiplicaDimensioni->isEnabled());

    w.chkPrimaRigaHead->click();
    // A name holding "|" stays one column.
    EXPECT_EQ(w.sourceColumns(), (QStringList{"Codice", "Nome", "Peso|lordo"}));
    // "|" separates the entries of the grid's list (as in "a|b" above), so three items prove the
    // name was not split.
    EXPECT_EQ(w.GRID->colComboItems(4).size(), 3);

    // A cancelled dialog keeps everything.
    chooseFile(w, QString());
    EXPECT_EQ(w.fileDati(), csv);
    EXPECT_EQ(w.sourceColumns().size(), 3);

    // Another kind of file: no columns are loaded, the options are enabled.
    const QString txt = writeFile("note.txt", "x;y\n");
    chooseFile(w, txt);
    EXPECT_EQ(w.estensione(), QStringLiteral("TXT"));
    EXPECT_EQ(w.cmbTable->currentText(), QStringLiteral("File dati TXT"));
    EXPECT_EQ(w.sourceColumns().size(), 3);
    EXPECT_TRUE(messages.isEmpty());
}

// The separator is taken from the first record that is not empty: empty
// lines before the names line (lines of blanks alone among them), or a line
// break in its first quoted name, do not make the file one column; its rows
// are read by the same separator.
TEST_F(ImportWindow, TheSeparatorIsTheFirstRecordsThatIsNotEmpty) {
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList columns;
    } cases[] = {
        {"empty lines before the names line",
         "\r\n\r\nCodice;Ragione sociale;Localit\xc3\xa0\r\nC1;Rossi, Bianchi;Roma\r\n",
         {"Codice", "Ragione sociale", QString::fromUtf8("Località")}},
        {"a line of blanks before the names line",
         "   \r\nCodice;Ragione sociale;Localit\xc3\xa0\r\nC1;Rossi, Bianchi;Roma\r\n",
         {"Codice", "Ragione sociale", QString::fromUtf8("Località")}},
        {"lines of blanks and tabs before the names line",
         "\t \t\r\n\r\n \nCodice;Ragione sociale;Localit\xc3\xa0\r\nC1;Rossi, Bianchi;Roma\r\n",
         {"Codice", "Ragione sociale", QString::fromUtf8("Località")}},
        {"a line break in the first quoted name",
         "\"Codice\r\ncliente\";Ragione sociale;Localit\xc3\xa0\r\nC1;Rossi, Bianchi;Roma\r\n",
         {"Codice\r\ncliente", "Ragione sociale", QString::fromUtf8("Località")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fImport w(tables());
        // The names option is set before the file is chosen, so the first record that is not empty
        // gives the names. The data's comma in "Rossi, Bianchi" would split the field if the
        // separator were taken wrongly.
        w.cmbTo->setCurrentIndex(3); // customers
        w.chkPrimaRigaHead->setChecked(true);
        chooseFile(w, writeFile(QStringLiteral("clienti.csv"), c.bytes));
        ASSERT_EQ(w.sourceColumns(), c.columns) << lastMessageText().toStdString();
        // The first name differs in the last case, where it holds a line break.
        map(w, "AN04_CODICE", c.columns[0]);
        map(w, "AN04_RAGSOC", QStringLiteral("Ragione sociale"));
        map(w, "AN04_LOCALITA", QString::fromUtf8("Località"));
        messages.clear();
        w.cmdImporta_Click();
        EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "C1", "AN04_RAGSOC"),
                  QVariant(QStringLiteral("Rossi, Bianchi")));
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "C1", "AN04_LOCALITA"),
                  QVariant(QStringLiteral("Roma")));
        // C1 is deleted and recordset 4 requeried, so the next case adds the customer again
        // instead of updating it.
        connection->Execute(QStringLiteral("delete from AN04_CLIENTI where AN04_CODICE = 'C1'"));
        recordsets.value(4)->Requery();
    }
}

// Every refusal of a data file names the file: those of its first record,
// when it is chosen, and those of the check of the whole file, when it is
// imported (nothing is then imported).
TEST_F(ImportWindow, FilesThatCannotBeReadSayWhyAndNameTheFile) {
    // Past the longest record the readers take, by more than the chunk they
    // are given at a time.
    const QByteArray endless(CsvReader::maxRecordLength + (1 << 20), 'x');
    // Text past the longest record, in many small elements of one field.
    QByteArray longField;
    // Elements of 4000 bytes are added until the text passes maxRecordLength. Each element is
    // short, so only the record as a whole is too long.
    for (qsizetype text = 0; text <= XmlReader::maxRecordLength; text += 4000)
        longField += "<b>" + QByteArray(4000, 'x') + "</b>";
    const struct {
        const char* name;
        QByteArray bytes;
        // imported marks files whose first record reads well, so the refusal comes from the
        // import's check rather than from choosing the file.
        bool imported; // the first record reads: the check of the import refuses the file
        const char* content;
    } cases[] = {
        {"vuoto.csv", "", false, "è vuoto."},
        {"bianco.csv", "\r\n  \r\n", false, "è vuoto."},
        {"virgolette.csv", "C1;Roma\r\n\"C2;Milano\r\n", true,
         "ha virgolette aperte alla riga 2 e mai chiuse."},
        {"lungo.csv", "C1;Roma\r\n" + endless, true, "comincia un record di oltre 16 milioni"},
        {"vuoto.xml", "", false, "è vuoto."},
        {"rotto.xml", "<dati>\n<r><a>1</b></r></dati>", false, "XML non valido"},
        {"rotto dopo.xml", "<dati><r><a>1</a></r>\n<r><a>2</b></r></dati>", true, "XML non valido"},
        {"senza.xml", "<dati></dati>", false, "non contiene record di dati."},
        {"senza elementi.xml", "<dati><r><a>" + endless, false, "senza un elemento"},
        {"record lungo.xml", "<dati><r><a>1</a></r><r><a>" + longField + "</a></r></dati>", true,
         "Il record 2 del file"},
        // Markers in a name are part of it, not places for the message's values.
        {"nullo %1 %2.csv", QByteArray("C1;Roma\r\nC2\0;Milano\r\n", 21), true,
         "contiene un carattere nullo alla riga 2"},
        {"utf8 %1 %3.csv",
         "\xef\xbb\xbf"
         "C1;Roma\r\nC2;Cant\xf9\r\n",
         true, "la riga 2 contiene byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fImport w(tables());
        w.cmbTo->setCurrentIndex(3); // customers: their code alone is mandatory
        // The customer count before, to prove that no refusal writes a row.
        const long before = count(QStringLiteral("AN04_CLIENTI"));
        const QString path = writeFile(QString::fromLatin1(c.name), c.bytes);
        messages.clear();
        chooseFile(w, path);
        // Choosing a readable file shows nothing. The customer code is then mapped to the first
        // source column and the import is started, to reach the whole-file check.
        if (c.imported) {
            ASSERT_TRUE(messages.isEmpty()) << lastMessageText().toStdString();
            ASSERT_EQ(w.fileDati(), path);
            w.GRID->setTextMatrix(1, 4, w.sourceColumns().value(0));
            w.cmdImporta_Click();
        }
        // Each case, refused early or late, gives exactly one warning, and it names the file.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].windowTitle, QStringLiteral("Attenzione"));
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Errore imprevisto."));
        EXPECT_TRUE(messages[0].content.contains(path) &&
                    messages[0].content.contains(QString::fromUtf8(c.content)))
            << messages[0].content.toStdString();
        EXPECT_EQ(count(QStringLiteral("AN04_CLIENTI")), before);
    }
}

TEST_F(ImportWindow, SettingsAreSavedAndReopenedForTheirOwnTarget) {
    const QString csv = writeFile("c.csv", "Nome;Largo;Lungo;Alto;Peso\nC1;1;2;3;4\n");
    fImport w(tables());
    chooseFile(w, csv);
    // The names option, the multiplier set to "2,5", five mapped fields and a ticked MG01_QTA
    // without a source make up the settings to save.
    w.chkPrimaRigaHead->click();
    w.chkMoltiplicaDimensioni->click();
    w.txtMoltiplicaDimensioni->setText(QStringLiteral("2,5"));
    map(w, "MG01_NAME", "Nome");
    map(w, "MG01_WIDTH", "Largo");
    map(w, "MG01_LENGTH", "Lungo");
    map(w, "MG01_HIEGHT", "Alto");
    map(w, "MG01_MAXWEIGHT", "Peso");
    w.GRID->setTextMatrix(rowOf(w, "MG01_QTA"), 0, QStringLiteral("-1"));
    const QString settings = files.filePath(QStringLiteral("map.bdk_cont"));
    nextFile = settings;
    w.cmdSalvaImp_Click();
    EXPECT_EQ(requests.last().title, QStringLiteral("Seleziona File di impostazioni"));
    EXPECT_EQ(requests.last().mode, FileDialog::Save);
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // CHECK holds the names, grouping and multiplier flags in that order. FIELD lines follow the
    // grid's row order, not the order of the map calls, and cover only ticked rows. MG01_QTA,
    // ticked without a source, is written with empty brackets.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral(
                  "TYPE: [.bdk_cont]\r\nCHECK: [1],[0],[1]\r\nDIMENSION: [2,5]\r\n"
                  "FIELD: [MG01_NAME] >>> [Nome]\r\nFIELD: [MG01_QTA] >>> []\r\n"
                  "FIELD: [MG01_WIDTH] >>> [Largo]\r\nFIELD: [MG01_LENGTH] >>> [Lungo]\r\n"
                  "FIELD: [MG01_HIEGHT] >>> [Alto]\r\nFIELD: [MG01_MAXWEIGHT] >>> [Peso]\r\n"));

    // A fresh window with the names option clear: the file ticks it, the
    // columns are reloaded, then the fields are applied.
    fImport again(tables());
    chooseFile(again, csv);
    nextFile = settings;
    again.cmdApriImp_Click();
    EXPECT_TRUE(again.chkPrimaRigaHead->isChecked());
    EXPECT_TRUE(again.chkMoltiplicaDimensioni->isChecked());
    EXPECT_TRUE(again.txtMoltiplicaDimensioni->isEnabled());
    EXPECT_EQ(again.txtMoltiplicaDimensioni->text(), QStringLiteral("2,5"));
    EXPECT_EQ(again.sourceColumns().first(), QStringLiteral("Nome"));
    // Ticks and sources of every row match the window that saved the file.
    for (int row = 1; row < w.GRID->rows(); ++row) {
        EXPECT_EQ(again.GRID->textMatrix(row, 0), w.GRID->textMatrix(row, 0)) << row;
        EXPECT_EQ(again.GRID->textMatrix(row, 4), w.GRID->textMatrix(row, 4)) << row;
    }
    EXPECT_TRUE(messages.isEmpty());

    // The same file while the target is Magazzino is refused.
    again.cmbTo->setCurrentIndex(1);
    nextFile = settings;
    again.cmdApriImp_Click();
    EXPECT_EQ(lastMessageText(),
              QStringLiteral("Attenzione|Impossibile continuare.|Formato file non valido."));
    EXPECT_EQ(tickedRows(again), (QList<int>{1, 5, 6, 7}));
    EXPECT_TRUE(again.GRID->textMatrix(1, 4).isEmpty());
}

TEST_F(ImportWindow, ASettingsFileWithoutTypeIsAppliedAndUnknownFieldsIgnored) {
    fImport w(tables());
    chooseFile(w, writeFile("d.csv", "a;b\n1;2\n"));
    w.cmbTo->setCurrentIndex(4);
    // The file has no TYPE line, so it is applied to the destinations target. When AN01_CITY
    // appears twice, the later line wins. MG01_NAME is not a destinations field and is ignored. In
    // CHECK only the second flag is set, and "x" does not count as set.
    nextFile = writeFile("x.bdk_dest",
                         "FIELD: [AN01_CITY] >>> [Colonna [1]]\r\nFIELD: [MG01_NAME] >>> [x]\r\n"
                         "FIELD: [AN01_CITY] >>> [Colonna [2]]\r\nCHECK: [0],[1],[x]\r\n");
    w.cmdApriImp_Click();
    EXPECT_EQ(w.GRID->textMatrix(3, 4), QStringLiteral("Colonna 2"));
    // Row 1 is mandatory and row 3 is ticked by its FIELD line.
    EXPECT_EQ(tickedRows(w), (QList<int>{1, 3}));
    EXPECT_TRUE(w.chkRaggruppa->isChecked());
    EXPECT_TRUE(messages.isEmpty());
}

// A failed save names the file once, with the cause.
TEST_F(ImportWindow, AFailedSaveIsReported) {
    const QString readOnly = writeFile("sola_lettura.bdk_cont", "TYPE: [.bdk_cont]\r\n");
    // Owner read only, so the save must fail on this file.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    const struct {
        QString file;
        QString cause;
    } cases[] = {
        {files.filePath(QStringLiteral("missing/folder/map.bdk_cont")), QString()},
        {readOnly, QStringLiteral("è in sola lettura")},
    };
    for (const auto& c : cases) {
        fImport w(tables());
        chooseFile(w, writeFile("d.csv", "a;b\n1;2\n"));
        nextFile = c.file;
        messages.clear();
        w.cmdSalvaImp_Click();
        ASSERT_EQ(messages.size(), 1) << c.file.toStdString();
        EXPECT_EQ(messages[0].mainInstruction,
                  QStringLiteral("Impossibile salvare le impostazioni."));
        // The file's path appears exactly once in the message.
        EXPECT_EQ(messages[0].content.count(c.file), 1) << messages[0].content.toStdString();
        EXPECT_TRUE(messages[0].content.contains(c.cause)) << messages[0].content.toStdString();
    }
}

TEST_F(ImportWindow, AnImportStartsOnlyWithACompleteMapping) {
    const QString csv = writeFile("c.csv", "Nome;L;W;H\nC1;1;2;3\n");
    fImport w(tables());
    chooseFile(w, csv);
    w.chkPrimaRigaHead->click();
    const long seeded = count("MG01_CONTAINERS");
    const QString incomplete =
        QStringLiteral("Attenzione|Impossibile continuare.|I campi evidenziati sono obbligatori.");
    // Three of the four mandatory container fields are mapped, so the first import is refused.
    map(w, "MG01_NAME", "Nome");
    map(w, "MG01_WIDTH", "W");
    map(w, "MG01_LENGTH", "L");
    w.cmdImporta_Click();
    EXPECT_EQ(lastMessageText(), incomplete);
    // A mandatory row without its tick still needs its source.
    w.GRID->setTextMatrix(rowOf(w, "MG01_HIEGHT"), 0, QStringLiteral("0"));
    w.cmdImporta_Click();
    EXPECT_EQ(messages.size(), 2);
    map(w, "MG01_HIEGHT", "H");
    // A ticked optional row without a source blocks too.
    w.GRID->setTextMatrix(rowOf(w, "MG01_COSTO"), 0, QStringLiteral("-1"));
    w.cmdImporta_Click();
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(count("MG01_CONTAINERS"), seeded);
    w.GRID->setTextMatrix(rowOf(w, "MG01_COSTO"), 0, QStringLiteral("0"));
    // Blanks pass the emptiness test but name no column of the file.
    w.GRID->setTextMatrix(rowOf(w, "MG01_HIEGHT"), 4, QStringLiteral(" "));
    w.cmdImporta_Click();
    EXPECT_TRUE(messages.last().content.startsWith(QStringLiteral("La colonna di origine \" \"")));
    EXPECT_EQ(count("MG01_CONTAINERS"), seeded);
    map(w, "MG01_HIEGHT", "H");
    // With all four mandatory fields mapped, exactly one container is added.
    w.cmdImporta_Click();
    EXPECT_EQ(messages.last().mainInstruction, QStringLiteral("Importazione completata."));
    EXPECT_EQ(count("MG01_CONTAINERS"), seeded + 1);
}

TEST_F(ImportWindow, TheNamesLineSetsTheColumnCountOfACsvFile) {
    // A stray separator in the first data row: that row is the one skipped.
    const QString csv = writeFile("c.csv", "Nome;L;W;H\nC1;1;2;3;\nC2;1;2;3\nC3;4;5;6\n");
    fImport w(tables());
    chooseFile(w, csv);
    w.chkPrimaRigaHead->click();
    // The names line fixes the count at four, so C1 is skipped. C2 and C3 are added: 2 added, 1
    // skipped.
    EXPECT_EQ(w.numeroColonne(), 4);
    EXPECT_EQ(w.sourceColumns(), (QStringList{"Nome", "L", "W", "H"}));
    const long seeded = count("MG01_CONTAINERS");
    map(w, "MG01_NAME", "Nome");
    map(w, "MG01_LENGTH", "L");
    map(w, "MG01_WIDTH", "W");
    map(w, "MG01_HIEGHT", "H");
    w.cmdImporta_Click();
    EXPECT_EQ(messages.last().mainInstruction, QStringLiteral("Importazione completata."));
    EXPECT_EQ(w.lastCounts().added, 2);
    EXPECT_EQ(w.lastCounts().skipped, 1);
    EXPECT_EQ(count("MG01_CONTAINERS"), seeded + 2);
    // C3's height comes from its fourth field; C1 was never written.
    EXPECT_EQ(value("MG01_CONTAINERS", "MG01_NAME", "C3", "MG01_HIEGHT"), QVariant(6));
    EXPECT_EQ(value("MG01_CONTAINERS", "MG01_NAME", "C1", "MG01_HIEGHT"),
              QVariant(QStringLiteral("<missing>")));
}

TEST_F(ImportWindow, ACsvFileWithMoreColumnsThanTheWindowCountsIsRefused) {
    const QString narrow = writeFile("stretto.csv", "Nome;L\nC1;1\n");
    const int columns = fImport::maxSourceColumns + 1;
    QByteArray names = "Nome";
    QByteArray values = "C1";
    // "Nome" plus columns - 1 more fields gives maxSourceColumns + 1 columns, one past the limit.
    for (int i = 1; i < columns; ++i) {
        names += ";c";
        values += ";1";
    }
    const QString wide = writeFile("largo.csv", names + "\n" + values + "\n");
    fImport w(tables());
    // The names option is set first, so the narrow file gives two named columns.
    w.chkPrimaRigaHead->setChecked(true);
    chooseFile(w, narrow);
    ASSERT_EQ(w.numeroColonne(), 2);
    chooseFile(w, wide);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].windowTitle, QStringLiteral("Attenzione"));
    EXPECT_TRUE(messages[0].content.contains(wide)) << messages[0].content.toStdString();
    // The message names the wide file and its column count, and the narrow file stays the source.
    EXPECT_TRUE(messages[0].content.contains(QString::number(columns)));
    EXPECT_EQ(w.sourceColumns(), (QStringList{"Nome", "L"}));
    EXPECT_EQ(w.numeroColonne(), 2);
    EXPECT_EQ(w.fileDati(), narrow);
}

// An XML record's values are taken by tag: a first record that holds a tag
// twice would offer two columns of one name, the second never imported. The
// file is refused when it is chosen, naming it and the first tag repeated,
// and the earlier file stays the source.
TEST_F(ImportWindow, AnXmlFileWhoseFirstRecordRepeatsATagIsRefusedWhenChosen) {
    // The earlier file's columns, code and len, must survive every refusal below.
    const QString earlier = writeFile("prima.xml", "<d><r><code>P1</code><len>1200</len></r></d>");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"di seguito.xml", "<d><r><code>P1</code><len>1200</len><len>1300</len></r></d>",
         "il campo <len> è ripetuto, c'è 2 volte"},
        {"lontano.xml",
         "<d><r><len>1</len><code>P1</code><len>2</len><wid>3</wid><len>4</len></r></d>",
         "il campo <len> è ripetuto, c'è 3 volte"},
        {"due %1.xml",
         "<d><r><wid>1</wid><len>1</len><len>2</len><wid>2</wid></r>"
         "<r><wid>1</wid><len>1</len></r></d>",
         "il campo <wid> è ripetuto, c'è 2 volte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fImport w(tables());
        chooseFile(w, earlier);
        ASSERT_EQ(w.sourceColumns(), (QStringList{"code", "len"}));
        const QString path = writeFile(QString::fromUtf8(c.name), c.bytes);
        messages.clear();
        chooseFile(w, path);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Impossibile continuare."));
        EXPECT_TRUE(
            messages[0].content.startsWith(
                QStringLiteral("Il file %1 non si può importare: nel primo record ").arg(path)) &&
            messages[0].content.contains(QString::fromUtf8(c.says)))
            << messages[0].content.toStdString();
        // After the refusal the earlier file, its columns and its count are still in place.
        EXPECT_EQ(w.fileDati(), earlier);
        EXPECT_EQ(w.sourceColumns(), (QStringList{"code", "len"}));
        EXPECT_EQ(w.GRID->colComboItems(4), (QStringList{"code", "len"}));
        EXPECT_EQ(w.numeroColonne(), 2);
    }
}

// A file whose check fails after it was chosen (its first record read well,
// a later one not) is refused whole: nothing is written.
TEST_F(ImportWindow, AFileThatFailsItsCheckWritesNothing) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* content;
    } cases[] = {
        {"rotto.xml", "<dati><r><a>C1</a></r>\n<r><a>C2</b></r></dati>", "rotto.xml alla riga 2"},
        {"nullo.csv", QByteArray("C1;1\nC2;2\nC\0003;3\n", 16), "carattere nullo alla riga 3"},
        {"aperte.csv", "C1;1\nC2;\"2\n", "aperte.csv ha virgolette aperte alla riga 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fImport w(tables());
        chooseFile(w, writeFile(QString::fromLatin1(c.name), c.bytes));
        ASSERT_TRUE(messages.isEmpty()) << lastMessageText().toStdString();
        // The first source column serves all four mandatory container fields, which is enough for
        // the import to reach the file's check.
        const QString key = w.sourceColumns().first();
        for (const char* column : {"MG01_NAME", "MG01_LENGTH", "MG01_WIDTH", "MG01_HIEGHT"})
            map(w, column, key);
        const long seeded = count("MG01_CONTAINERS");
        w.cmdImporta_Click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Errore imprevisto."));
        EXPECT_TRUE(messages[0].content.contains(QString::fromUtf8(c.content)))
            << messages[0].content.toStdString();
        // Neither row before the fault is written.
        EXPECT_EQ(count("MG01_CONTAINERS"), seeded);
        messages.clear();
    }
}

TEST_F(ImportWindow, EveryMessageCarriesTheApplicationTitle) {
    // The client title changes the footer of every message.
    AppTitle::setTitle(QString::fromLatin1(AppTitle::kClientTitle));
    const QString csv = writeFile("c.csv", "Nome;L;W;H\nC1;1;2;3\n");
    fImport w(tables());
    chooseFile(w, csv);
    w.chkPrimaRigaHead->click();
    // The first message is the refusal for missing mandatory sources; the second, after mapping,
    // closes the import.
    w.cmdImporta_Click(); // refused: the mandatory columns have no source
    map(w, "MG01_NAME", "Nome");
    map(w, "MG01_LENGTH", "L");
    map(w, "MG01_WIDTH", "W");
    map(w, "MG01_HIEGHT", "H");
    w.cmdImporta_Click(); // the closing message
    // The normal title is set back before the ASSERT below, so a failing count cannot leave the
    // client title set for later tests.
    AppTitle::setTitle(QString::fromLatin1(AppTitle::kNormalTitle));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].mainInstruction, QStringLiteral("Importazione completata."));
    for (const TaskDialog::Message& message : messages)
        EXPECT_EQ(message.footer, QStringLiteral("Lestaro"))
            << message.mainInstruction.toStdString();
}

TEST_F(ImportWindow, TheMultiplierMustBeANumberAboveZero) {
    const QString csv = writeFile("p.csv", "Codice;L;W;H\nP1;1,2;0,8;1\n");
    const struct {
        const char* text;
        bool accepted;
        QVariant length;
    } cases[] = {{"", false, {}},    {"0", false, {}},     {"mille", false, {}},
                 {"0,0", false, {}}, {"1000", true, 1200}, {"2,5", true, 3}};
    for (const auto& c : cases) {
        // Every case starts with no pallets, so a refusal can be shown by a count of 0.
        connection->Execute(QStringLiteral("delete from MG02_BOXES"));
        recordsets.value(1)->Requery();
        fImport w(tables());
        w.cmbTo->setCurrentIndex(1);
        chooseFile(w, csv);
        w.chkPrimaRigaHead->click();
        map(w, "MG02_CODE", "Codice");
        map(w, "MG02_LENGTH", "L");
        map(w, "MG02_WIDTH", "W");
        map(w, "MG02_HEIGHT", "H");
        w.chkMoltiplicaDimensioni->click();
        w.txtMoltiplicaDimensioni->setText(QString::fromLatin1(c.text));
        messages.clear();
        w.cmdImporta_Click();
        ASSERT_EQ(messages.size(), 1) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(messages[0].content, QStringLiteral("Il moltiplicatore delle dimensioni deve "
                                                          "essere un numero maggiore di zero."))
                << c.text;
            EXPECT_EQ(count("MG02_BOXES"), 0) << c.text;
        } else {
            EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "P1", "MG02_LENGTH"), c.length) << c.text;
        }
    }
}

TEST_F(ImportWindow, AFullDiskStopsTheImportAndNamesTheFile) {
    QByteArray text = "Codice;Nome;L;W;H\n";
    for (int i = 0; i < 3000; ++i)
        text += "D" + QByteArray::number(i) + ';' + QByteArray(50, 'n') + ";1200;800;1000\n";
    const QString csv = writeFile("molti.csv", text);
    const long before = count("MG02_BOXES");
    const long pages =
        connection->Execute(QStringLiteral("PRAGMA page_count"))->Fields(0).Value().toLongLong();
    // The file may grow by a few pages only: then the disk is full.
    connection->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4));
    fImport w(tables());
    w.cmbTo->setCurrentIndex(1);
    chooseFile(w, csv);
    w.chkPrimaRigaHead->click();
    map(w, "MG02_CODE", "Codice");
    map(w, "MG02_NAME", "Nome");
    map(w, "MG02_LENGTH", "L");
    map(w, "MG02_WIDTH", "W");
    map(w, "MG02_HEIGHT", "H");
    messages.clear();
    w.cmdImporta_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
    EXPECT_TRUE(messages[0].content.contains(data.file(QStringLiteral("BrimloData.mdb"))))
        << messages[0].content.toStdString();
    EXPECT_TRUE(messages[0].content.contains(QStringLiteral("è pieno")))
        << messages[0].content.toStdString();
    // The full database stops the import; it is not counted as a refused row.
    EXPECT_EQ(w.lastCounts().refusedRows, 0);
    // Rows saved before the stop stay in the table, and the pallets' recordset shows the same
    // number.
    EXPECT_EQ(count("MG02_BOXES"), before + w.lastCounts().added);
    EXPECT_EQ(recordsets.value(1)->RecordCount(), before + w.lastCounts().added);
}

// While an import runs the import button stops it, and closing the window
// (its close box or Escape) stops it and closes the window; a second start
// is never made. The rows saved before the stop stay saved, and however the
// import was stopped the planner is told how far it went and that the rest
// of the file was not imported.
TEST_F(ImportWindow, TheImportButtonOrClosingTheWindowStopsARunningImport) {
    QByteArray text = "Codice;L;W;H\n";
    // Five rows, so a stop at the third leaves two behind.
    for (int i = 0; i < 5; ++i)
        text += "P" + QByteArray::number(i) + ";1200;800;1000\n";
    const QString csv = writeFile("p.csv", text);
    const struct {
        const char* how;
        // act stops the import in one way. closes says whether that way also hides the window.
        void (*act)(fImport&);
        bool closes;
    } cases[] = {
        {"import button", [](fImport& w) { w.cmdImporta->click(); }, false},
        // What the window system sends for the frame's close box.
        {"close box", [](fImport& w) { w.windowHandle()->close(); }, true},
        {"escape",
         [](fImport& w) {
             // Escape goes to the focused widget, or to the window when nothing has focus.
             QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        connection->Execute(QStringLiteral("delete from MG02_BOXES"));
        recordsets.value(1)->Requery();
        messages.clear();
        fImport w(tables());
        w.show();
        w.cmbTo->setCurrentIndex(1);
        chooseFile(w, csv);
        w.chkPrimaRigaHead->click();
        map(w, "MG02_CODE", "Codice");
        map(w, "MG02_LENGTH", "L");
        map(w, "MG02_WIDTH", "W");
        map(w, "MG02_HEIGHT", "H");
        QList<int> progress;
        bool lockedDuring = false;
        w.onRowProgress = [&](long row) {
            // The bar's value is noted on each row: 1, 2, 3 show that it counts the rows read, and
            // that zero-based row 2 is the last one reached.
            progress.append(w.PRG->value());
            if (row == 2) {
                // While running, the import button stays enabled with the label "Interrompi" and
                // the target list is disabled.
                lockedDuring = w.isImporting() && w.cmdImporta->isEnabled() &&
                               w.cmdImporta->text() == u"Interrompi" && !w.cmbTo->isEnabled();
                // Acting twice checks that the second press or close neither starts a new import
                // nor gives a second message.
                c.act(w);
                c.act(w);
            }
        };
        w.cmdImporta_Click();
        EXPECT_TRUE(lockedDuring);
        EXPECT_FALSE(w.isImporting());
        EXPECT_EQ(w.isVisible(), !c.closes);
        EXPECT_EQ(w.cmdImporta->text(), QStringLiteral("Importa dati"));
        EXPECT_TRUE(w.cmbTo->isEnabled());
        EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
        EXPECT_EQ(w.lastCounts().added, 3);
        EXPECT_EQ(count("MG02_BOXES"), 3);
        ASSERT_EQ(messages.size(), 1);
        // The message belongs to the window even when the stop closed it.
        EXPECT_EQ(messages[0].owner, &w);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione interrotta."));
        // 3 of 5 read, the remaining 2 named, then the four counts.
        EXPECT_EQ(messages[0].content,
                  QStringLiteral("L'importazione è stata interrotta su richiesta.\r\n\r\n"
                                 "Righe lette dall'origine prima dell'interruzione: 3 di 5. Le "
                                 "righe salvate restano salvate; le altre 2 righe dell'origine "
                                 "non sono state importate.\r\n"
                                 "Righe aggiunte: 3\r\nRighe aggiornate: 0\r\nRighe saltate: "
                                 "0\r\nValori non accettati: 0"));
    }
}

// rowsReadText takes the rows read and the source's total, -1 when unknown. No rows read gives one
// sentence whatever the total. An unknown total, or more rows read than counted (9 of 7), drops
// the "di N" part. One row short of the total names the last row in the singular. Reading all rows
// adds no clause about what was left.
TEST(StoppedImport, SaysHowFarItReadAndWhatItLeft) {
    const struct {
        long read;
        long sourceRows;
        const char* said;
    } cases[] = {
        {0, -1, "Nessuna riga dell'origine è stata importata."},
        {0, 7, "Nessuna riga dell'origine è stata importata."},
        {3, -1,
         "Righe lette dall'origine prima dell'interruzione: 3. Le righe salvate restano salvate; "
         "le righe seguenti dell'origine non sono state importate."},
        // More rows than the source counted: rows added while it was read.
        {9, 7,
         "Righe lette dall'origine prima dell'interruzione: 9. Le righe salvate restano salvate; "
         "le righe seguenti dell'origine non sono state importate."},
        {6, 7,
         "Righe lette dall'origine prima dell'interruzione: 6 di 7. Le righe salvate restano "
         "salvate; l'ultima riga dell'origine non è stata importata."},
        {7, 7,
         "Righe lette dall'origine prima dell'interruzione: 7 di 7. Le righe salvate restano "
         "salvate."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fImport::rowsReadText(c.read, c.sourceRows), QString::fromUtf8(c.said))
            << c.read << " of " << c.sourceRows;
}

} // namespace
