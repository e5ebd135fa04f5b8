// HeldColumns: the held fields found among a source's columns by name.
#include "platform/jet/heldcolumns.h"

#include "platform/jet/sqlitestatement.h"

#include <QStringList>

namespace jet {

namespace {

// The same column of the same table, read as the same kind. Names compare
// without case, as the database compares them: a table made again with its
// names in other letters still has them.
bool sameColumn(const FieldInfo& given, const FieldInfo& held) {
    return given.kind == held.kind && given.name.compare(held.name, Qt::CaseInsensitive) == 0 &&
           given.baseColumn.compare(held.baseColumn, Qt::CaseInsensitive) == 0 &&
           given.baseTable.compare(held.baseTable, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<HeldColumns> HeldColumns::find(const std::vector<FieldInfo>& given,
                                             const std::vector<FieldInfo>& held) {
    bool inOrder = given.size() == held.size();
    for (size_t c = 0; inOrder && c < held.size(); ++c)
        inOrder = sameColumn(given[c], held[c]);
    if (inOrder)
        return HeldColumns();
    HeldColumns found;
    found.m_columns.reserve(held.size());
    std::vector<bool> taken(given.size(), false);
    for (const FieldInfo& field : held) {
        size_t c = 0;
        while (c < given.size() && (taken[c] || !sameColumn(given[c], field)))
            ++c;
        if (c == given.size())
            return std::nullopt;
        taken[c] = true;
        found.m_columns.push_back(int(c));
    }
    return found;
}

QString columnList(const std::vector<FieldInfo>& fields) {
    QStringList columns;
    columns.reserve(qsizetype(fields.size()));
    for (const FieldInfo& f : fields)
        columns << quotedName(f.baseColumn);
    return columns.join(QStringLiteral(", "));
}

} // namespace jet
