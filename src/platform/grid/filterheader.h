// The column header of a data grid with its filter bar: one text editor per
// column under the captions. Typing in an editor changes that column's
// filter text and reports it; the editors live in the header, so they keep
// their text and the focus while the rows under them change.
#pragma once

#include <QHeaderView>
#include <QList>

class QLineEdit;

class FilterHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit FilterHeader(QWidget* parent = nullptr);

    bool isFilterBarVisible() const { return m_filterBar; }
    void setFilterBarVisible(bool visible);

    // One editor per column; called when the columns change.
    void setEditorCount(int count);
    int editorCount() const { return int(m_editors.size()); }
    QLineEdit* editor(int column) const { return m_editors.value(column); }

    // The text of a column's editor; setting it reports nothing.
    QString filterText(int column) const;
    void setFilterText(int column, const QString& text);

    QSize sizeHint() const override;
    // Puts the editors under their sections again (after a scroll).
    void placeEditors();

signals:
    // The user changed the filter text of the column.
    void filterEdited(int column);
    // An editor took the focus.
    void filterFocused(int column);

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int editorHeight() const;

    bool m_filterBar = false;
    QList<QLineEdit*> m_editors;
};
