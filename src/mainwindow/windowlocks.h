// What a command of the main window holds while the message loop runs under
// it, so that the window answers without letting the planner start what
// would collide with the command. Each lock counts in the window; the first
// one taken disables, the last one let go gives every control its state
// back, whichever way the command ends.
#pragma once

#include <QPointer>
#include <QTimer>

class fMain;

namespace WindowLocks {

// Held by every command that lets the message loop run before it ends
// (the ribbon's commands, load-plan creation, the route search, the
// look-ups on the web): a close that arrives meanwhile would release the
// recordsets and services the command is still using, so it waits until
// the last such command has ended and then closes the window as usual.
class LongCommand {
public:
    explicit LongCommand(fMain& window);
    ~LongCommand();
    LongCommand(const LongCommand&) = delete;
    LongCommand& operator=(const LongCommand&) = delete;

private:
    fMain& m_window;
};

// Held by the commands that keep the window answering while they work (an
// optimisation from its wait to its end, load-plan creation, the route
// ordering, the road distances, the geocoding, the import window): every
// ribbon and File menu command that cannot run alongside them is shown
// disabled until the last of them ends. A close waits for them, as for any
// long command.
class CommandLock {
public:
    explicit CommandLock(fMain& window);
    ~CommandLock();
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

private:
    fMain& m_window;
    LongCommand m_longCommand;
};

// Held by the commands that work on rows the grids show while the window
// answers (load-plan creation, the route ordering, the road distances, the
// geocodings, the file work): besides what the command lock disables, every
// grid, the bars under them and the buttons of the result panel and of the
// company card take no click until the last of them ends, as during an
// optimisation, so nothing is deleted, moved or started twice under the
// command.
class GridLock {
public:
    explicit GridLock(fMain& window);
    ~GridLock();
    GridLock(const GridLock&) = delete;
    GridLock& operator=(const GridLock&) = delete;

private:
    fMain& m_window;
    CommandLock m_commandLock;
};

// Held while work beside the window uses the databases' connections (an
// optimisation's copy, an import's save of a batch): the countdown to the
// road distances, the window's one user of them that runs on its own,
// waits, and goes on where it was once the hold ends.
class CountdownHold {
public:
    explicit CountdownHold(fMain& window);
    ~CountdownHold();
    CountdownHold(const CountdownHold&) = delete;
    CountdownHold& operator=(const CountdownHold&) = delete;

private:
    QPointer<QTimer> m_countdown;
    bool m_counting = false;
};

// Held while file work beside the window (FileWork) has the databases'
// files in its hands: the grids and commands as under a grid lock, and the
// countdown to the road distances, whose write to the work database would
// wait on the work's reads of that file (an open of a saved result copies
// its pallets from it).
class FileWorkHold {
public:
    explicit FileWorkHold(fMain& window) : m_grids(window), m_countdown(window) {}

private:
    GridLock m_grids;
    CountdownHold m_countdown;
};

} // namespace WindowLocks
