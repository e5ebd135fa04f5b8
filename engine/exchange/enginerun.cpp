// The run: every failure becomes a result code, and LoadTable is written only
// once a whole plan exists.
#include "enginerun.h"

#include "../core/loadplanner.h"
#include "connectiontext.h"
#include "exchangedatabase.h"

#include <exception>

namespace brimloload {

namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kDatabase = 1;
constexpr int16_t kNotEnoughContainers = 2;
constexpr int16_t kOneBoxTooLarge = 3;
constexpr int16_t kGeneric = 4;
constexpr int16_t kAllContainersUsed = 5;
constexpr int16_t kTimeLimit = 6;
constexpr int16_t kOverWeight = 8;
constexpr int16_t kSomeBoxesTooLarge = 9;

} // namespace

int16_t resultCodeOf(const LoadOutcome& o) {
    if (o.timedOut) {
        return kTimeLimit;
    }
    if (o.nothingLoadable) {
        return kOneBoxTooLarge;
    }
    if (o.someBoxTooLarge) {
        return kSomeBoxesTooLarge;
    }
    if (o.someBoxTooHeavy || (!o.everythingLoaded && o.weightLimited)) {
        return kOverWeight;
    }
    if (!o.everythingLoaded) {
        return kNotEnoughContainers;
    }
    return o.allContainersUsed ? kAllContainersUsed : kDone;
}

int16_t runEngine(const char* connection, bool considerPrice, const EngineSettings& settings) {
    try {
        if (connection == nullptr) {
            return kGeneric;
        }
        const std::optional<ConnectionText> parsed = parseConnectionText(connection);
        if (!parsed || parsed->accessTag != settings.accessTag) {
            return kGeneric;
        }
        ExchangeDatabase db;
        if (db.open(parsed->path) != ExchangeDatabase::Status::Ok) {
            return kDatabase;
        }
        LoadRequest request;
        request.considerPrice = considerPrice;
        switch (db.readRequest(request)) {
        case ExchangeDatabase::Status::Ok:
            break;
        case ExchangeDatabase::Status::CannotOpen:
            return kDatabase;
        case ExchangeDatabase::Status::BadInput:
            return kGeneric;
        }
        if (request.containers.empty()) {
            return kGeneric; // no container offered: nothing to plan with
        }
        PlannerLimits limits;
        limits.effort = settings.effort;
        limits.searchSeconds = settings.searchSeconds;
        limits.timeLimitSeconds = settings.timeLimitSeconds;
        const LoadPlan plan = planLoad(request, limits);
        switch (db.writePlan(request, plan)) {
        case ExchangeDatabase::Status::Ok:
            return resultCodeOf(plan.outcome);
        case ExchangeDatabase::Status::CannotOpen:
            return kDatabase;
        case ExchangeDatabase::Status::BadInput:
            return kGeneric;
        }
        return kGeneric;
    } catch (const std::exception&) {
        return kGeneric;
    } catch (...) {
        return kGeneric;
    }
}

} // namespace brimloload
