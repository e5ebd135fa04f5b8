// Paints and edits the cells of a DataGrid: row colours and the marked row,
// the owner's cell styles, dividers, check boxes, cell buttons; line
// editors and drop-down lists for editing.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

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
    // The text of an open editor of the cell holding `value` when it is an
    // edit to store: the planner changed the text, or picked an entry of
    // the drop-down list (a pick counts once, even when it is the cell's
    // value already). Nothing when there is nothing to store.
    static std::optional<QString> takeEdit(QWidget* editor, const QVariant& value);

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
