// "Aggiungi" of every panel's bar and "Carica in Magazzino" while another
// workstation holds the data file for itself (reads refused too), as the
// planner clicks them: the longest time the window stood still, seen from
// outside (a call posted every 50 ms), for a hold let go after 2 s, when the
// row is added, and for one of 6 s, past the busy time-out, when the add is
// refused; and whether the rows were added or not as they should be.
#pragma once

#include <QString>

#include <vector>

class fMain;

struct HeldFileAddFigures {
    const char* what = "";
    double shortHoldMs = 0; // a hold of 2 s, then the row added
    double longHoldMs = 0;  // a hold of 6 s, the add refused
    bool rightRows = false; // one row added by the first, none by the second
};

// Each command after its panel was brought to the front, against another
// connection to `database` that holds it. Article A1 (pallet code not yet
// in stock) must be an article of the window's.
std::vector<HeldFileAddFigures> measureHeldFileAdds(fMain& window, const QString& database);

// One line of figures per command, with the goals.
void printHeldFileAdds(const std::vector<HeldFileAddFigures>& figures);
