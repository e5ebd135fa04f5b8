#include "mainwindow/rowsattheend.h"

#include "platform/jet/recordset.h"

#include <vector>

namespace RowsAtTheEnd {
namespace {

// Never destroyed: the process's own end would free the rows one by one.
std::vector<std::shared_ptr<jet::Recordset>>& kept() {
    static auto* rows = new std::vector<std::shared_ptr<jet::Recordset>>;
    return *rows;
}

} // namespace

void keep(std::shared_ptr<jet::Recordset> rows) {
    if (rows)
        kept().push_back(std::move(rows));
}

void release() {
    kept().clear();
}

} // namespace RowsAtTheEnd
