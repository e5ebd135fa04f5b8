// A stand-in packing engine for the tests of the engine binding. Its answers
// come from the environment at each call (BRIMLO_TEST_ENGINE_ANSWER for
// Optimize, BRIMLO_TEST_ENGINE_PRICE_ANSWER for ConsiderPrice, 0 when unset);
// what it received can be read back through the TestEngine* functions.
// Built with TEST_ENGINE_WITHOUT_OPTIMIZE it lacks the Optimize entry point.
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::int16_t answerFrom(const char* variable) {
    const char* text = std::getenv(variable);
    return text ? static_cast<std::int16_t>(std::atoi(text)) : 0;
}

std::int16_t lastPrice = 99;
std::string lastConnection;
int considerCalls = 0;
int optimizeCalls = 0;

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
    return answerFrom("BRIMLO_TEST_ENGINE_ANSWER");
}
#endif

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
