// The editor of a cell with a drop-down list (DropDownGrid): an editable
// combo box whose list shows the rows of another recordset as a small grid,
// wide enough for every column. A text typed is the cell's value, in the list
// or not.
//
// A list whose rows are still being read apart from the window's thread
// (jet::Recordset::readRowsApart) opens at once all the same: the planner
// may type the value meanwhile. Under the cell it says that the rows are
// being read; once they are handed over it shows them, opens itself if the
// planner asked for it meanwhile, and keeps the text of the cell as it was
// (a list read anew would otherwise take its first row's). It says so no
// more when the read fails: the grid that started it tells why.
#pragma once

#include <QComboBox>
#include <QPointer>

class DropDownGrid;
class QLabel;
class QTableView;
class RecordsetModel;

class DropDownEditor : public QComboBox {
    Q_OBJECT

public:
    // The editor of a cell of the grid whose cells `parent` shows.
    DropDownEditor(const DropDownGrid& dropDown, QWidget* parent);
    ~DropDownEditor() override;

    // Whether it says that the rows of its list are being read.
    bool saysRowsAreBeingRead() const;
    // Opens the list; while its rows are being read, as soon as they come.
    void showPopup() override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool rowsBeingRead() const;
    // The rows came (or the list's rows were read again).
    void rowsShown();
    void updateNotice();
    void placeNotice();
    // Wide enough to show every column whole; where the screen is
    // narrower, the list scrolls sideways to the rest.
    void fitListToColumns();

    RecordsetModel* m_rows;
    QTableView* m_list;
    // Beside the editor, not inside it: the editor is one row high.
    QPointer<QLabel> m_notice;
    // The cell's text while the list's rows are read anew.
    QString m_keptText;
    bool m_listAsked = false;
};
