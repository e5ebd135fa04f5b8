// "Statistiche piani di carico" from the ribbon of the real main window over
// one plan, 40 plans and 160 plans of the same number of lines each (2,000:
// 2,000, 80,000 and 320,000 lines): the time from the click until the
// preview has shown, whose growth is to follow the lines (goal: 40 plans
// within 60 times one plan, 160 plans within 6 times 40), the longest
// stand-still meanwhile, and the resident memory and heap kept once the
// preview has closed (goal: resident within 50 MB of before).
#pragma once

#include <QString>

class fMain;

namespace PlanScaling {

// Replaces the load plans of the data file `dataFile` (open in the window)
// by each count of plans in turn, runs the command over them and prints one
// line each, then the ratios. False when the data could not be written.
bool measure(fMain& window, const QString& dataFile, int linesPerPlan);

} // namespace PlanScaling
