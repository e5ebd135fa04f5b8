// SortOrder: a recordset's Sort text ("COL asc, COL2 desc") read against its
// fields, and the in-memory ordering of its visible rows by it: nulls
// first, numbers and dates by value, text as the file's text collation
// orders it (an ORDER BY gives the same order), equal keys in their former
// order. Internal to the database layer.
#pragma once

#include "platform/jet/rowstore.h"

#include <utility>
#include <vector>

namespace jet {

class SortOrder {
public:
    // (field position, descending) per term.
    using Keys = std::vector<std::pair<int, bool>>;

    // Throws Error::InvalidArgument for a malformed term or an unknown
    // field. The empty text gives no keys.
    static Keys parse(const QString& sort, const RowStore& store);
    // Orders view by keys (stable).
    static void apply(std::vector<Row*>& view, const Keys& keys);
};

} // namespace jet
