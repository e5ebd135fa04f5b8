// The planner's commands of the main window, found from the window itself so
// that a command added later is swept too: every control of the ribbon and
// of the File menu, every button shown on the bars under the eight grids and
// on the result panel's toolbar, an edit stored in each of the eight grids by
// moving to another row, and the commands inside the windows the ribbon
// opens (the import, the nearby-customers search) and of the company card.
// The sweep test runs each while another workstation holds a file and checks
// that the window's thread never waited; the sweep bench measures how long
// the window stood still over each. Both answer every box themselves.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

class fMain;

namespace CommandSweep {

struct Command {
    QString name;
    // What the command needs first, outside any hold: its panel in front,
    // the rows it works on, an edit left in a cell.
    std::function<void()> prepare;
    // The planner's act: a click on the control, the row left.
    std::function<void()> act;
    // For an act inside a window of its own: the command that opens the
    // window, and the window's class; the act then runs in that window's
    // loop once it shows, and the window is closed after it.
    std::function<void()> opens;
    const char* windowClass = nullptr;
    // Whether what the act started has ended (a search that goes on beside
    // the window); none: the act's end is the command's.
    std::function<bool()> ended;
    // Takes back what the act left for the next command to meet, after
    // whatever wraps the act: an edit the file refused stays in its row,
    // and every later command would try to store it first.
    std::function<void()> finish;
};

// Every command of `window` in the order a sweep runs them: the edits, the
// ribbon, the windows' commands, the bars (the deletes last on each), the
// result panel's toolbar. The window stays its caller's.
std::vector<Command> commands(fMain& window);

// What became of a command that run() carried out.
struct Outcome {
    // False when the window the act runs in never showed, or the window
    // did not settle after the act within the patience given.
    bool shown = true;
    bool settled = true;
    // The classes of the windows the act opened, which were closed.
    QStringList windows;
};

// Runs `command`: its preparation, then `around(step)`, where the step is
// the act and the window settling after it (every window the act opens
// closed once it has shown for `shownMs`); `around` wraps it in a hold of a
// file or a measure; then its finish. An act inside a window of its own
// runs in that window's loop, and the window is closed afterwards.
using Around = std::function<void(const std::function<void()>& step)>;
Outcome run(fMain& window, const Command& command, const Around& around, int shownMs,
            int patienceMs);

// The first `count` pallets of the pallets grid selected, as ticking their
// rows does.
void selectFirstPallets(fMain& window, long count);

// The files the commands' file dialogs are answered with, laid out in a
// folder of its own while it lives: a backup file (written by the backup,
// read by the restore), a copy of `dataFile` as the shared database to
// attach, a CSV file of two pallets to import, a picture for the logo, a
// saved result, an export, a PDF. A dialog asking for anything else is
// cancelled.
class Files {
public:
    explicit Files(const QString& dataFile);
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;
    // False when a file could not be laid out.
    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
};

} // namespace CommandSweep
