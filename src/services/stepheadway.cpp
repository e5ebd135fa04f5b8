// The headway of work in steps.
#include "services/stepheadway.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of its stretch that a step that tells nothing reaches by its
// time alone, at most, and the time in which it reaches half of that: the
// bar moves at once, and ever more slowly, so that what the step tells
// later still has most of the stretch to fill.
constexpr double kCreepShare = 0.3;
constexpr double kCreepHalfSeconds = 1.0;

} // namespace

void StepHeadway::enter(double from, double to, FileWork::Meter meter) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_from = from;
    m_to = to;
    m_meter = std::move(meter);
    m_entered = Clock::now();
    m_told = false;
    m_crept = 0;
}

std::function<void(double share)> StepHeadway::enterTold(double from, double to) {
    const auto told = std::make_shared<std::atomic<double>>(std::nan(""));
    enter(from, to, [told]() -> std::optional<double> {
        const double share = told->load();
        return std::isnan(share) ? std::nullopt : std::optional<double>(share);
    });
    return [told](double share) {
        told->store(share);
    };
}

double StepHeadway::share() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<double> told = m_meter ? m_meter() : std::nullopt;
    m_told = m_told || told.has_value();
    if (!m_told) {
        const double seconds = std::chrono::duration<double>(Clock::now() - m_entered).count();
        m_crept = kCreepShare * seconds / (seconds + kCreepHalfSeconds);
    }
    const double within = m_crept + (1 - m_crept) * std::clamp(told.value_or(0.0), 0.0, 1.0);
    m_shown = std::max(m_shown, m_from + (m_to - m_from) * within);
    return m_shown;
}
