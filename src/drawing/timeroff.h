// TimerOff, the long-period timer: it counts intervals of
// IntervalloInSecondi seconds and raises TempoScaduto each time
// NumeroDiPassaggi of them have passed (with the defaults every 5 × 60
// seconds). It runs only between StartTimer and StopTimer. Placed through
// ControlFactory it stays hidden at run time; shown, it is a 48 × 48 pixel
// picture. MyTime gives the time of day with hundredths of a second.
#pragma once

#include "drawing/gleamformsexport.h"

#include <QVariantMap>
#include <QWidget>

class QTime;

namespace Gleamforms {

class IntervalTimer;

class GLEAMFORMS_EXPORT TimerOff : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint16 NumeroDiPassaggi READ NumeroDiPassaggi WRITE setNumeroDiPassaggi)
    Q_PROPERTY(qint16 IntervalloInSecondi READ IntervalloInSecondi WRITE setIntervalloInSecondi)

public:
    // `timer` becomes the control's interval timer `TMR` (the control takes
    // it over); without one the message loop's timer is used.
    explicit TimerOff(QWidget* parent = nullptr, IntervalTimer* timer = nullptr);
    ~TimerOff() override;

    // Intervals per TempoScaduto, read afresh at every tick; negative
    // becomes 0.
    qint16 NumeroDiPassaggi() const { return NumeroDiPassaggi_; }
    void setNumeroDiPassaggi(qint16 value);
    // Seconds per interval, taking effect at the next StartTimer; negative
    // becomes 0.
    qint16 IntervalloInSecondi() const { return IntervalloInSecondi_; }
    void setIntervalloInSecondi(qint16 value);

    // Sets the interval from IntervalloInSecondi and starts the ticks; the
    // count of intervals is kept.
    void StartTimer();
    // Stops the ticks; the count is kept.
    void StopTimer();
    // The current time of day as MyTimeOf gives it.
    QString MyTime() const;
    // `time` in the locale's time format (hours, minutes, seconds), a comma
    // and the hundredths of its second, truncated, as two digits.
    static QString MyTimeOf(const QTime& time);

    // Intervals counted since the last TempoScaduto.
    qint16 count() const { return count_; }

    // The property bag: both keys with their defaults, as stored.
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

signals:
    void PropertyChanged(const QString& name);
    void TempoScaduto();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTick();

    qint16 NumeroDiPassaggi_ = 5;
    qint16 IntervalloInSecondi_ = 60;
    qint16 count_ = 0;
    IntervalTimer* TMR = nullptr;
};

} // namespace Gleamforms
