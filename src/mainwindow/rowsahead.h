// The rows of the tables that the main window's recordsets read whole, read
// ahead of their opening on another thread than the window's, each over a
// connection of its own (jet::RowsApart): the window answers meanwhile, and
// the next fMain::InizialieRecordset takes the rows instead of reading its
// tables itself. They are prepared on the window's thread, on the
// connections as they are open then (fMain::prepareRowsAhead), and read on
// any thread; the copies of one RowsAhead share its reads.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace jet {
class RowsApart;
}

class RowsAhead {
public:
    using Reads = std::vector<std::shared_ptr<jet::RowsApart>>;

    RowsAhead() = default;
    explicit RowsAhead(Reads reads) : m_reads(std::move(reads)) {}

    // Reads every table, one after the other in the order given, on the
    // calling thread. A read that fails keeps its failure for the opening,
    // which then reads that table itself.
    void read() const;
    // Asks the reads still to run, and the one under way, to stop: they end
    // soon, without rows (from any thread).
    void cancel() const;
    // The share of the rows of the tables counted so far that have been
    // read, from any thread; nullopt before any table is counted. A table is
    // counted as its read begins.
    std::optional<double> shareRead() const;

    const Reads& reads() const { return m_reads; }

private:
    Reads m_reads;
};
