// fImport: the two kinds of source, data files and database tables, and
// the source columns they offer in grid column 4.
#include "import/fimport.h"

#include "import/columnchange.h"
#include "import/connectiondialog.h"
#include "import/datafileread.h"
#include "import/importcancel.h"
#include "import/importlock.h"
#include "import/importpictures.h"
#include "import/importtargets.h"
#include "import/sourcedatabase.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/flexgrid.h"
#include "platform/jet/connection.h"
#include "services/apperror.h"
#include "services/filereplace.h"
#include "services/procedure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

void fImport::setSourceColumns(const QStringList& entries, const QStringList& names) {
    // entries are what grid column 4 offers and buildMapping matches against; names are the bare
    // column names at the same positions. For a database the two differ, since entries also carry
    // the type.
    m_sourceEntries = entries;
    m_sourceNames = names;
    GRID->setColComboItems(4, entries);
    // AzzeraCollegamenti is called each time the column list is replaced.
    AzzeraCollegamenti();
}

void fImport::setFileOptionsEnabled(bool enabled) {
    chkPrimaRigaHead->setEnabled(enabled);
    chkRaggruppa->setEnabled(enabled);
    chkMoltiplicaDimensioni->setEnabled(enabled);
    // The multiplier text follows its checkbox even when the options are enabled.
    txtMoltiplicaDimensioni->setEnabled(enabled && chkMoltiplicaDimensioni->isChecked());
    cmdApriImp->setEnabled(enabled);
    cmdSalvaImp->setEnabled(enabled);
}

bool fImport::refuseTooManyColumns(const QString& file, int columns) {
    // Example: with maxSourceColumns 200, a file of 201 columns is refused and 200 are accepted.
    if (columns <= maxSourceColumns)
        return false;
    showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                QStringLiteral("Il file %1 ha %2 colonne: se ne possono importare al massimo %3.")
                    .arg(file, QString::number(columns), QString::number(maxSourceColumns)));
    return true;
}

bool fImport::refuseChangedColumns(const QStringList& now) {
    // ColumnChange::describe returns an empty text when the columns match. Its third argument
    // tells it the file is XML.
    const QString change = ColumnChange::describe(m_sourceNames, now, sEstensione == u"XML");
    if (change.isEmpty())
        return false;
    showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                QStringLiteral("Il file %1 è cambiato da quando è stato scelto: %2. I collegamenti "
                               "delle colonne erano fatti sulle colonne di allora, quindi non è "
                               "stato importato nulla. Scegliere di nuovo il file e controllare i "
                               "collegamenti.")
                    .arg(sFileDati, change));
    return true;
}

bool fImport::refuseRepeatedTag(const QString& file, const QStringList& tags) {
    for (const QString& tag : tags) {
        // The first tag in list order that occurs more than once is reported with its count.
        // Example: {a, b, a} reports a, 2 times.
        const qsizetype times = tags.count(tag);
        if (times < 2)
            continue;
        showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                    QStringLiteral("Il file %1 non si può importare: nel primo record il campo "
                                   "<%2> è ripetuto, c'è %3 volte. I valori di un record si "
                                   "prendono per nome del campo, quindi ogni campo deve avere un "
                                   "nome suo.")
                        .arg(file, tag, QString::number(times)));
        return true;
    }
    return false;
}

// --- Data files -----------------------------------------------------------------

void fImport::cmdSelFileDati_Click() {
    CDL->setDialogTitle(QStringLiteral("Seleziona File di Dati"));
    CDL->setFilter(QStringLiteral("File Excel (*.csv)|*.csv|File XML (*.xml)|*.xml"));
    CDL->setFilterIndex(1);
    if (!CDL->showOpen())
        return; // the earlier source stays
    const QString file = CDL->fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    // The extension is the text after the last dot, upper-cased; a name without a dot is taken
    // whole.
    const QString extension = (dot < 0 ? file : file.mid(dot + 1)).toUpper();
    // The file becomes the source once its columns are read: a file that
    // cannot be read, or a read the planner stops, leaves the earlier
    // source whole, its columns and mapping with it.
    std::optional<QStringList> columns;
    // Other extensions skip the read. The file still becomes the source, but the column list is
    // left as it was.
    if (extension == u"CSV" || extension == u"XML") {
        columns = readColumns(file, extension, chkPrimaRigaHead->isChecked());
        if (!columns)
            return;
    }
    TipoSource = 1;
    sFileDati = file;
    sEstensione = extension;
    txtConnString->setText(sFileDati);
    // Picture 97 marks CSV, 98 XML, and 0 any other extension.
    const int picture = sEstensione == u"CSV" ? 97 : sEstensione == u"XML" ? 98 : 0;
    cmbTable->clear();
    cmbTable2->clear();
    const QString entry = QStringLiteral("File dati ") + sEstensione;
    cmbTable->addItem(ImportPictures::byNumber(picture), entry, entry);
    cmbTable2->addItem(entry);
    cmbTable->setCurrentIndex(0);
    // The columns were just read: the source list's selection would read
    // them again.
    if (columns)
        applyColumns(*columns, chkPrimaRigaHead->isChecked());
    setFileOptionsEnabled(true);
}

void fImport::chkPrimaRigaHead_Click() {
    CaricaCampiFileDati();
}

void fImport::CaricaCampiFileDati() {
    if (sEstensione == u"CSV")
        SetColonneCSV();
    else if (sEstensione == u"XML")
        SetColonneXML();
}

bool fImport::awaitDataFile(DataFileRead& read) {
    ImportCancel cancel;
    {
        ImportLock lock(*this, m_importing);
        m_cancel = &cancel;
        const auto forgetCancel = qScopeGuard([this] { m_cancel = nullptr; });
        // How long the file takes is not known: the bar only shows that the
        // window works.
        const int minimum = PRG->minimum();
        const int maximum = PRG->maximum();
        const int value = PRG->value();
        PRG->setRange(0, 0);
        QEventLoop loop;
        connect(&read, &DataFileRead::changed, &loop, &QEventLoop::quit);
        connect(&cancel, &ImportCancel::requested, &loop, &QEventLoop::quit);
        // The condition is tested before each wait, so a read that finished before the loop
        // started is not waited on. A changed signal that does not end the read only starts
        // another wait.
        while (!read.isChecked() && !read.hasEnded() && !cancel.isRequested())
            loop.exec();
        PRG->setRange(minimum, maximum);
        PRG->setValue(value);
    }
    if (!cancel.isRequested())
        return true;
    // On a cancel the read is stopped before returning.
    read.stop();
    return false;
}

void fImport::closeIfAsked() {
    if (m_closeAfterImport) {
        // The planner closed the window while it worked.
        m_closeAfterImport = false;
        reject();
    }
}

std::optional<QStringList> fImport::readColumns(const QString& path, const QString& extension,
                                                bool firstLineNames) {
    DataFileRead read(path, {extension == u"XML", firstLineNames});
    read.start(DataFileRead::Purpose::Columns);
    // A cancelled read may close the window if the planner asked for that while it waited.
    if (!awaitDataFile(read)) {
        closeIfAsked();
        return std::nullopt;
    }
    if (!read.error().isEmpty()) {
        showMessage(QStringLiteral("Attenzione"), QStringLiteral("Errore imprevisto."),
                    read.error());
        return std::nullopt;
    }
    const QStringList columns = read.columns();
    // The repeated-tag check applies only to XML, where values are taken by tag name.
    if (refuseTooManyColumns(path, int(columns.size())) ||
        (extension == u"XML" && refuseRepeatedTag(path, columns)))
        return std::nullopt;
    return columns;
}

void fImport::applyColumns(const QStringList& names, bool firstLineNames) {
    // Records whether the columns came from a names line, so a failed reload can put the checkbox
    // back.
    nNumeroColonne = qint16(names.size());
    m_columnsWithNames = firstLineNames;
    setSourceColumns(names, names);
}

void fImport::SetColonneCSV() {
    Procedure proc(QStringLiteral("fImport.SetColonneCSV"));
    proc.run([&] {
        proc.at(1000);
        // With a names line the names lay out the columns, so a stray
        // separator in the first data row does not shift them.
        const bool names = chkPrimaRigaHead->isChecked();
        const std::optional<QStringList> columns = readColumns(sFileDati, sEstensione, names);
        if (!columns) {
            // The columns stay as they were read, and so does the way the
            // file's first line is taken.
            chkPrimaRigaHead->setChecked(m_columnsWithNames);
            return;
        }
        proc.at(1010);
        applyColumns(*columns, names);
    });
}

void fImport::SetColonneXML() {
    Procedure proc(QStringLiteral("fImport.SetColonneXML"));
    proc.run([&] {
        proc.at(1000);
        // XML columns never use the first-line-names option.
        const std::optional<QStringList> columns = readColumns(sFileDati, sEstensione, false);
        if (!columns)
            return;
        proc.at(1010);
        applyColumns(*columns, false);
    });
}

// --- Database source ------------------------------------------------------------

void fImport::cmdSelDatabase_Click() {
    Procedure proc(QStringLiteral("fImport.cmdSelDatabase_Click"));
    proc.run([&] {
        proc.at(1000);
        const std::optional<SourceConnection> settings = ConnectionDialog::ask(this);
        // A cancelled dialog or empty settings leave the earlier source as it was.
        if (!settings || settings->isEmpty())
            return; // cancelled: the earlier source stays
        proc.at(1010);
        // Only SQLite files are compared with the databases the program holds open.
        if (settings->driver == u"QSQLITE" && isProgramDatabase(settings->database)) {
            showMessage(QStringLiteral("Attenzione"),
                        QStringLiteral("Impossibile aprire il database."),
                        QStringLiteral("Il file %1 è un database che il programma tiene aperto: "
                                       "non può essere l'origine di un'importazione. Per "
                                       "importarne i dati, sceglierne una copia.")
                            .arg(settings->database));
            return;
        }
        // The new connection replaces cnOrigine only after it opens, so a failed open keeps the
        // earlier source.
        auto opened = std::make_unique<SourceDatabase>();
        if (!opened->open(*settings)) {
            showMessage(QStringLiteral("Attenzione"),
                        QStringLiteral("Impossibile aprire il database."), opened->lastError());
            return;
        }
        proc.at(1020);
        cnOrigine = std::move(opened);
        txtConnString->setText(settings->displayText());
        TipoSource = 0;
        cmbTable->clear();
        cmbTable2->clear();
        const QStringList tables = cnOrigine->tablesAndViews();
        for (const QString& table : tables) {
            cmbTable->addItem(ImportPictures::byNumber(99), table, table);
            cmbTable2->addItem(table);
        }
        proc.at(1030);
        // With no tables nothing is selected, and the column list is not reloaded.
        if (!tables.isEmpty()) {
            cmbTable->setCurrentIndex(0);
            cmbTable_Click();
        }
        setFileOptionsEnabled(false);
    });
}

bool fImport::isProgramDatabase(const QString& file) const {
    // Gathers the paths the program reports as open, plus the data source of every target's
    // connection.
    QStringList open = m_tables.openDatabases ? m_tables.openDatabases() : QStringList();
    if (m_tables.connection)
        for (const ImportTarget& target : ImportTargets::all())
            if (const std::shared_ptr<jet::Connection> cn = m_tables.connection(target.tipoImport))
                open.append(cn->DataSource());
    for (const QString& database : open)
        if (!database.isEmpty() && FileReplace::sameFile(database, file))
            return true;
    return false;
}

void fImport::cmbTable_Click() {
    Procedure proc(QStringLiteral("fImport.cmbTable_Click"));
    proc.run([&] {
        proc.at(1000);
        if (TipoSource == 0) {
            cmbTable2->setCurrentIndex(cmbTable->currentIndex());
            // Keeps cmbTable2 on the same position before its handler loads the columns.
            cmbTable2_Click();
        } else if (TipoSource == 1) {
            CaricaCampiFileDati();
        }
    });
}

void fImport::cmbTable2_Click() {
    Procedure proc(QStringLiteral("fImport.cmbTable2_Click"));
    proc.run([&] {
        proc.at(1000);
        if (!cnOrigine || !cnOrigine->isOpen())
            throw AppError(QStringLiteral("Nessun database di origine aperto."));
        const std::vector<SourceColumn> columns = cnOrigine->columns(cmbTable2->currentText());
        // An empty column list counts as a failure only when the source reports an error;
        // otherwise an empty list is set.
        if (columns.empty() && !cnOrigine->lastError().isEmpty())
            throw AppError(cnOrigine->lastError());
        proc.at(1010);
        QStringList entries;
        QStringList names;
        for (const SourceColumn& column : columns) {
            // Each entry reads "name (type)", the type text coming from GetTipoCampo. names keeps
            // the bare name at the same index.
            entries.append(column.name + QStringLiteral(" (") + GetTipoCampo(column.dataType) +
                           u')');
            names.append(column.name);
        }
        proc.at(1020);
        setSourceColumns(entries, names);
    });
}
