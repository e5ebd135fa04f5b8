// fImport: the import button, the three imports and the help page.
#include "import/fimport.h"

#include "import/datafileread.h"
#include "import/importcancel.h"
#include "import/importlock.h"
#include "import/importtargets.h"
#include "import/sourcedatabase.h"
#include "platform/grid/flexgrid.h"
#include "platform/grid/typednumber.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/errorreport.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

void fImport::cmdImporta_Click() {
    Procedure proc(QStringLiteral("fImport.cmdImporta_Click"));
    proc.run([&] {
        proc.at(1000);
        // While an import runs, the same button stops it instead of starting a second one.
        if (m_importing) {
            stopImport();
            return;
        }
        bool complete = true;
        // Every row that mandatoryRows lists for the current import type must have a source column
        // chosen in grid column 4, whether or not the row is marked.
        for (int row : mandatoryRows(TipoImport))
            if (GRID->textMatrix(row, 4).isEmpty())
                complete = false;
        proc.at(1010);
        // A row marked with "-1" in column 0 is a field to import, so it too needs a source
        // column. Any row failing either check blocks the import before anything is opened.
        for (int row = 1; row < GRID->rows(); ++row)
            if (GRID->textMatrix(row, 0) == u"-1" && GRID->textMatrix(row, 4).isEmpty())
                complete = false;
        if (!complete) {
            showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                        QStringLiteral("I campi evidenziati sono obbligatori."));
            return;
        }
        proc.at(1020);
        // TipoSource 0 means a database source and 1 a data file. Only the extensions CSV and XML
        // start a file import; any other leaves the click without effect.
        if (TipoSource == 0) {
            ImportFromDatabase();
        } else if (TipoSource == 1) {
            if (sEstensione == u"CSV")
                ImportFileDatiCSV();
            else if (sEstensione == u"XML")
                ImportFileDatiXML();
        }
    });
}

void fImport::cmdHelp_Click() {
    Procedure proc(QStringLiteral("fImport.cmdHelp_Click"));
    proc.run([&] {
        proc.at(1000);
        // The help call is optional in m_tables; when none is set the button does nothing.
        if (m_tables.showHelp)
            m_tables.showHelp(this, bMain::sPathHelp + QStringLiteral("Import.htm"));
    });
}

bool fImport::buildMapping(ImportMapping* mapping) {
    // Looks up the entry shown in grid column 4 of a row in m_sourceEntries. Its position there is
    // the source column index, so entries and names must stay in the same order. For a duplicate
    // entry indexOf yields the first match.
    const auto field = [&](int row) -> std::optional<ImportMapping::Field> {
        const QString entry = GRID->textMatrix(row, 4);
        const int source = int(m_sourceEntries.indexOf(entry));
        if (source < 0) {
            showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                        QStringLiteral("La colonna di origine \"%1\" scelta per %2 non è tra le "
                                       "colonne dell'origine dati.")
                            .arg(entry, GRID->textMatrix(row, 1)));
            return std::nullopt;
        }
        return ImportMapping::Field{GRID->textMatrix(row, 2), source};
    };
    // Row 1 always supplies the key, even when it is not marked. A marked row 1 also appears again
    // among the fields.
    const std::optional<ImportMapping::Field> key = field(1);
    if (!key)
        return false;
    mapping->key = *key;
    mapping->fields.clear();
    // On the first row whose entry is not found the message is shown and false is returned,
    // leaving mapping->fields only partly filled.
    for (int row = 1; row < GRID->rows(); ++row) {
        if (GRID->textMatrix(row, 0) != u"-1")
            continue;
        const std::optional<ImportMapping::Field> mapped = field(row);
        if (!mapped)
            return false;
        mapping->fields.push_back(*mapped);
    }
    return true;
}

ImportOptions fImport::optionsFor(ImportSourceKind kind) const {
    ImportOptions options;
    options.source = kind;
    options.group = chkRaggruppa->isChecked();
    options.multiply = chkMoltiplicaDimensioni->isChecked();
    // Text that TypedNumber::read cannot turn into a number gives a multiplier of 0.
    options.multiplier = TypedNumber::read(txtMoltiplicaDimensioni->text()).value_or(0);
    return options;
}

QString fImport::countsText(const ImportCounts& counts, ImportSourceKind kind) const {
    QString text = QStringLiteral("Righe aggiunte: %1\r\n").arg(counts.added);
    // Database imports never update rows, so they report rows already present; file imports report
    // updated rows instead.
    if (kind != ImportSourceKind::Database)
        text += QStringLiteral("Righe aggiornate: %1\r\n").arg(counts.updated);
    else
        text += QStringLiteral("Righe già presenti, non importate: %1\r\n").arg(counts.present);
    text += QStringLiteral("Righe saltate: %1\r\n").arg(counts.skipped);
    if (counts.refusedRows > 0)
        text += QStringLiteral("Righe rifiutate dal database: %1\r\n").arg(counts.refusedRows);
    text += QStringLiteral("Valori non accettati: %1").arg(counts.refusedValues);
    return text;
}

void fImport::runImport(const QString& routine, ImportSourceKind kind,
                        const std::function<ImportStop(RowWriter&, const ImportProgress&)>& loop) {
    const ImportTarget* target = ImportTargets::byTipo(TipoImport);
    // The target recordset is fetched only when the import type is known and the recordset
    // provider is set. Both it and the key connection must exist or nothing is started.
    jet::Recordset* main = target && m_tables.recordset ? m_tables.recordset(TipoImport) : nullptr;
    std::shared_ptr<jet::Connection> keyConnection =
        main && m_tables.connection ? m_tables.connection(TipoImport) : nullptr;
    if (!main || !keyConnection) {
        ErrorReport::show(routine, 1000,
                          QStringLiteral("La tabella di destinazione non è aperta."));
        return;
    }
    // The multiplier is checked only for CSV imports. Zero, negative or unreadable text (read as
    // 0) is refused before any mapping or writer is built.
    if (kind == ImportSourceKind::Csv && chkMoltiplicaDimensioni->isChecked()) {
        const ImportOptions options = optionsFor(kind);
        if (!(options.multiplier > 0)) {
            showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                        QStringLiteral("Il moltiplicatore delle dimensioni deve essere un numero "
                                       "maggiore di zero."));
            return;
        }
    }
    ImportMapping mapping;
    if (!buildMapping(&mapping))
        return;
    std::unique_ptr<RowWriter> writer;
    try {
        // Construction can throw. The failure is reported under the routine's name with 1010, and
        // no row has been touched.
        writer =
            std::make_unique<RowWriter>(*target, *main, *keyConnection, mapping, optionsFor(kind));
        writer->aside = m_tables.aside;
    } catch (...) {
        Procedure::reportCurrent(routine, 1010);
        return;
    }

    ImportStop stop;
    ImportCancel cancel;
    long row = 0;         // source rows read, written or skipped
    long sourceRows = -1; // as the source counted them; -1 when not known
    {
        // The lock and m_cancel last only for this block. forgetCancel is destroyed before the
        // local cancel, so m_cancel never points at a dead object after the loop.
        ImportLock lock(*this, m_importing);
        m_cancel = &cancel;
        const auto forgetCancel = qScopeGuard([this] { m_cancel = nullptr; });
        ImportProgress progress;
        progress.cancel = &cancel;
        // The loop calls start with the source's row count, or a negative value when the count is
        // unknown. A negative count gives range 0..0, so the bar shows only activity. A count of 0
        // gives 0..1.
        progress.start = [&](long maximum) {
            sourceRows = maximum;
            QApplication::processEvents();
            // Without a count the bar only shows that the import works.
            PRG->setRange(0, maximum < 0 ? 0 : int(qMax(1L, maximum)));
            PRG->setValue(0);
        };
        progress.step = [&] {
            QApplication::processEvents();
            // The bar moves in thousandths of a known count at the finest:
            // set for every row of a large file, it worked out its text and
            // told the screen reader a million times for nothing to show.
            const long done = row + 1;
            // Example: 250000 rows give a stride of 250, so the bar is set every 250th row and at
            // the last. Below 1000 rows the stride is 1. With an unknown count (-1), done >=
            // sourceRows always holds, so every row sets the value.
            const long stride = sourceRows >= 1000 ? sourceRows / 1000 : 1;
            if (done % stride == 0 || done >= sourceRows)
                PRG->setValue(int(done));
            if (onRowProgress)
                onRowProgress(row);
            // row counts rows stepped through; it is incremented only after onRowProgress has seen
            // the zero-based index.
            ++row;
        };
        // The loop runs synchronously here, so its lambda may capture locals of the caller by
        // reference.
        stop = loop(*writer, progress);
        try {
            // After a stop the rows written before it stay saved.
            if (stop.stopped)
                writer->commit();
            else
                writer->finish();
        } catch (...) {
            const QString failure = Procedure::currentExceptionText();
            // A failure while saving turns into a stop. Its text is appended to any earlier stop
            // reason on a new line.
            stop.reason = stop.stopped ? stop.reason + QStringLiteral("\r\n") + failure : failure;
            stop.stopped = true;
        }
    }
    // The counts are taken from the writer whether the import ended, stopped or failed while
    // saving.
    m_lastCounts = writer->counts();
    // A stop is reported however it came, the window's closing included, so
    // the planner always learns that the rest of the source was not imported.
    // An import that ran to its end closes with the same message whatever its
    // source, so the values a column did not take are told of after a
    // database import as after a file import.
    if (stop.stopped) {
        showStopped(stop.reason, row, sourceRows, m_lastCounts, kind);
    } else {
        // A database import leaves the rows already present as they are.
        const QString done =
            kind == ImportSourceKind::Database
                ? QStringLiteral("I nuovi dati sono stati aggiunti; quelli già presenti non sono "
                                 "stati importati.")
                : QStringLiteral("I nuovi dati sono tati aggiunti e quelli già presenti sono "
                                 "stati aggiornati.");
        MexBox(QStringLiteral("Elaborazione terminata"), QStringLiteral("Importazione completata."),
               done + QStringLiteral("\r\n\r\n") + countsText(m_lastCounts, kind));
    }
    // Called after the final message, so a close requested during the import happens only once the
    // planner has seen the result.
    closeIfAsked();
}

void fImport::showStopped(const QString& reason, long read, long sourceRows,
                          const ImportCounts& counts, ImportSourceKind kind) {
    showMessage(QStringLiteral("Attenzione"), QStringLiteral("Importazione interrotta."),
                reason + QStringLiteral("\r\n\r\n") + rowsReadText(read, sourceRows) +
                    QStringLiteral("\r\n") + countsText(counts, kind));
}

QString fImport::rowsReadText(long read, long sourceRows) {
    // Examples: read 0 gives the "no row imported" text. sourceRows -1 with read 5 gives the count
    // without a total, as does any source count below the rows read.
    if (read == 0)
        return QStringLiteral("Nessuna riga dell'origine è stata importata.");
    if (sourceRows < read)
        return QStringLiteral("Righe lette dall'origine prima dell'interruzione: %1. Le righe "
                              "salvate restano salvate; le righe seguenti dell'origine non sono "
                              "state importate.")
            .arg(read);
    // Example: read 10 of 12 leaves rest 2 and the "other 2 rows" text. Rest 1 names the last row,
    // and rest 0 closes with a full stop.
    const long rest = sourceRows - read;
    QString text = QStringLiteral("Righe lette dall'origine prima dell'interruzione: %1 di %2. Le "
                                  "righe salvate restano salvate")
                       .arg(read)
                       .arg(sourceRows);
    if (rest == 1)
        text += QStringLiteral("; l'ultima riga dell'origine non è stata importata.");
    else if (rest > 1)
        text +=
            QStringLiteral("; le altre %1 righe dell'origine non sono state importate.").arg(rest);
    else
        text += u'.';
    return text;
}

void fImport::ImportFileDatiCSV() {
    importDataFile(ImportSourceKind::Csv);
}

void fImport::ImportFileDatiXML() {
    importDataFile(ImportSourceKind::Xml);
}

// The file is checked whole before anything is written: it must be read to
// its end, and still have the columns the mapping was made from.
void fImport::importDataFile(ImportSourceKind kind) {
    const bool xml = kind == ImportSourceKind::Xml;
    // The first-line-names option applies only to CSV; an XML read always passes false.
    DataFileRead read(sFileDati, {xml, !xml && chkPrimaRigaHead->isChecked()});
    read.start(DataFileRead::Purpose::Rows);
    // A cancel while the file is checked counts as a stop with no rows read and an unknown total.
    // The window may then close as requested.
    if (!awaitDataFile(read)) {
        m_lastCounts = ImportCounts();
        showStopped(QStringLiteral("L'importazione è stata interrotta su richiesta, mentre il "
                                   "file veniva controllato."),
                    0, -1, m_lastCounts, kind);
        closeIfAsked();
        return;
    }
    if (read.fileChanged()) {
        // Seen while the file was checked: stopped before a row was stored,
        // and said as any stop is.
        m_lastCounts = ImportCounts();
        // read.error() carries the reason here. fileChanged is tested before the generic error so
        // that a changed file is reported as a stop rather than as an unexpected error.
        showStopped(read.error(), 0, -1, m_lastCounts, kind);
        return;
    }
    if (!read.error().isEmpty()) {
        showMessage(QStringLiteral("Attenzione"), QStringLiteral("Errore imprevisto."),
                    read.error());
        return;
    }
    // Compares the columns now in the file with m_sourceNames, the columns the mapping was built
    // on.
    if (refuseChangedColumns(read.columns()))
        return;
    // For XML the column count is taken from this read; for CSV the count set when the columns
    // were last loaded is kept.
    if (xml)
        nNumeroColonne = qint16(read.columns().size());
    const int expected = nNumeroColonne;
    runImport(xml ? QStringLiteral("fImport.ImportFileDatiXML")
                  : QStringLiteral("fImport.ImportFileDatiCSV"),
              kind, [&](RowWriter& writer, const ImportProgress& progress) {
                  return ImportLoops::file(read, expected, m_sourceNames, writer, progress);
              });
}

void fImport::ImportFromDatabase() {
    if (!cnOrigine || !cnOrigine->isOpen()) {
        showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                    QStringLiteral("Nessun database di origine è stato scelto."));
        return;
    }
    // cmbTable2 holds the plain table names at the same positions as cmbTable, so the index picks
    // the table name to read.
    cmbTable2->setCurrentIndex(cmbTable->currentIndex());
    const QString table = cmbTable2->currentText();
    const QStringList names = m_sourceNames;
    runImport(QStringLiteral("fImport.ImportFromDatabase"), ImportSourceKind::Database,
              [&](RowWriter& writer, const ImportProgress& progress) {
                  // countPatienceMs is handed to the database loop along with a copy of the source
                  // column names.
                  return ImportLoops::database(*cnOrigine, table, names, writer, progress,
                                               countPatienceMs);
              });
}
