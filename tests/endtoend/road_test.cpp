// One working day of a planner, end to end through the real window. The
// steps build on each other, so the day is one test that stops at the
// first step that could not be finished.
#include "roadfixture.h"

namespace {

TEST_F(Road, APlannersDayFromMasterDataToARestart) {
    const struct {
        const char* name;
        void (Road::*run)();
    } steps[] = {
        {"master data", &Road::addMasterData},
        {"optimisations", &Road::optimise},
        {"load plan in 3D", &Road::loadPlanIn3D},
        {"load list, statistics and export", &Road::printListsAndExport},
        {"backup, restore and saved result", &Road::saveBackUpRestoreAndReopen},
        {"import", &Road::importData},
        {"restart", &Road::restartOnTheSameFolder},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        (this->*step.run)();
        if (HasFatalFailure())
            return;
    }
}

} // namespace
