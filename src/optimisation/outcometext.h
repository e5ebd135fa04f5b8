// The content line of the message that ends an optimisation run: what the
// engine's result code means to the planner.
#pragma once

#include <QString>
#include <QtGlobal>

// `anyPlaced`: whether the result holds at least one placed pallet; it only
// matters for code 0, which without placements means nothing was loaded.
QString OptimisationOutcomeText(qint32 code, bool anyPlaced);
