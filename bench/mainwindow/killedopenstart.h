// The start after the program was killed in the middle of "Importa" of a
// saved result whose snapshot holds every pallet, each step in a process of
// its own (the whole-table bench run again with one of its child options),
// on a data folder the bench has filled: the program saves the work
// database's result through "Esporta", another workstation changes a
// pallet in stock, and "Importa" of the saved file is killed (kill -9) while
// it copies the pallets, its journal saying that the file is in place. Then
// the program starts again, which settles the open beside the splash, and
// starts once more with nothing to settle. For both starts: the time to a
// window that answers, the longest time the event loop stood still (a 50 ms
// timer), the longest time the splash's bar stood still (by its value and
// by its drawn length), when that was and the file steps under way
// meanwhile, when the splash was first painted, the resident memory at the
// window and at its peak, and the message of the start.
#pragma once

#include <QString>

namespace KilledOpenStart {

// Whether the arguments ask for one of the steps in this process
// (--kill-open ROOT FILE, or --start-after ROOT).
bool isStepRun(int argc, char** argv);

// The step asked for; the process's exit code. A start prints its figures
// as one line that measure reads.
int runStep(char** argv);

// The three steps, each by `program` in a process of its own, on the
// installation below `root` whose work database holds a result of `rows`
// pallets; prints the figures beside their goals. False when a step did not
// go as it should (said on stderr).
bool measure(const QString& program, const QString& root, long rows);

} // namespace KilledOpenStart
