// One column of a DataGrid: what it shows (a field of the bound recordset,
// or nothing for an unbound column whose values the grid's owner supplies),
// how (caption, width, number format, alignment, value items, check boxes,
// a cell button, a drop-down list, a cell-style callback) and its filter
// text. Changes take effect in the grid at once.
#pragma once

#include "platform/grid/numberformat.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataGrid;
class DropDownGrid;

class DataGridColumn {
public:
    // How value items are presented.
    enum Presentation { Normal = 0, CheckBox = 4 };

    struct ValueItem {
        QVariant value;
        QString displayValue;
    };

    int index() const { return m_index; }

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The field shown; empty for an unbound column.
    QString dataField() const { return m_dataField; }
    QString numberFormat() const { return m_format.name(); }
    void setNumberFormat(const QString& format);
    // The number format, read once for the column's many values.
    const NumberFormat::Format& format() const { return m_format; }
    // Whether the grid's FormatText event gives the column's texts.
    bool formatsByEvent() const { return m_formatsByEvent; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // Width in pixels. A negative width is refused (false).
    int width() const;
    bool setWidth(int width);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // A locked column cannot be edited.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    // Value items: coded values shown as texts, or a check box.
    QList<ValueItem> valueItems() const { return m_valueItems; }
    void setValueItems(const QList<ValueItem>& items);
    // The text of the first value item whose value reads as `value` does,
    // null when none does (or the value is null).
    const QString* valueItemText(const QVariant& value) const;
    Presentation presentation() const { return m_presentation; }
    void setPresentation(Presentation presentation);
    bool isCheckBox() const { return m_presentation == CheckBox; }

    // A button in each cell; pressing it raises the grid's buttonClick.
    bool hasButton() const { return m_button; }
    void setButton(bool button);
    // The grid asks its owner for the style of this column's cells.
    bool fetchesStyle() const { return m_fetchStyle; }
    void setFetchStyle(bool fetch);
    // Colour of the divider on the column's right edge (invalid: the
    // grid's line colour).
    QColor dividerColor() const { return m_dividerColor; }
    void setDividerColor(const QColor& color);
    // A list of rows of another recordset to choose the cell's value from.
    DropDownGrid* dropDown() const { return m_dropDown; }
    void setDropDown(DropDownGrid* dropDown);

    // The filter bar's text for this column.
    QString filterText() const;
    void setFilterText(const QString& text);
    // Excludes the column from text filters built by the window.
    bool isFilterTextExcluded() const { return m_filterTextExcluded; }
    void setFilterTextExcluded(bool excluded) { m_filterTextExcluded = excluded; }

    // The current row's cell: its value, its shown text, and writing it
    // (into the field of the bound recordset's current row; for an unbound
    // column only into the cell until the row changes). setValue returns
    // false when there is no current row or the field refuses the value.
    QVariant value() const;
    QString text() const;
    bool setValue(const QVariant& value);
    // The text shown for the row with the bookmark.
    QString cellText(const QVariant& bookmark) const;

private:
    friend class DataGrid;
    DataGridColumn(DataGrid* grid, int index, const QString& caption, const QString& dataField);

    DataGrid* m_grid;
    int m_index;
    QString m_caption;
    QString m_dataField;
    NumberFormat::Format m_format;
    bool m_formatsByEvent = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_visible = true;
    bool m_locked = false;
    QList<ValueItem> m_valueItems;
    QStringList m_valueItemKeys; // each item's value as a text
    Presentation m_presentation = Normal;
    bool m_button = false;
    bool m_fetchStyle = false;
    QColor m_dividerColor;
    DropDownGrid* m_dropDown = nullptr;
    bool m_filterTextExcluded = false;
};
