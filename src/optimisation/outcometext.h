// The content of the message that ends an optimisation run: what the
// engine's result code means to the planner, and what else the run found.
#pragma once

#include <QString>
#include <QtGlobal>

// `anyPlaced`: whether the result holds at least one placed pallet; it only
// matters for code 0, which without placements means nothing was loaded.
// Code -2, an engine that could not be called, is said as such, with the
// previous result kept.
QString OptimisationOutcomeText(qint32 code, bool anyPlaced);

// What every run says when the engine could not be started (code -2: its
// library or an entry point missing; the program's engine never answers
// -1, the other way to that code).
QString EngineNotStartedText();

// Everything the end of a run tells.
struct OptimisationOutcome {
    qint32 code = 0;
    qint64 offered = 0;       // pallets (of every quantity) the engine was asked to load
    qint64 placed = 0;        // pallets it placed
    double engineSeconds = 0; // how long the engine worked
    long palletsDeleted = 0;  // pallets of the run gone from the warehouse meanwhile
    long palletsEdited = 0;   // pallets of the run changed in the warehouse meanwhile
};

// The code's text; for the time-limit code, the time limit the engine met
// and how many pallets stayed out, the code's own text only where the
// engine really worked for more than its ten minutes; then, when pallets of
// the run were deleted or changed meanwhile, how many.
QString OptimisationOutcomeText(const OptimisationOutcome& outcome);
