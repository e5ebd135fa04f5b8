// The program's real start over large data folders, each start in a process
// of its own (this bench run again with --start), so each one's time and
// memory are its own: a data folder of many pallets beside one of as many
// customers and as many destinations, and one of as many of all three; for
// each, the longest time the splash's bar stood still between two of its
// steps; in the first, Ctrl+End in the pallets grid, in the third, the first
// showing of the customers and destinations panels; in a fourth like the
// third, a close of the window while the customers panel's first read runs,
// and in a fifth like it "Aggiungi" of each pressed as the panel is first
// shown; in a sixth like it "Crea destinazione" of a customer before the
// destinations were ever read.
#pragma once

#include <QString>

#include <vector>

namespace LargeStart {

// Whether the arguments ask for one start in this process (--start BASE
// [--ctrl-end | --master-panels | --close-during-read | --master-adds |
// --crea-destinazione]).
bool isStartRun(int argc, char** argv);

// The start asked for: the program started as the planner starts it on the
// data folder below BASE, and its figures printed as one line that
// compareStarts reads. Returns the process's exit code.
int runStart(int argc, char** argv);

// For each of `sizes`, a data folder of that many pallets, one of that many
// customers and destinations, and one of that many of all three, each
// started by `program` in a process of its own; prints the figures beside
// their goals.
void compareStarts(const QString& program, const std::vector<long>& sizes);

// The start of that sixth kind alone, with `rows` pallets, customers and
// destinations; prints its figures beside their goals.
void creaDestinazioneStart(const QString& program, long rows);

} // namespace LargeStart
