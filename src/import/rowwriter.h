// RowWriter: writes one source row into a target table through a clone of
// the main window's recordset of that table (one clone for the import), so the main window's grid
// shows the row at once. The key is looked up first on the connection the main window's recordset
// was opened on, with the key as it will be stored; a file row then updates the row found (through
// a table of the working copy's rows by key) or adds a new one, a database row is skipped when its
// key is present. Each mapped value goes through the
// value rules of its source and of the target column's kind; a value the column does not take is
// left out and counted, the other columns are still written, and a row the database refuses is
// counted alone.
//
// Rows are saved in batches, each one transaction, committed every half second or every fifty
// thousand rows, so the disk is not waited for after every row; between two batches, while
// another workstation waits to write to the shared file, the file is left free for a moment, so
// that workstation waits no longer than about one batch. An import that stops part-way keeps every
// row written before it (commit() saves the open batch), and a row is never left half written. A
// write the disk refuses (full, failing, read-only) ends the import at once.
#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ImportTarget;
class KeyIndex;
namespace jet {
class Connection;
class Error;
class Recordset;
} // namespace jet

enum class ImportSourceKind { Csv, Xml, Database };

struct ImportOptions {
    ImportSourceKind source = ImportSourceKind::Csv;
    bool group = false;       // add the quantities of codes already present
    bool multiply = false;    // scale the size columns
    double multiplier = 1000; // checked > 0 before the import starts
};

// The mapped columns: the key (grid row 1, whether ticked or not) and the
// ticked rows, each with the position of its source column among the
// source's columns (-1 when the source has no such column).
struct ImportMapping {
    struct Field {
        QString column;
        int source = -1;
    };
    Field key;
    std::vector<Field> fields;
};

struct ImportCounts {
    long added = 0;
    long updated = 0;
    long present = 0;       // database rows whose key the target already has
    long skipped = 0;       // rows with another field count, without a key, with a key
                            // the key column does not take, or not found
    long refusedRows = 0;   // rows the database refused to store
    long refusedValues = 0; // values a column did not take
};

class RowWriter {
public:
    // The value of a source column (by position) in the current source row;
    // nullopt when the row does not have it.
    using Values = std::function<std::optional<QVariant>(int source)>;

    enum class Outcome { Added, Updated, Present, NotFound, NoKey, KeyRefused, Refused };

    // `main` is the main window's recordset of the target, `keyConnection`
    // the connection it was opened on. Throws AppError when a mapped column
    // is not in the target table.
    RowWriter(const ImportTarget& target, jet::Recordset& main, jet::Connection& keyConnection,
              ImportMapping mapping, ImportOptions options);
    ~RowWriter();

    // Writes one source row. A row whose key the key column does not take is
    // skipped, not stored without its key. Failures of the key look-up (a
    // lost database) throw; a write the disk refuses throws AppError saying
    // so, after the open batch was rolled back; everything else is counted.
    Outcome write(const Values& values);
    // Saves the rows of the open batch, if any. Throws AppError, the batch
    // rolled back, when they cannot be saved.
    void commit();
    // When the open batch is due to be saved by its age; never when no batch
    // is open. A loop that waits for its source saves the batch at this time,
    // so the file is not held while nothing is written.
    QDeadlineTimer batchDue() const;
    // Counts a source row that was not offered to write() (another field
    // count).
    void skip() { ++m_counts.skipped; }

    // After the last row: saves the open batch, lets go of the working
    // copy's keys, then re-reads the rows from the database, so values the
    // database assigned show and the main window's grid shows the new rows.
    void finish();

    // What was written; the rows of a batch that could not be saved are
    // taken out again.
    const ImportCounts& counts() const { return m_counts; }

    // A batch is committed when it holds this many written rows or is this
    // old (tests make batches smaller, or count them by rows alone).
    long batchRows = 50000;
    qint64 batchMilliseconds = 500;
    // How long the file is left free after a batch, when another writer
    // waits for it, before the next one begins: a writer that waits for the
    // file tries again at least this often, so it gets in after one batch at
    // most.
    static constexpr qint64 giveWayMilliseconds = 100;

    // The pallet colour of an added row that has none: 1 to 16581375.
    std::function<double()> random;
    // Runs the save of a batch, which waits for the disk, where the window
    // goes on answering (see ImportTables::aside); unset, it runs here.
    std::function<void(const std::function<void()>& step)> aside;

    // The key look-up as the import runs it: true when the table holds a row
    // whose key column equals the stored form of the key.
    bool keyExists(const QString& storedKey);

private:
    struct Column;
    // The key as the key column stores it; nullopt when the column does not
    // take it.
    std::optional<QString> storedKey(const QVariant& raw) const;
    void writeFileValue(const Column& column, const QVariant& raw, bool existed);
    void writeDatabaseValue(const Column& column, const QVariant& raw);
    void fillColour(bool added);
    void beginBatch();
    // Rolls the open batch back, so the counts and the main window show what
    // the file holds, and throws AppError with why the batch could not be
    // saved; `unsaved` rows besides the batch's were not written either.
    [[noreturn]] void abandonBatch(const QString& why, long unsaved = 0);
    // Why a write or a commit failed, in the planner's words; nullopt for a
    // failure that is the row's own (the row is refused, the import goes on).
    std::optional<QString> fatalFailure(const jet::Error& error) const;
    Outcome writeRow(const Values& values);

    const ImportTarget& m_target;
    jet::Recordset& m_main;
    jet::Connection& m_keyConnection;
    ImportMapping m_mapping;
    ImportOptions m_options;
    std::vector<Column> m_columns;
    std::unique_ptr<Column> m_keyColumn;
    std::unique_ptr<KeyIndex> m_rowsByKey; // the working copy's rows by key
    std::shared_ptr<jet::Recordset> m_work;
    ImportCounts m_counts;
    QString m_existsSql;
    bool m_batchOpen = false;
    long m_batchAdded = 0;
    long m_batchUpdated = 0;
    QElapsedTimer m_batchClock;
    QElapsedTimer m_sinceCommit;
};
