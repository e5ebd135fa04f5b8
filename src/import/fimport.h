// fImport: the import window. The planner picks a target table (containers,
// pallets in stock, articles, customers, destinations) and a source (a CSV
// or XML data file, or a table or view of a database reached through Qt's
// SQL drivers), ties each target column to a source column in the mapping
// grid, may save and reload that mapping for data files, and imports. The
// rows are written through clones of the main window's recordsets, in
// batches, while the window's own progress bar moves; the window stays
// responsive, and while an import runs the import button stops it and
// closing the window stops it and then closes.
#pragma once

#include "import/importloops.h"
#include "import/rowwriter.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DataFileRead;
class FileDialog;
class FlexGrid;
class ImportCancel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SourceDatabase;
class TaskDialog;
struct ImportTarget;
namespace jet {
class Connection;
class Recordset;
} // namespace jet

// What the import needs of the main window.
struct ImportTables {
    // The main window's open recordset of a target (by TipoImport) and the
    // connection it was opened on; null when the window has none.
    std::function<jet::Recordset*(int tipoImport)> recordset;
    std::function<std::shared_ptr<jet::Connection>(int tipoImport)> connection;
    // The database files the program keeps open besides the targets' own
    // (the local, shared and work databases); none of them can be a source.
    std::function<QStringList()> openDatabases;
    // Shows a help page modally over the window.
    std::function<void(QWidget* owner, const QString& page)> showHelp;
    // Runs a step on a target's connection (the save of a batch, which
    // waits for the disk) on a thread of its own while the window answers,
    // nothing of the window using that connection meanwhile; when not set,
    // the step runs on the window's thread.
    std::function<void(const std::function<void()>& step)> aside;
};

class fImport : public QDialog {
    Q_OBJECT

public:
    explicit fImport(ImportTables tables, QWidget* parent = nullptr);
    ~fImport() override;

    // Import target: 0 containers, 1 pallets in stock, 7 articles,
    // 4 customers, 5 destinations.
    int TipoImport = 0;
    // Source kind: 0 database, 1 data file.
    int TipoSource = 0;

    // What the opener does before showing the window: selects the target
    // with that TipoImport (the containers for any other value).
    void selectTarget(int tipoImport);

    // The most source columns a data file may have: the window counts them
    // in 16 bits.
    static constexpr int maxSourceColumns = 32767;

    // Grid rows mandatory for a target, by TipoImport.
    static QList<int> mandatoryRows(int tipoImport);

    // --- The window's controls (the tests drive them) ---
    QComboBox* cmbTo;
    QPushButton* cmdSelDatabase;
    QPushButton* cmdSelFileDati;
    QComboBox* cmbTable;
    QComboBox* cmbTable2; // hidden: the plain names of cmbTable's entries
    FlexGrid* GRID;
    QPushButton* cmdApriImp;
    QPushButton* cmdSalvaImp;
    QCheckBox* chkPrimaRigaHead;
    QCheckBox* chkRaggruppa;
    QCheckBox* chkMoltiplicaDimensioni;
    QLineEdit* txtMoltiplicaDimensioni;
    QPushButton* cmdImporta;
    QProgressBar* PRG;
    QLineEdit* txtConnString;
    QLabel* cmdHelp;
    TaskDialog* TSK;
    FileDialog* CDL;

    // --- Grid and target ---
    void SetFieldObbligatorio(int row);
    void AzzeraCollegamenti();
    void GRID_BeforeEdit(int row, int col, bool* cancel);
    void GRID_ComboCloseUp(int row, int col);
    void cmbTo_Click();

    // --- Data files ---
    void cmdSelFileDati_Click();
    void chkPrimaRigaHead_Click();
    void CaricaCampiFileDati();
    void SetColonneCSV();
    void SetColonneXML();

    // --- Database source ---
    void cmdSelDatabase_Click();
    void cmbTable_Click();
    void cmbTable2_Click();

    // --- Settings files ---
    void cmdSalvaImp_Click();
    void cmdApriImp_Click();
    void chkMoltiplicaDimensioni_Click();

    // --- Import ---
    void cmdImporta_Click();
    void cmdHelp_Click();
    void MexBox(const QString& mexWinTitle, const QString& mexMessTitle, const QString& mexMessage);

    // State the tests read.
    QString fileDati() const { return sFileDati; }
    QString estensione() const { return sEstensione; }
    int numeroColonne() const { return nNumeroColonne; }
    QStringList sourceColumns() const { return m_sourceNames; }
    bool isImporting() const { return m_importing; }
    bool isDatabaseOpen() const;
    const ImportCounts& lastCounts() const { return m_lastCounts; }
    // What the message of a stopped import says of the source: how many of
    // its rows were read and that the rest were not imported; `sourceRows` is
    // -1 when the source was not counted.
    static QString rowsReadText(long read, long sourceRows);
    // How long a database import waits for the count of its rows before it
    // goes on without (tests shorten it).
    int countPatienceMs = ImportLoops::countPatienceMs;
    // Called once per source row while an import runs (tests use it to act
    // in the middle of an import).
    std::function<void(long row)> onRowProgress;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void buildControls();
    void showMessage(const QString& title, const QString& main, const QString& content);
    // Asks the running import, if any, to stop after the row it writes.
    void stopImport();
    void setSourceColumns(const QStringList& entries, const QStringList& names);
    // Waits for the reading of a data file until it has what it was started
    // for (the columns, or the check of the whole file) or has ended, as an
    // import waits for its source: the window locked but answering, and the
    // import button or the window's closing stopping the read. False when
    // stopped.
    bool awaitDataFile(DataFileRead& read);
    // The columns of the data file `path` of kind `extension` (CSV or XML)
    // as the window offers them; nullopt when the file cannot be read, has
    // too many columns or repeats a tag in its first record (with the
    // message shown), or when the read was stopped. Only the file's first
    // record is read.
    std::optional<QStringList> readColumns(const QString& path, const QString& extension,
                                           bool firstLineNames);
    // Makes `names` the source columns of the data file.
    void applyColumns(const QStringList& names, bool firstLineNames);
    // True, with the message shown, when the data file's columns are no
    // longer those the mapping was made from.
    bool refuseChangedColumns(const QStringList& now);
    // Closes the window when the planner closed it while it worked.
    void closeIfAsked();
    // The data file's import: the file checked whole, then its rows.
    void importDataFile(ImportSourceKind kind);
    // The message of an import stopped after `read` source rows of
    // `sourceRows` (-1: not counted), with what was written.
    void showStopped(const QString& reason, long read, long sourceRows, const ImportCounts& counts,
                     ImportSourceKind kind);
    void setFileOptionsEnabled(bool enabled);
    QString currentExtension() const;
    // True when the file is one the program keeps open: reading it would
    // hold the file that the import writes.
    bool isProgramDatabase(const QString& file) const;
    // True, with the message shown, when the data file has more columns than
    // the window can count.
    bool refuseTooManyColumns(const QString& file, int columns);
    // True, with the message shown, when the first record of the XML file
    // holds a tag more than once: its values are taken by tag, so only the
    // first of them could ever be imported.
    bool refuseRepeatedTag(const QString& file, const QStringList& tags);
    // The mapping of the grid for the import; false with the message shown
    // when a chosen source column is not among the source's columns.
    bool buildMapping(ImportMapping* mapping);
    ImportOptions optionsFor(ImportSourceKind kind) const;
    void ImportFileDatiCSV();
    void ImportFileDatiXML();
    void ImportFromDatabase();
    // Runs one loop with the window locked and reports the outcome.
    void runImport(const QString& routine, ImportSourceKind kind,
                   const std::function<ImportStop(RowWriter&, const ImportProgress&)>& loop);
    QString countsText(const ImportCounts& counts, ImportSourceKind kind) const;

    ImportTables m_tables;
    QString sFileDati;
    QString sEstensione;
    qint16 nNumeroColonne = 0;
    std::unique_ptr<SourceDatabase> cnOrigine;
    QStringList m_sourceEntries;      // as offered in grid column 4
    QStringList m_sourceNames;        // the source's own column names, same order
    bool m_columnsWithNames = false;  // a CSV file's columns came from its names line
    bool m_importing = false;         // an import runs, or the data file is read
    ImportCancel* m_cancel = nullptr; // the running import's, or the read's
    bool m_closeAfterImport = false;
    ImportCounts m_lastCounts;
};
