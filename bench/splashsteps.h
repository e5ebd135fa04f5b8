// What the start benches watch of the splash: when it was first painted,
// and the moments its bar was painted showing what it had not shown before,
// by the bar's value and by the length of its drawn chunk in whole pixels,
// which is what the planner sees move.
#pragma once

#include "startup/fsplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QProgressBar>

#include <vector>

class SplashSteps : public QObject {
public:
    explicit SplashSteps(const QElapsedTimer& clock) : m_clock(clock) {
        qApp->installEventFilter(this);
    }
    ~SplashSteps() override { qApp->removeEventFilter(this); }
    SplashSteps(const SplashSteps&) = delete;
    SplashSteps& operator=(const SplashSteps&) = delete;

    // What the bar is measured by.
    enum class By { Value, Pixels };

    // The longest time from one of the moments to the next, or from the last
    // to `endMs` (the main window answering), in seconds; when it began and
    // ended on the clock, in milliseconds; and the bar's values (in
    // hundredths of its length) at its beginning and at its end, -1 for the
    // window answering.
    struct Still {
        double seconds = 0;
        double from = -1;
        double to = -1;
        double beganMs = 0;
        double endedMs = 0;
    };
    Still longestStill(double endMs, By by = By::Value) const {
        const std::vector<Moment>& moments = by == By::Value ? m_values : m_pixels;
        Still longest;
        for (size_t i = 1; i <= moments.size(); ++i) {
            const double next = i < moments.size() ? moments[i].ms : endMs;
            const double seconds = (next - moments[i - 1].ms) / 1000;
            if (seconds > longest.seconds)
                longest = {seconds, moments[i - 1].shown,
                           i < moments.size() ? moments[i].shown : -1.0, moments[i - 1].ms, next};
        }
        return longest;
    }
    // When the splash was first painted, in milliseconds on the clock; -1
    // while it has not been.
    double firstPaintMs() const { return m_firstPaintMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        const fSplash* splash = fSplash::Current();
        if (splash == nullptr)
            return false;
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        if (watched == splash && m_firstPaintMs < 0)
            m_firstPaintMs = now;
        if (watched != splash->PRG)
            return false;
        const QProgressBar& bar = *splash->PRG;
        const double shown = 100.0 * bar.value() / bar.maximum();
        if (bar.value() != m_value) {
            m_value = bar.value();
            m_values.push_back({now, shown});
        }
        const int drawn = int(qint64(bar.value()) * bar.width() / bar.maximum());
        if (drawn != m_drawn) {
            m_drawn = drawn;
            m_pixels.push_back({now, shown});
        }
        return false;
    }

private:
    struct Moment {
        double ms = 0;
        double shown = 0;
    };
    const QElapsedTimer& m_clock;
    double m_firstPaintMs = -1;
    int m_value = -1;
    int m_drawn = -1;
    std::vector<Moment> m_values;
    std::vector<Moment> m_pixels;
};
