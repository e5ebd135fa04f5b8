// DataGrid: the bound data grid of the main window and its panels.
//
// It shows the rows of a jet::Recordset through its columns and follows the
// recordset's current row both ways: a move of the recordset selects the
// row in the grid, a click on a row moves the recordset there. Edits go into
// the current row's fields as pending edits; the recordset stores them when
// it leaves the row (or when the owner calls Update), and a store that
// fails raises the error event with the recordset's error number.
//
// The owner hears of everything through the signals, named after the grid
// events the window's handlers answer (afterColEdit → `gridX_AfterColEdit`
// and so on). Column indexes count from 0 and include hidden columns.
#pragma once

#include "platform/grid/cellstyle.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/gridprintinfo.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class FilterHeader;
class LocaleNumber;
class QLabel;
class QTableView;
class RecordsetModel;

namespace jet {
class Recordset;
class Error;
} // namespace jet

class DataGrid : public QWidget {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Binding. The grid does not own the recordset, which must outlive the
    // binding (bind null first).
    void setDataSource(jet::Recordset* recordset);
    jet::Recordset* dataSource() const;
    // Reads all rows again (after the owner changed the table behind).
    void refresh();
    // Shows a column anew after the owner changed what it shows (the values
    // an unbound column fetches): a value typed or clicked into it and kept
    // on the current row goes, and its cells are asked again as they are
    // painted, the rows on screen and no others.
    void refreshColumn(int column);
    // Binds the same recordset anew, as after a requery.
    void rebind();

    // How the grid on view, or a cell's drop-down list opened, gets the rows
    // of a recordset opened to be read on first use: by default it reads
    // them at once, under the wait pointer. An owner that has them read
    // apart from the window's thread installs a reader, which returns true
    // when it has started such a read (jet::Recordset::readRowsApart) and
    // false to leave the rows to the grid's own read. While they are being
    // read the grid says so over its empty cells, and the list under its
    // cell (DropDownEditor), until they are handed over or their read fails
    // (rowsNotRead says why).
    using RowsReader = std::function<bool(jet::Recordset&)>;
    void setRowsReader(RowsReader reader);
    // How the grid stores the row the planner leaves with edits in it (a
    // click or a key on another row): by default at once, a refusal going
    // to the error event. An owner whose file another workstation may hold
    // installs a store that runs `store` without waiting for that file on
    // the window's thread, and returns false when the file refused it and
    // the owner has told the planner so: the grid then stays on the row,
    // its edits kept, and says nothing more. What the owner's store throws
    // goes to the error event as ever.
    using RowStore = std::function<bool(const std::function<void()>& store)>;
    void setRowStore(RowStore store);
    // Tells the planner, once the grid is at rest, that the rows of its
    // recordset could not be read and why; the grid stays empty, and shows
    // them at their next use.
    void rowsNotRead(const QString& description);
    // Has the unread rows of `recordset` (its own, or a cell's drop-down
    // list's) read as the grid's showing reads them: by the reader, saying
    // so meanwhile, or at once. Nothing when they are read or being read.
    // For a reader whose read ended without them for a reason that has
    // passed since.
    void readRowsAgain(jet::Recordset& recordset);
    // Whether the grid says that its rows are being read.
    bool saysRowsAreBeingRead() const;
    // Keeps the column layout while the recordset's rows change; our
    // columns never follow the recordset's fields, so this is always so
    // and the call is kept for the owners that make it.
    void holdFields() {}

    // Columns.
    DataGridColumn* addColumn(const QString& caption, const QString& dataField = {});
    int columnCount() const { return int(m_columns.size()); }
    // Null for an index outside the columns.
    DataGridColumn* column(int index) const;
    void clearColumns();

    // Captions above the columns: the grid's and its split's.
    QString caption() const;
    void setCaption(const QString& caption);
    QString splitCaption() const;
    void setSplitCaption(const QString& caption);
    // What the planner calls the grid in a message: its split's caption, or
    // its own when it has none.
    QString name() const;
    bool recordSelectors() const;
    void setRecordSelectors(bool shown);
    bool filterBar() const;
    void setFilterBar(bool shown);
    bool allowUpdate() const { return m_allowUpdate; }
    void setAllowUpdate(bool allow) { m_allowUpdate = allow; }
    int rowHeight() const;
    void setRowHeight(int height);

    // Colours: even and odd rows, the lines between cells, the marked
    // (current) row, and the surfaces around the cells.
    void setRowColors(const QColor& even, const QColor& odd);
    QColor evenRowColor() const { return m_evenRow; }
    QColor oddRowColor() const { return m_oddRow; }
    void setLineColor(const QColor& color);
    QColor lineColor() const { return m_lineColor; }
    void setMarqueeColor(const QColor& color);
    QColor marqueeColor() const { return m_marquee; }
    void setSurfaceColor(const QColor& color);

    // Position: the current row among the grid's rows (-1: none), the
    // current column, and the current row's bookmark.
    int row() const;
    int col() const { return m_col; }
    void setCol(int column);
    QVariant bookmark() const;
    // Stores the text of the cell editor still open, as leaving the cell
    // would, and closes the editor: for the owner's saving before a command.
    // False when the value was refused (the grid has said why).
    bool commitOpenEditor();
    // Puts the current cell back into editing; after a filter change, the
    // current column's filter cell.
    void setEditActive(bool active);
    int visibleRows() const;
    int rowCountShown() const;

    // The recordset, standing on the row the grid shows as its current one:
    // the row that a command on "the current row" acts on (a delete, a
    // cell's button, an edit). Null when the grid shows none (its rows not
    // read yet, being read, or none there), so that such a command acts on
    // nothing and reads nothing. Never reads rows.
    jet::Recordset* recordsetOnShownRow() const;
    // Deletes the current row from the recordset (and its table); nothing
    // when the grid shows none (recordsetOnShownRow). A refusal goes to the
    // Error event, as a refused edit does, unless `callersOwn` (asked inside
    // the catch) claims it: that one is thrown to the caller, which tells it
    // in its own words.
    void deleteRow(const std::function<bool(const jet::Error&)>& callersOwn = {});

    // Geometry in the grid's own pixels, for pop-ups placed over a cell:
    // the left edge of a column, the top edge of a row.
    int columnLeft(int column) const;
    int rowTop(int row) const;

    // The text a cell shows (number format, value items, FormatText).
    QString cellText(int row, int column) const;
    QVariant cellValue(int row, int column) const;
    // The values of several cells of a row (cellValue of each), each into
    // the value of `values` at its place, the row read once: for the many
    // rows of an export. Texts are valid only until the rows next change.
    // False, the values left as they are, for a row the grid does not have.
    bool rowValues(int row, std::span<const int> columns, QVariant* values) const;
    // The text a column shows for `value`, a value of its cell, appended to
    // `utf8` in UTF-8, its numbers written by `numbers`
    // (LocaleNumber::current()): for the many cells of an export. The value
    // is left as the column's FormatText or value items make it.
    void appendCellText(int column, QVariant* value, const LocaleNumber& numbers,
                        QByteArray* utf8) const;
    int rowOfBookmark(const QVariant& bookmark) const;

    // Writes the shown rows and columns as one HTML table into the file,
    // replacing it (append false) or adding to it. False with *error when
    // the file cannot be written; a replaced file is never left half
    // written.
    bool exportToFile(const QString& path, bool append, QString* error = nullptr) const;

    // Printing (see GridPrint): the print settings, and the row-style
    // callback of the grid's split, which only printing raises.
    GridPrintInfo& printInfo() { return m_printInfo; }
    bool fetchesRowStyle() const { return m_fetchRowStyle; }
    void setFetchRowStyle(bool fetch) { m_fetchRowStyle = fetch; }
    // Lays the grid out by its print settings and shows the modal preview.
    void printPreview();

    // Runs `show` (a message of a data check) at once, or, while the view is
    // storing the text of a cell editor, as soon as that store has returned:
    // a message box opened inside the store would run the window's events
    // while the view is half way through it and its editor may go.
    void afterCommit(std::function<void()> show);

    // The error to report for `error`, raised by a move or a save of the
    // owner's: when the table refused to store the current row (which
    // stays as typed, for correction, until Esc in the grid takes it back
    // to what the table holds), described in the planner's words where it
    // names a value of the row (RefusalText); any other error as it was.
    jet::Error describeRefusal(const jet::Error& error);

    // Refuses the value being stored as the database refuses one that does
    // not fit: the error event with the missing-or-unfitting number, whose
    // answer (the owner's message, or the grid's own with `reason`) shows
    // once the store has returned. For an owner's check in beforeColUpdate,
    // which also cancels the edit.
    void refuseValue(const QString& reason);

    // The bar of buttons under the grid, which the keys reach from the grid
    // as Qt leaves a table: Ctrl+Tab (or Ctrl+Shift+Tab) in the cells moves
    // the focus to the bar's first button that can be pressed, once an
    // open cell editor has stored its text; the same keys on the bar go
    // back into the cells, or on to the next grid over a bar that several
    // grids share (GridBarKeys).
    void setBar(QWidget* bar);

    QTableView* view() const { return m_view; }
    FilterHeader* filterHeader() const { return m_header; }
    RecordsetModel* model() const { return m_model; }

signals:
    void afterColEdit(int column);
    void beforeColEdit(int column, bool* cancel);
    // The edited value before it is stored; the handler may change it or
    // cancel the edit. A text typed into a number column that is still a
    // text afterwards is read as TypedNumber reads it, and refused when it
    // is no number.
    void beforeColUpdate(int column, QVariant* value, bool* cancel);
    void buttonClick(int column);
    // A recordset error while storing a row. response starts at 1 (the grid
    // shows its own message); a handler that answered sets it to 0.
    void error(long dataError, int* response);
    void fetchCellStyle(int column, const QVariant& bookmark, CellStyle* style);
    void fetchRowStyle(const QVariant& bookmark, CellStyle* style);
    void filterChange();
    void formatText(int column, QVariant* value);
    void mouseMove();
    void rowColChange(int lastRow, int lastColumn);
    void unboundColumnFetch(const QVariant& bookmark, int column, QVariant* value);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A recordset opened to be read on first use is read when its grid is
    // shown (or bound while on view), by the grid's reader when it has one.
    void showEvent(QShowEvent* event) override;

private:
    friend class DataGridColumn;
    friend class DataGridDelegate;

    void applyColumn(const DataGridColumn* column);
    void rebuildColumns();
    void onCurrentRowChanged(int row);
    void onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    bool moveRecordsetTo(int row);
    // Esc on a row held after a refusal: the pending edit goes; false when
    // the current row holds none.
    bool takeBackRefusedRow();
    // The leftmost column on screen; the grid's column when none is shown.
    int firstShownColumn() const;
    // Reads the rows of a recordset opened to be read on first use, under
    // the wait pointer; a failure is told once the grid is back at rest.
    // While they are being read apart, it waits for them.
    void readDeferredRows(jet::Recordset* recordset);
    // The unread rows of a recordset the grid shows, its own or a cell's
    // drop-down list's: handed to the reader, or read. Rows being read
    // apart already are left to that read.
    void showDeferredRows(jet::Recordset* recordset);
    // Shows or hides the words that the rows are being read.
    void updateReadingNotice();
    void raiseDataError(const jet::Error& error);
    void reportDataError(long number, const QString& description);
    // The grid's colours, set on its headers, filter cells and captions as a
    // style sheet: once for any number of colours set before the next turn
    // of the message loop, or before the grid is first polished if that
    // comes first (setPaletteDue).
    void applyPalette();
    void setPaletteDue();
    // Writes an edited value of the current row's cell (see the signals).
    bool commitCell(int column, const QVariant& value);
    // commitCell for the text of a cell editor that the view is storing.
    void commitEditorText(int column, const QString& text);
    QVariant currentCellValue(int column) const;
    // Keeps the value typed into an unbound column of the current row; the
    // model's fetch shows it until the grid moves to another row or its rows
    // are read again.
    void keepUnboundEdit(int column, const QVariant& value);
    QString formatValue(int column, QVariant value) const;
    // How a column shows `value`: by the format returned, or, when null, as
    // the text `value` now holds (FormatText's, or a value item's).
    const NumberFormat::Format* formatOf(const DataGridColumn& column, QVariant* value) const;
    CellStyle styleOf(int row, int column) const;

    RecordsetModel* m_model;
    QTableView* m_view;
    FilterHeader* m_header;
    QLabel* m_captionLabel;
    QLabel* m_splitCaptionLabel;
    QLabel* m_readingNotice;
    RowsReader m_rowsReader;
    RowStore m_rowStore;
    std::vector<std::unique_ptr<DataGridColumn>> m_columns;
    int m_col = 0;
    int m_lastRow = -1;
    bool m_allowUpdate = true;
    bool m_fetchRowStyle = false;
    GridPrintInfo m_printInfo;
    bool m_following = false;
    bool m_resetting = false;
    bool m_filterActive = false;
    bool m_storingEditor = false;
    QVariant m_unboundEditBookmark;
    QHash<int, QVariant> m_unboundEdits;
    QColor m_evenRow = Qt::white;
    QColor m_oddRow = QColor(250, 250, 250);
    QColor m_lineColor = QColor(220, 220, 220);
    QColor m_marquee = QColor(210, 255, 170);
    QColor m_surface = QColor(245, 245, 245);
    bool m_paletteDue = false;
};
