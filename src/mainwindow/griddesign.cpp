#include "mainwindow/griddesign.h"

#include "platform/grid/datagrid.h"

namespace GridDesign {

void setColumns(DataGrid* grid, std::initializer_list<ColumnDesign> columns) {
    grid->clearColumns();
    for (const ColumnDesign& design : columns) {
        DataGridColumn* column =
            grid->addColumn(QString::fromUtf8(design.caption), QString::fromUtf8(design.field));
        column->setNumberFormat(QString::fromUtf8(design.format));
        if (design.width > 0)
            column->setWidth(design.width);
        column->setVisible(!design.hidden);
    }
}

} // namespace GridDesign
