// jet::Recordset: a client-side static snapshot with ADO's recordset
// behaviour, which every grid and routine of the program reads and writes.
//
// - Open runs the source once and keeps all rows in memory. Filter and Sort
//   are evaluated in memory (never pasted into SQL); Requery runs the source
//   again; Resync re-reads rows from their table. OpenOnFirstUse defers that
//   one run to the first call that needs a row; readRowsApart lets another
//   thread run it meanwhile (RowsApart).
// - Writes are optimistic: Update stores the current row in its table at
//   once (AddNew reads back the autonumber and the column defaults), Delete
//   removes it at once; moving off a row with a pending edit stores it first,
//   as ADO does. UpdateBatch stores any pending edit (there is nothing else
//   left to send). The table must still hold the values the recordset read
//   (or last stored) in the columns an update sets, in every column for a
//   delete: a row changed that way or deleted by someone else since is
//   refused with Error::RowChanged (RowWriter), except that a delete of a
//   row deleted since takes it out of the recordset and says
//   Error::RowDeleted. A failing store keeps the edit pending and the table
//   as it was. After a store the row holds what the table holds.
// - The Bookmark of a row is its key (the single-column key of its table,
//   e.g. MG02_ID), so it survives Requery, Filter and Sort; rows without such
//   a key get a number of their own that lasts as long as the rows.
// - MoveComplete is emitted synchronously after every change of position:
//   open, moves, filter, sort, requery, resync, add, delete, bookmark jump.
//   A handler may move the recordset again; that raises one nested
//   MoveComplete, and deeper nesting is not signalled (so two handlers that
//   keep moving cannot recurse without end).
// - RecordsetChanged is emitted whenever the set or order of visible rows
//   changed (for models over the recordset); RecordChanged when the values
//   of one row changed.
// - Clone() shares the rows (writes through either are seen by both) but has
//   its own position, filter and sort, and raises no events.
//
// Recordset is a QObject and therefore not copyable; Clone, Execute and
// OpenSchema hand out std::shared_ptr<Recordset>. Errors are jet::Error.
#pragma once

#include "platform/jet/connection.h"
#include "platform/jet/fieldcollection.h"
#include "platform/jet/rowsnotheld.h"
#include "platform/jet/types.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace jet {

class ConnectionCore;
class FilterExpression;
class RowsApart;
class RowValues;
struct RowStore;
struct Row;
struct TableInfo;

class Recordset : public QObject {
    Q_OBJECT

public:
    explicit Recordset(QObject* parent = nullptr);
    ~Recordset() override;

    // Runs source on the connection: a table name (optionally in [ ]) or a
    // SELECT in the Jet dialect. The recordset stands on the first row (or
    // BOF/EOF when empty) and emits MoveComplete. Throws ObjectOpen when
    // already open, ObjectClosed for a closed connection, CommandError for
    // bad SQL. Filter and Sort set before Open apply.
    void Open(const QString& source, const Connection& connection);
    // The same for a SELECT with ? markers, bound to parameters in order
    // (ADO's prepared command); Requery and Resync bind them again.
    void Open(const QString& source, const Connection& connection, const QVariantList& parameters);
    // Opens as Open does, with the rows of `ahead` when it has read them for
    // this source on this connection (RowsApart::isOf): the recordset is
    // then the one Open would have made, without running the source itself.
    // Otherwise (other rows, a read that failed or has not ended) it runs
    // the source, as Open does.
    void Open(const QString& source, const Connection& connection, RowsApart& ahead);
    // Opens as Open does, but runs the source at the first call that needs
    // its rows: a large table bound only to a hidden panel costs nothing
    // until the planner or a routine reaches it. The fields are known at
    // once; models ask rowsRead() and show no row until then. A filter set
    // meanwhile applies to the rows when they are read. When the rows are
    // read the recordset stands on the first one and emits RecordsetChanged
    // and MoveComplete, as Open does.
    void OpenOnFirstUse(const QString& source, const Connection& connection);
    // Opens a disconnected recordset defined with Fields().Append, empty.
    void Open();
    // Drops the rows; fields of a disconnected recordset stay defined.
    void Close();
    ObjectState State() const;
    QString Source() const { return m_source; }
    // False while an OpenOnFirstUse recordset has not yet run its source.
    bool rowsRead() const { return !m_rowsUnread; }
    // Runs the deferred source now (nothing when the rows are read). Throws
    // as Open does, and the rows stay unread. While the rows are being read
    // apart, it waits for that read and takes its rows, or runs the source
    // itself when that read failed.
    void readRows();
    // At most how many rows the deferred source holds, found without reading
    // them (the highest row number of a whole table); -1 when that cannot be
    // told so, or the rows are read. Never waits for a file that another
    // program holds: -1 then too.
    long long unreadRowsAtMost() const;

    // Has the deferred rows read on another thread while this recordset
    // stays as it is: unread, with the fields and filter it has. Returns the
    // read for the caller to run there (RowsApart::read) and to hand over
    // once it has ended (takeRowsApart); null when the rows are read, being
    // read apart already, or not to be read apart now (RowsApart::prepare).
    // A call that needs the rows before they are handed over calls `await`,
    // which returns once the read has ended (the caller's wait, under its
    // wait pointer), and then takes them itself: no call ever sees part of
    // the rows. Throws as OpenOnFirstUse does for a source gone bad. Never
    // waits for a file that another program holds (another workstation
    // writing it): the read is then prepared from the fields the opening
    // found, and the read's own thread waits for the file, failing as the
    // recordset's read would once the wait gives up.
    std::shared_ptr<RowsApart> readRowsApart(std::function<void()> await);
    // In place of `read`, this recordset's read apart that has ended without
    // its rows for a reason that passes (RowsApart::endedForNow), a new one
    // prepared as readRowsApart prepares it, the source described as it is
    // now, and returned for the caller to run and hand over; `await` as
    // readRowsApart takes it. The rows stay unread and being read, and the
    // models hear of nothing meanwhile. Null, nothing changed, when `read` is
    // no longer this recordset's read. When no read can be prepared now (a
    // transaction open, a source gone bad), `read` is handed over as
    // takeRowsApart does (its error thrown) or what went bad is thrown, the
    // rows unread and no longer being read (readApartFailed).
    std::shared_ptr<RowsApart> readRowsApartAgain(const RowsApart& read,
                                                  std::function<void()> await);
    // Whether rows are being read apart for this recordset.
    bool rowsBeingRead() const { return m_apart != nullptr; }
    // Hands over the rows of an ended read apart: the recordset shows them
    // as readRows would (RecordsetChanged and MoveComplete, standing on the
    // first row under its filter). Nothing when `read` is no longer this
    // recordset's read (its rows were taken, or it was closed or read anew
    // meanwhile). When the read failed its error is thrown, and the rows stay
    // unread for the next use to read.
    void takeRowsApart(const RowsApart& read);

    // Fields of the current row.
    FieldCollection& Fields() { return m_fields; }
    Field Fields(const QString& name) { return m_fields.Item(name); }
    Field Fields(int index) { return m_fields.Item(index); }
    const std::vector<FieldInfo>& fieldInfos() const;

    // Navigation. Moving past the last row sets EOF, before the first BOF;
    // moving further from there throws NoCurrentRecord (as ADO does).
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    bool BOF() const;
    // EOF_ because EOF is the C library's macro.
    bool EOF_() const;
    // Rows visible under the filter.
    long RecordCount() const;
    // 1-based position among the visible rows, or adPosBOF/adPosEOF.
    long AbsolutePosition() const;
    // Moves to the 1-based position; out of range throws InvalidArgument.
    void setAbsolutePosition(long position);

    // The key of the current row (throws NoCurrentRecord without one).
    QVariant Bookmark() const;
    // Moves to the row with that key; a row that is not visible (filtered
    // out, deleted, unknown) throws InvalidArgument and leaves the position.
    // The first row shown with that bookmark is the one. The row bookmarkAt
    // named last, the current row and the next are found at once; rows shown
    // in the order of whole-number keys (no sort) by halving; others by a
    // walk over the rows shown.
    void setBookmark(const QVariant& bookmark);

    // Filter text in ADO's grammar: comparisons (= <> < > <= >= LIKE, IN
    // (list)), AND, OR, NOT, parentheses, 'text', numbers, #dd/mm/yyyy#,
    // True/False, Null. Comparisons of text ignore case. The empty text
    // removes the filter. A malformed text throws InvalidArgument and the
    // former filter stays. Moves to the first visible row.
    QString Filter() const { return m_filterText; }
    void setFilter(const QString& filter);
    void setFilter(FilterGroup none);
    // "COL asc, COL2 desc"; empty restores the source's order. Unknown
    // columns throw InvalidArgument. Keeps the current row.
    QString Sort() const { return m_sortText; }
    void setSort(const QString& sort);

    // A second cursor over the same rows (see the file comment).
    std::shared_ptr<Recordset> Clone();

    // Editing.
    EditMode editMode() const;
    // Whether the table refused to store the current row's pending edit (or
    // new row), which is still pending; false once it is stored or given up.
    bool editRefused() const;
    // Appends a pending new row and stands on it.
    void AddNew();
    // Stores the pending edit or new row (no-op without one).
    void Update();
    void CancelUpdate();
    // Deletes the current row from its table and the recordset; the
    // position moves to the next row (EOF when it was the last). A row that
    // someone else deleted from its table since it was read leaves the
    // recordset all the same, and Error::RowDeleted says so; nothing is
    // deleted then.
    void Delete();
    void UpdateBatch(AffectEnum affect = adAffectAll);
    // Runs the source again, keeping filter and sort; stands on the first row.
    void Requery();
    // Requery with the rows of `ahead`, when they are this recordset's
    // source's on its connection as it is open now (RowsApart::isOf), a
    // whole table read since it was last written: the recordset is then the
    // one Requery would have made, without running the source on its
    // thread. Otherwise (other rows, a read that failed or has not ended, a
    // table written since, an edit pending, whose store would be missing
    // from them) it is Requery. The rows the recordset held before go with
    // `ahead`: a million rows take a moment to free, which the caller may
    // spend on another thread by letting go of the read there.
    void Requery(RowsApart& ahead);
    // Runs `writes`, statements of the caller's own through this
    // recordset's connection that write rows of its table, and takes in the
    // rows they wrote, each read again alone: a row changed takes its values
    // from the table, a row gone leaves, a new row joins at the end. When
    // the rows held matched the table before and nothing but the statements
    // wrote it meanwhile, they match it afterwards as they did, and a later
    // Resync reads nothing; rows someone else changed are read by the next
    // Resync or Requery as ever. A table whose key is not its row number, a
    // source that is not the whole table, or a write the table cannot tell
    // of row by row (a delete of every row) has every row read again, as
    // Resync does. Rows a conflict replaces (INSERT OR REPLACE) are told of
    // neither way: such statements do not belong in `writes`. Emits
    // RecordsetChanged as Resync does, and keeps the position, moving as
    // Resync does when the current row left. What `writes` throws is thrown
    // on, nothing taken in.
    void takeInWrites(const std::function<void()>& writes);
    // Re-reads the current row or all rows from the table; rows gone from
    // the table leave the recordset, and with RowsNotHeld::Joined the rows
    // it holds beyond them join after the others. Keeps the position on the
    // same row; when that row left, on the next row shown, else on the
    // last, and emits MoveComplete. Rows known to be as the table holds them
    // (rowsMatchTable) are not read again: reading would give them back as
    // they are. The rows keep their fields, each value read from the column
    // of its name: a column another workstation added, or the table made
    // again with its columns in another order, changes nothing but the
    // values. A source that no longer gives a field the rows hold (its
    // column dropped, renamed or of another kind) is described anew and its
    // rows read as Requery reads them, the position kept on the same row
    // while the source still gives it.
    void Resync(AffectEnum affect = adAffectAll, ResyncEnum values = adResyncAllValues,
                RowsNotHeld notHeld = RowsNotHeld::LeftOut);
    // Resync of the rows whose bookmarks are `keys` (whole-number keys of a
    // whole table) alone, read by their keys a few hundred to a statement:
    // a row changed takes its values from the table, a row gone leaves; keys
    // no row holds are passed over, and no row joins. The work follows the
    // keys, not the rows held. The rows do not become known to match the
    // table (the others are not read). Keeps the position and emits as
    // Resync does, and reads the rows' fields by name as it does; a source
    // that is not a whole table has every row read again, as Resync does.
    void resyncRows(std::vector<qint64> keys);
    // Every row of the source read again on another thread, over a
    // connection of its own, for resyncFrom to take in: prepared here, read
    // there (RowsApart::read), taken in here once it has ended. The read
    // gives the fields the rows hold, by name, as Resync reads them. Null
    // when the rows cannot be read apart now (rows not read yet, a
    // connection with a transaction open): Resync then reads them here.
    std::shared_ptr<RowsApart> readAgainApart();
    // Resync with the rows `read` (of readAgainApart, ended) gives: every
    // row held takes its values from them, a row they lack leaves, and rows
    // they hold beyond those held join after the others with
    // RowsNotHeld::Joined, else not, as Resync does; the rows match the
    // table as of the read when every row read is held. A read that failed,
    // was stopped, or is of other rows or fields has Resync read them here.
    void resyncFrom(RowsApart& read, RowsNotHeld notHeld = RowsNotHeld::LeftOut);
    // Takes in a statement of the caller's own, made through any connection
    // of the program to the file (on any thread), that has just set one
    // `field` of every row of this recordset's table to one value (an
    // UPDATE without condition; `rowsWritten` its count of rows), without
    // reading the rows: when they matched the table before it and nothing
    // else has written the table since, every row held takes the value the
    // table now holds, read from one row, and they still match it (true,
    // RecordsetChanged emitted as by Resync). Otherwise nothing is taken in
    // (false): the rows are for the caller to read again. Pending edits
    // are to be stored before the statement. Rows not yet read are read as
    // the table holds them after (true); a read apart under way is dropped.
    bool takeInFieldOfEveryRow(const QString& field, long rowsWritten);
    // Whether the rows are known to be what the table holds: a whole table
    // read, since when nothing but this recordset and its clones has written
    // to it (through another connection of the program, or another
    // program's). Rows not yet read count as known. Costs a look at the
    // file's header, never a read of the rows.
    bool rowsMatchTable() const;

    // Direct reads of the visible rows for models over the recordset,
    // without moving it: the value (with any pending edit) and the bookmark
    // of the row at a 0-based position. Throw InvalidArgument out of range.
    QVariant valueAt(long position, int field) const;
    QVariant bookmarkAt(long position) const;
    // The values of several fields of the row at a 0-based position, in any
    // order, each into the value of `values` at its place (a field of -1
    // leaves it as it is), read in one walk over the row: for a loop over
    // many rows and columns. Texts are not copied, and are valid only until
    // the recordset's rows next change. Throws InvalidArgument out of range.
    void valuesAt(long position, std::span<const int> fields, QVariant* values) const;
    // Of `keys`, those that no row of the recordset has as its bookmark (its
    // whole-number key, or for rows without a key the number of their own):
    // no row shown or hidden by the filter, a deleted row not counting, nor
    // a row being added. Sorted, each once. Rows held in ascending order of
    // their key (a table read whole by its integer key, with the rows added
    // since: the usual case) are searched by halving, so the work follows the
    // keys asked, not the rows held; rows in any other order are walked once
    // for the keys not found.
    std::vector<qint64> missingKeys(std::vector<qint64> keys) const;

    // Internal access for Field and FieldCollection.
    QVariant fieldValue(int index) const;
    QVariant originalFieldValue(int index) const;
    void setFieldValue(int index, const QVariant& value);
    void appendField(const FieldInfo& info);
    void defineNumeric(int index, int precision, int numericScale);
    int fieldIndex(const QString& name) const;

signals:
    void MoveComplete(jet::EventReason reason, jet::Recordset* recordset);
    void RecordsetChanged(jet::EventReason reason);
    void RecordChanged(jet::EventReason reason, long position);
    // A read apart ended without its rows (takeRowsApart found it failed):
    // they are still unread, and no longer being read.
    void readApartFailed();

private:
    Row* currentRow() const;
    Row* currentRowUnchecked() const;
    void requireOpen() const;
    void requireCurrent() const;
    void rebuildView(Row* keep);
    // The position among the rows shown of the first one whose bookmark is
    // `bookmark`, -1 when none (setBookmark's search).
    long positionOf(const QVariant& bookmark) const;
    // positionOf by halving, when the rows shown lie in the order of their
    // whole-number bookmarks and `bookmark` is a whole number; nullopt when
    // it cannot be told so.
    std::optional<long> positionByHalving(const QVariant& bookmark) const;
    // Adds the rows added to the store since the view was built; only
    // without filter and sort, when no row was deleted meanwhile.
    void extendView(Row* keep);
    // The rows of the store from `first` on that the view shows, in order.
    void appendRows(size_t first);
    // appendRows from the first row under a filter that keeps the rows of
    // some whole-number keys (FilterExpression::wholeNumbersOf): those rows,
    // found by their keys, when the store holds its rows in the order of
    // their keys; false, the view as it was, otherwise.
    bool appendRowsOfKeys();
    // Records what the view now covers and stands on `keep` again.
    void viewBuilt(Row* keep);
    void syncView() const;
    void moveTo(long index, EventReason reason);
    void emitMove(EventReason reason);
    void emitChanged(EventReason reason);
    void storePending();
    // The first steps of a resync: rows never read are read now, as the
    // table is; a pending edit is stored. Whether rows held are left to read
    // again from the table (false: nothing more to do).
    bool beginResync();
    // Writes the row's pending edit into the table (storePending's work).
    void storeRow(Row* row);
    // The table the rows are written to, as the file describes it now; a
    // table gone is refused with CommandError.
    std::shared_ptr<const TableInfo> tableWritten() const;
    // Checks that the recordset can be opened on the connection and takes
    // the source, the connection and the parameters (Open's first steps).
    void attach(const QString& source, const Connection& connection,
                const QVariantList& parameters);
    void loadFromSource();
    // The rows just read, shown under the filter, standing on the first one
    // (Open's last steps).
    void showRowsRead();
    // The same for the rows of a Requery, the sort read again too; standing
    // on the row whose key is `keep`, when one is given and shown.
    void showRowsRequeried(const QVariant& keep = QVariant());
    // Requery for a re-read that cannot take the rows held further (a field
    // gone from the source): standing on the row `current` was, while the
    // source still gives it, else on the first.
    void requeryKeeping(const Row* current);
    // The first use of an OpenOnFirstUse recordset reads its rows.
    void readRowsOnUse() const;
    // Cancels and forgets a read apart under way.
    void dropRowsApart();
    // readRowsApart's read while another program holds the file, prepared
    // without reading it; null while the connection has a transaction open.
    std::shared_ptr<RowsApart> rowsApartOfHeldFile() const;
    // What a re-read did to the rows held: rows left, rows joined.
    struct Reread {
        bool dropped = false;
        bool added = false;
    };
    // Resync's reading: the rows of the source by key (only `only` when
    // given), or the one row of the table with the key of `row`, the fields
    // held read by name. Nullopt, nothing read, when the source no longer
    // gives every field held, or was defined anew as it began to be read.
    std::optional<Reread> rereadRows(Row* only, RowsNotHeld notHeld);
    std::optional<Reread> rereadRow(Row& row);
    // Whether the source, as it is described now, gives every field held.
    bool givesHeldFields() const;
    // Adds rows read from the source after the rows held; whether any.
    bool joinRows(std::vector<RowValues> rows);
    // For each of `keys` (sorted, each once), the row not deleted that has
    // it as its bookmark, or null (see missingKeys).
    std::vector<Row*> rowsHolding(const std::vector<qint64>& keys) const;
    // takeInWrites' reading of the rows written, by their row numbers;
    // false when their table no longer has the recordset's fields. `moved`
    // tells whether the current row left.
    bool takeInRows(std::vector<qint64> rowids, bool* moved);
    // The view once rows were marked deleted, standing on `current`, or when
    // that row left on the next row shown, else on the last; whether the
    // position moved to another row.
    bool showRowsDropped(Row* current);
    // The same after a re-read, which may also have added rows to the store.
    bool showRowsReread(Row* current, const Reread& reread);
    // Delete's end: `row`, the current one, leaves the rows and the view.
    void dropCurrentRow(Row& row);
    // The events of a re-read: RecordsetChanged, and MoveComplete when the
    // current row left, as Resync emits them.
    void resynced(bool moved);

    std::shared_ptr<ConnectionCore> m_core;
    std::shared_ptr<RowStore> m_store;
    std::vector<FieldInfo> m_definedFields; // Append before a disconnected Open
    FieldCollection m_fields;
    QString m_source;
    QVariantList m_parameters;
    QString m_filterText;
    QString m_sortText;
    std::shared_ptr<FilterExpression> m_filter;
    std::vector<std::pair<int, bool>> m_sortKeys; // field, descending (SortOrder::Keys)
    mutable std::vector<Row*> m_view;
    mutable quint64 m_viewVersion = 0;
    mutable size_t m_viewRows = 0;   // the store's rows the view was made of
    mutable quint64 m_viewDrops = 0; // the store's drops then
    mutable long m_pos = -1;         // index into m_view; -1 BOF, m_view.size() EOF
    // The position whose bookmark bookmarkAt gave last: a grid asks for that
    // row back by its bookmark as it paints or prints it.
    mutable long m_namedPosition = -1;
    Row* m_pending = nullptr; // the row being added (not yet in the table)
    std::unique_ptr<Row> m_pendingOwner;
    long m_posBeforeAdd = -1;
    bool m_open = false;
    bool m_rowsUnread = false;          // opened by OpenOnFirstUse, source not yet run
    std::shared_ptr<RowsApart> m_apart; // the rows being read on another thread
    std::function<void()> m_awaitApart; // waits for that read's end
    bool m_isClone = false;
    int m_eventDepth = 0;
};

} // namespace jet
