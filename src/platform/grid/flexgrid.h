// FlexGrid: the unbound grid of the dialogs that need one (the import's
// mapping grid). Rows count from 0 with the fixed header row as row 0, as
// its owners address them: textMatrix(0, c) is the caption of column c,
// rows 1 to rows() - 1 are the data rows.
//
// A boolean column shows check boxes whose text is "-1" when ticked and "0"
// when not; a column with a combo list ("a|b|c") is edited by choosing one
// of its entries, and tells each time its list closes; cells can carry
// their own colours and font size.
#pragma once

#include <QTableWidget>

class FlexGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Rows including the header row (at least 1); columns.
    int rows() const { return rowCount() + 1; }
    void setRows(int rows);
    int cols() const { return columnCount(); }
    void setCols(int cols);

    // The text of a cell; row 0 is the header. Out of range: empty text
    // (reading) or nothing done (writing).
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Width of a column in pixels.
    int colWidth(int col) const { return columnWidth(col); }
    void setColWidth(int col, int width) { setColumnWidth(col, width); }

    // Check-box columns.
    bool isColBoolean(int col) const;
    void setColBoolean(int col, bool boolean);
    // The entries of a column's drop-down list joined by "|" (empty: none).
    QString colComboList(int col) const;
    void setColComboList(int col, const QString& list);
    // The same entries as a list, for entries that may hold "|" themselves.
    QStringList colComboItems(int col) const { return m_comboLists.value(col); }
    void setColComboItems(int col, const QStringList& items);

    void setCellBackColor(int row, int col, const QColor& color);
    QColor cellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    void setCellFontSize(int row, int col, qreal points);
    void setHeaderPicture(int col, const QIcon& icon);

signals:
    // Before a cell is edited (or ticked); a handler may cancel.
    void beforeEdit(int row, int col, bool* cancel);
    // A cell's drop-down list closed, whether an entry was chosen or not;
    // a chosen entry is written into the cell right after.
    void comboCloseUp(int row, int col);
    // A cell's text changed through the user.
    void afterEdit(int row, int col);

private:
    QTableWidgetItem* cell(int row, int col) const;
    QTableWidgetItem* ensureCell(int row, int col);
    friend class FlexGridDelegate;

    QHash<int, bool> m_boolean;
    QHash<int, QStringList> m_comboLists;
    bool m_setting = false;
};
