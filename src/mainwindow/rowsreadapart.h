// The rows of a large table read apart from the window's thread when a panel
// first shows them, or a cell's drop-down list first lists them: an address
// book of a million customers is read on a thread of its own
// (OffWindowThread::Started) over a connection of its own (jet::RowsApart),
// while the window repaints and answers and the planner goes on with other
// panels and the ribbon. The grid (or the list) says that its rows are being
// read and the status bar's progress pane shows how far the reads have
// come; once read, the rows are handed over to the recordset on the window's
// thread, whole, and every grid and list bound to it shows them: a panel
// shown after its list was opened takes the same rows, read once.
//
// A file that another program holds (another workstation writing it) is
// waited for on the read's thread too, never on the window's, and the read
// tried again there each time the wait gives up, until the file is free. A
// read overtaken by a change of the table's columns (another workstation
// adds, drops, renames or retypes one, or makes the table anew) is read
// again, the table described as it is then. Neither is the planner's
// concern: the grid says meanwhile that its rows are being read, and fills
// once they are. While the window is held (file work, a long command) such
// a read is tried again once it is free.
//
// A command or routine that needs the rows before then (the import, a
// look-up) waits for the read under the wait pointer and takes them itself
// (jet::Recordset::readRowsApart). A read that fails otherwise leaves the
// grid empty and says why; the next use reads the rows again.
#pragma once

#include <QObject>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class DataGrid;
class ServiceHost;
namespace jet {
class Recordset;
class RowsApart;
} // namespace jet

class RowsReadApart : public QObject {
public:
    // Tables of fewer rows are read at once by the grid: they take less than
    // a tenth of a second, which is not worth a thread and a progress.
    static constexpr long long kFewRows = 25000;
    // What `progress` is told when no read is under way any more.
    static constexpr int kAtRest = -2;

    // `progress` shows how far the reads under way have come: the share in
    // thousandths, -1 while it cannot be told (the bar moves on its own), or
    // kAtRest once they have all ended. `windowFree` tells whether the
    // window is free to have a read tried again (nothing holds it).
    RowsReadApart(std::function<void(int thousandths)> progress, std::function<bool()> windowFree);
    // Cancels the reads under way and waits for their threads; their rows
    // are never handed over.
    ~RowsReadApart() override;

    // The reader of `grid` (DataGrid::setRowsReader): starts reading the
    // rows of `recordset` apart when it may hold kFewRows rows or more, or
    // when that cannot be told without waiting for the file; false leaves
    // them to the grid, also when the read cannot be started (the grid's own
    // read then says why). `grid` says why when the read fails.
    bool start(DataGrid& grid, jet::Recordset& recordset);

    // A command that is about to use the rows of `recordset` while they are
    // being read here waits for that read beside the window of `host`, held
    // with the read's progress and the busy pointer (FileWork), instead of
    // on the window's thread; a read overtaken by a change of the table's
    // columns is read again, and waited for too. The rows are then taken in,
    // or stay unread: for a file another program still holds, with nothing
    // said (the command's own use of the file says so in its words), and
    // read again apart once the window is free; for any other failure the
    // grid says why, and the next use reads them. Nothing when no read of
    // them is under way.
    void awaitBeside(ServiceHost& host, jet::Recordset& recordset);

private:
    struct Read;
    // A read handed over without its rows, to be tried again once the
    // window is free.
    struct Again;

    // A new Read of `recordset` for `grid`, its rows prepared by `prepare`
    // (given the wait that a use of the rows meanwhile calls); null when
    // `prepare` gave none.
    static std::unique_ptr<Read>
    prepared(DataGrid* grid, jet::Recordset& recordset,
             const std::function<std::shared_ptr<jet::RowsApart>(std::function<void()>)>& prepare);
    // Starts the read's thread and keeps the read; false, the read ended
    // without rows, when no thread can be started.
    bool launch(std::unique_ptr<Read> read);
    void ended(Read* read);
    // The read, ended for now, tried again in its place; false when it was
    // handed over instead (said so where it failed otherwise).
    bool readAgain(Read& done);
    void tryAgainWhenFree();
    void tick();
    void showProgress();

    std::function<void(int)> m_progress;
    std::function<bool()> m_windowFree;
    std::vector<std::unique_ptr<Read>> m_reads;
    std::vector<Again> m_again;
    QTimer m_ticks;
};
