// The library's exported C functions.
#include "brimloload.h"

#include "enginerun.h"

#include <atomic>

namespace {

std::atomic<bool> considerPrice{false};

} // namespace

extern "C" int16_t ConsiderPrice(int16_t mode) {
    considerPrice = mode != 0;
    return 0;
}

extern "C" int16_t Optimize(const char* connection) {
    return brimloload::runEngine(connection, considerPrice,
                                 brimloload::EngineSettings::fromEnvironment());
}
