// HeldColumns: where the fields a recordset holds are found among the
// columns its source gives when it runs again. Another workstation may have
// changed the table meanwhile: a column added (a newer copy of the program
// upgrading the shared file), the table made again with its columns in
// another order. Rows read again keep the fields they had, each value taken
// from the column of the same name, so that a column added elsewhere never
// stops a re-read; a field whose column is gone, renamed or of another kind
// is no longer given, and the recordset then describes its source anew, as a
// Requery does. Internal to the database layer.
#pragma once

#include "platform/jet/fieldinfo.h"

#include <QString>

#include <optional>
#include <vector>

namespace jet {

class HeldColumns {
public:
    // For each of `held`, the column of `given` with its name, its table's
    // column and its kind (a join that names a column twice gives each once,
    // in order); nullopt when one of `held` is not among them. `given` being
    // `held` itself, the usual case, is known in one comparison a field.
    static std::optional<HeldColumns> find(const std::vector<FieldInfo>& given,
                                           const std::vector<FieldInfo>& held);
    // The columns of a source that gives the held fields in their order.
    static HeldColumns inOrder() { return {}; }

    // Whether field c is column c of the source, for every field.
    bool isInOrder() const { return m_columns.empty(); }
    // The source's column of held field `field`.
    int columnOf(int field) const { return m_columns.empty() ? field : m_columns[size_t(field)]; }

private:
    std::vector<int> m_columns; // empty: in order
};

// The select list that reads the columns of their table behind `fields`, by
// name and in their order ("[A], [B]"): every field of a whole table's rows.
QString columnList(const std::vector<FieldInfo>& fields);

} // namespace jet
