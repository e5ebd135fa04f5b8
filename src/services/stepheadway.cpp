// The headway of work in steps.
#include "services/stepheadway.h"

#include <algorithm>

void StepHeadway::enter(double from, double to, FileWork::Meter meter) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_from = from;
    m_to = to;
    m_meter = std::move(meter);
}

std::function<void(double share)> StepHeadway::enterTold(double from, double to) {
    const auto told = std::make_shared<std::atomic<double>>(0.0);
    enter(from, to, [told]() -> std::optional<double> { return told->load(); });
    return [told](double share) {
        told->store(share);
    };
}

double StepHeadway::share() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const double within = m_meter ? std::clamp(m_meter().value_or(0.0), 0.0, 1.0) : 0.0;
    m_shown = std::max(m_shown, m_from + (m_to - m_from) * within);
    return m_shown;
}
