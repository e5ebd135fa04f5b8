// Checks a LoadTable against the offer it answers, rule by rule: the rows
// refer to offered boxes and containers, every box keeps its sizes (upright
// boxes their height, every box on a side that may stand vertical), lies inside its container,
// overlaps no other box, stands on the floor or wholly on boxes loaded before it, can be pushed in
// from the open side past nothing already loaded, and no box of a later
// delivery stands in front of one of an earlier delivery; quantities, weight
// limits and the container numbering hold.
#pragma once

#include "exchangecontent.h"

#include <string>
#include <vector>

namespace brimloload::check {

struct ValidationReport {
    std::vector<std::string> failures; // empty: the plan keeps every rule
    int containersUsed = 0;
    double boxVolume = 0;       // total volume of the placed boxes
    double containerVolume = 0; // total inner volume of the containers used
};

ValidationReport validatePlan(const ExchangeContent& content);

} // namespace brimloload::check
