// Numbering of load plans: one sequence per year.
#pragma once

namespace jet {
class Connection;
}

namespace LoadPlanNumber {

// The number the next plan of `year` gets: one above the highest stored for
// that year, 1 for the first. Call it inside the write transaction that
// stores the plan, so that two workstations never count the same number.
double next(jet::Connection& plans, int year);

} // namespace LoadPlanNumber
