// The window's rows read ahead of the opening of its recordsets.
#include "mainwindow/rowsahead.h"

#include "platform/jet/rowsapart.h"
#include "services/filesteps.h"

#include <algorithm>

void RowsAhead::read() const {
    FileSteps::checkpoint("read window rows");
    for (const std::shared_ptr<jet::RowsApart>& apart : m_reads)
        apart->read();
}

void RowsAhead::cancel() const {
    for (const std::shared_ptr<jet::RowsApart>& apart : m_reads)
        apart->cancel();
}

std::optional<double> RowsAhead::shareRead() const {
    double done = 0;
    double whole = 0;
    for (const std::shared_ptr<jet::RowsApart>& apart : m_reads)
        if (const long toRead = apart->rowsToRead(); toRead >= 0) {
            done += double(std::min(apart->rowsRead(), toRead));
            whole += double(toRead);
        }
    if (whole <= 0)
        return std::nullopt;
    return done / whole;
}
