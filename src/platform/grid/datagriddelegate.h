// Paints and edits the cells of a DataGrid: row colours and the marked row,
// the owner's cell styles, dividers, check boxes, cell buttons; line
// editors and drop-down lists for editing.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class DataGrid;

class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DataGridDelegate(DataGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The area of a cell that holds its button.
    static QRect buttonRect(const QRect& cell);
    // The text an editor holds, and the text an editor opens with for a
    // value: they differ when the planner changed the cell.
    static QString editorText(const QWidget* editor);
    static QString editText(const QVariant& value);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    DataGrid* m_grid;
    // The editor whose text is being stored, and whether the view closed it
    // meanwhile: the view still uses it once the store returns.
    mutable QPointer<QWidget> m_storing;
    mutable bool m_closedWhileStoring = false;
};
