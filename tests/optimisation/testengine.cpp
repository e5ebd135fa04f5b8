// A stand-in packing engine for the tests of the engine binding. Its answers
// come from the environment at each call (BRIMLO_TEST_ENGINE_ANSWER for
// Optimize, BRIMLO_TEST_ENGINE_PRICE_ANSWER for ConsiderPrice, 0 when unset);
// what it received can be read back through the TestEngine* functions.
// Optimize can be held at work until the test lets it answer, as the real
// engine works for seconds. Built with TEST_ENGINE_WITHOUT_OPTIMIZE it lacks
// the Optimize entry point.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::int16_t answerFrom(const char* variable) {
    const char* text = std::getenv(variable);
    return text ? static_cast<std::int16_t>(std::atoi(text)) : 0;
}

std::int16_t lastPrice = 99;
std::string lastConnection;
int considerCalls = 0;
int optimizeCalls = 0;

std::atomic<bool> holdNext = false;
std::atomic<bool> working = false;
std::atomic<bool> released = false;

// Works until the test lets go. A caller that never lets go (one that waits
// for the answer without turning its message loop) gets it after a minute.
void workUntilReleased() {
    working = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!released && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    working = false;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::int16_t ConsiderPrice(std::int16_t mode) {
    ++considerCalls;
    lastPrice = mode;
    return answerFrom("BRIMLO_TEST_ENGINE_PRICE_ANSWER");
}

#ifndef TEST_ENGINE_WITHOUT_OPTIMIZE
__attribute__((visibility("default"))) std::int16_t Optimize(const char* connection) {
    ++optimizeCalls;
    lastConnection = connection;
    if (holdNext.exchange(false))
        workUntilReleased();
    return answerFrom("BRIMLO_TEST_ENGINE_ANSWER");
}
#endif

// The next Optimize works until TestEngineRelease.
__attribute__((visibility("default"))) void TestEngineHoldNext() {
    released = false;
    holdNext = true;
}
__attribute__((visibility("default"))) void TestEngineRelease() {
    released = true;
}
// Whether an Optimize call is at work, waiting to be released.
__attribute__((visibility("default"))) int TestEngineWorking() {
    return working ? 1 : 0;
}

__attribute__((visibility("default"))) std::int16_t TestEngineLastPrice() {
    return lastPrice;
}
__attribute__((visibility("default"))) const char* TestEngineLastConnection() {
    return lastConnection.c_str();
}
__attribute__((visibility("default"))) int TestEngineConsiderCalls() {
    return considerCalls;
}
__attribute__((visibility("default"))) int TestEngineOptimizeCalls() {
    return optimizeCalls;
}
}
