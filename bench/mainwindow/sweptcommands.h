// Every command of the main window (the sweep of the window's ribbon, bars,
// result toolbar, grid edits and the commands inside the windows it opens,
// tests/mainwindow/commandsweep.h), four times over: quiet, while another
// workstation holds a write of the data file, the whole data file, and the
// whole work database, each hold for 6 s from the command's start, past the
// database layer's busy time-out. For each command the window's longest
// stand-still, measured from outside as the planner sees it (a call posted
// every 50 ms), the boxes it ended with and the windows it opened, and
// whether a statement waited for the held file on the window's thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class fMain;

struct SweptFigure {
    QString name;
    double stillMs = 0;
    QString told; // the boxes' main instructions, and the windows opened
    bool waitedOnTheWindow = false;
    bool ended = true;
    // Over the goal: the window thread's stacks during its longest
    // stand-still (stillwhere.h).
    QList<QStringList> where;
};

struct SweptPass {
    const char* name;
    std::vector<SweptFigure> figures;
};

// Lays out what the commands need (the company's place, a second article,
// a container on offer, ten pallets selected, a result and two load plans)
// and runs the four passes over the window, whose data file is `dataFile`
// and whose work database is `workFile`; before each pass after the first
// the rows the pass before took (the deletes of whole tables, the pallets an
// opened result replaced) are put back. The file dialogs, the boxes
// (answered Yes), the geocoding and route services and the desktop's "open"
// are answered by the sweep. Empty when the preparation failed.
std::vector<SweptPass> measureSweep(fMain& window, const QString& dataFile,
                                    const QString& workFile);

void printSweep(const std::vector<SweptPass>& passes);
