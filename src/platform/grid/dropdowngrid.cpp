// The drop-down's rows come through a model of their own over the recordset.
#include "platform/grid/dropdowngrid.h"

#include "platform/grid/recordsetmodel.h"

DropDownGrid::DropDownGrid(QObject* parent) : QObject(parent), m_model(new RecordsetModel(this)) {}

void DropDownGrid::setDataSource(jet::Recordset* recordset) {
    m_model->setRecordset(recordset);
}

jet::Recordset* DropDownGrid::dataSource() const {
    return m_model->recordset();
}

void DropDownGrid::setColumns(const QStringList& fields, const QStringList& captions) {
    m_fields = fields;
    m_captions = fields;
    for (int i = 0; i < captions.size() && i < m_captions.size(); ++i)
        m_captions[i] = captions[i];
    m_model->setColumns(fields);
}
