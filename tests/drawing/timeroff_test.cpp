// TimerOff: counting intervals to TempoScaduto, driven by a test clock
// instead of real minutes, and the text of MyTime.
#include "drawing/intervaltimer.h"
#include "drawing/timeroff.h"

#include <QSignalSpy>
#include <QTime>

#include <gtest/gtest.h>

using Gleamforms::IntervalTimer;
using Gleamforms::TimerOff;

namespace {

// An interval timer on a clock the test advances by hand.
class TestClockTimer : public IntervalTimer {
public:
    void setInterval(qint64 milliseconds) override { interval_ = milliseconds; }
    qint64 interval() const override { return interval_; }
    // Enabling and disabling both drop the partial interval, so after any restart the first tick
    // comes a whole interval later.
    void setEnabled(bool enabled) override {
        enabled_ = enabled;
        elapsed_ = 0;
    }
    bool isEnabled() const override { return enabled_; }

    // Lets `milliseconds` pass, ticking at the end of every full interval
    // while enabled.
    void advance(qint64 milliseconds) {
        // Each pass uses up the rest of the current interval and ticks. enabled_ is read again
        // after every Tick, so a handler that disables the clock stops the remaining ticks of this
        // advance. Example: interval 60000, elapsed 0, advance 299000 ticks four times and leaves
        // elapsed at 59000.
        while (enabled_ && interval_ > 0 && elapsed_ + milliseconds >= interval_) {
            milliseconds -= interval_ - elapsed_;
            elapsed_ = 0;
            emit Tick();
        }
        // Time that passes while disabled is dropped, not saved up for later.
        if (enabled_)
            elapsed_ += milliseconds;
    }

private:
    qint64 interval_ = 0;
    qint64 elapsed_ = 0;
    bool enabled_ = false;
};

// Members are initialised in declaration order, so the clock exists before the timer is built on
// it, and the timer exists before the spy watches it.
struct Fixture {
    TestClockTimer* clock = new TestClockTimer;
    TimerOff timer{nullptr, clock};
    QSignalSpy expired{&timer, &TimerOff::TempoScaduto};
};

constexpr qint64 kSecond = 1000;

} // namespace

// With the default settings the clock ticks every 60 s and five ticks make one expiry. So 299 s
// gives four ticks, the next second gives the fifth, and 600 s more give ten ticks and two more
// expiries.
TEST(TimerOff, DefaultsExpireEveryFiveMinutes) {
    Fixture f;
    f.clock->advance(600 * kSecond);
    EXPECT_EQ(f.expired.size(), 0) << "nothing runs before StartTimer";
    f.timer.StartTimer();
    EXPECT_EQ(f.clock->interval(), 60 * kSecond);
    f.clock->advance(299 * kSecond);
    EXPECT_EQ(f.expired.size(), 0);
    f.clock->advance(1 * kSecond);
    EXPECT_EQ(f.expired.size(), 1);
    f.clock->advance(600 * kSecond);
    EXPECT_EQ(f.expired.size(), 3);
}

// Stopping drops the clock's partial interval but not the count of 2. After the restart, three
// more ticks reach five.
TEST(TimerOff, StoppingKeepsTheCount) {
    Fixture f;
    f.timer.StartTimer();
    f.clock->advance(120 * kSecond);
    f.timer.StopTimer();
    f.clock->advance(900 * kSecond);
    EXPECT_EQ(f.timer.count(), 2);
    f.timer.StartTimer();
    f.clock->advance(179 * kSecond);
    EXPECT_EQ(f.expired.size(), 0);
    f.clock->advance(1 * kSecond);
    EXPECT_EQ(f.expired.size(), 1) << "three more intervals after the restart";
}

// Each tick adds one and every NumeroDiPassaggi ticks make an expiry. Seven of two seconds over 60
// s is 30 ticks, expiring at 7, 14, 21 and 28, which is four. With zero, no tick count ever
// expires.
TEST(TimerOff, CountsAsThePropertiesSay) {
    const struct {
        const char* name;
        qint16 intervals;
        qint16 seconds;
        qint64 elapsedSeconds;
        int expected;
    } cases[] = {
        {"one interval each", 1, 10, 50, 5},
        {"seven intervals of two seconds", 7, 2, 60, 4},
        {"zero intervals never expire", 0, 1, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.timer.setNumeroDiPassaggi(c.intervals);
        f.timer.setIntervalloInSecondi(c.seconds);
        f.timer.StartTimer();
        f.clock->advance(c.elapsedSeconds * kSecond);
        EXPECT_EQ(f.expired.size(), c.expected);
    }
}

// Because advance rereads enabled_ after each tick, three expiries over 180 s show that StopTimer,
// called from the TempoScaduto handler, left the clock running.
TEST(TimerOff, StopInsideTheEventDoesNotStopTheTimer) {
    Fixture f;
    f.timer.setNumeroDiPassaggi(1);
    QObject::connect(&f.timer, &TimerOff::TempoScaduto, &f.timer, &TimerOff::StopTimer);
    f.timer.StartTimer();
    f.clock->advance(180 * kSecond);
    EXPECT_EQ(f.expired.size(), 3);
}

// A new interval reaches the clock only through StartTimer, so the 90 set afterwards leaves it at
// 30 s.
TEST(TimerOff, NegativeValuesBecomeZeroAndNewIntervalsWaitForStart) {
    Fixture f;
    f.timer.setIntervalloInSecondi(-4);
    f.timer.setNumeroDiPassaggi(-1);
    EXPECT_EQ(f.timer.IntervalloInSecondi(), 0);
    EXPECT_EQ(f.timer.NumeroDiPassaggi(), 0);
    f.timer.setIntervalloInSecondi(30);
    f.timer.StartTimer();
    f.timer.setIntervalloInSecondi(90);
    EXPECT_EQ(f.clock->interval(), 30 * kSecond);
}

// The hundredths are the milliseconds divided by ten, with no rounding. For example 537 becomes
// 53, and 90 becomes 09.
TEST(TimerOff, MyTimeEndsInTruncatedHundredths) {
    const struct {
        QTime time;
        const char* expected;
    } cases[] = {
        {QTime(14, 30, 5, 537), "14:30:05,53"},
        {QTime(9, 0, 0, 500), "09:00:00,50"},
        {QTime(23, 59, 59, 90), "23:59:59,09"},
        {QTime(12, 0, 1, 0), "12:00:01,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimerOff::MyTimeOf(c.time), QString::fromLatin1(c.expected));
}

// Only settings that differ from the defaults are written. The loaded timer keeps the default of
// five passes for the key that is absent, and any resize gives 48 by 48.
TEST(TimerOff, PropertyBagAndFixedPicture) {
    Fixture f;
    QVariantMap bag;
    f.timer.WriteProperties(bag);
    EXPECT_TRUE(bag.isEmpty());
    f.timer.setIntervalloInSecondi(15);
    f.timer.WriteProperties(bag);
    EXPECT_EQ(bag, (QVariantMap{{"IntervalloInSecondi", 15}}));
    TimerOff loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.IntervalloInSecondi(), 15);
    EXPECT_EQ(loaded.NumeroDiPassaggi(), 5);
    loaded.resize(200, 10);
    EXPECT_EQ(loaded.size(), QSize(48, 48));
}
