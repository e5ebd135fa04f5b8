// A drop-down list of a grid column: the rows of another recordset shown as
// a small grid, from which the user picks the value of the cell (the list
// field of the picked row).
#pragma once

#include <QObject>
#include <QStringList>

class RecordsetModel;

namespace jet {
class Recordset;
}

class DropDownGrid : public QObject {
    Q_OBJECT

public:
    explicit DropDownGrid(QObject* parent = nullptr);

    // The rows offered; the recordset must outlive the binding.
    void setDataSource(jet::Recordset* recordset);
    jet::Recordset* dataSource() const;
    // The fields shown, in order, with their captions (the field name when
    // no caption is given).
    void setColumns(const QStringList& fields, const QStringList& captions = {});
    QStringList captions() const { return m_captions; }
    // The field whose value goes into the cell.
    void setListField(const QString& field) { m_listField = field; }
    QString listField() const { return m_listField; }
    // The column of the list field among the shown ones (-1: not shown).
    int listColumn() const { return int(m_fields.indexOf(m_listField)); }

    RecordsetModel* model() const { return m_model; }

private:
    RecordsetModel* m_model;
    QStringList m_fields;
    QStringList m_captions;
    QString m_listField;
};
