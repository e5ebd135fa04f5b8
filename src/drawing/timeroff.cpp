// The long-period timer: see timeroff.h.
#include "drawing/timeroff.h"

#include "drawing/intervaltimer.h"
#include "drawing/propertybag.h"
#include "drawing/qtintervaltimer.h"

#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <limits>

namespace Gleamforms {

namespace {
constexpr int kPictureSize = 48;
} // namespace

TimerOff::TimerOff(QWidget* parent, IntervalTimer* timer)
    : QWidget(parent), TMR(timer ? timer : new QtIntervalTimer) {
    TMR->setParent(this);
    TMR->setEnabled(false);
    TMR->setInterval(10000);
    connect(TMR, &IntervalTimer::Tick, this, &TimerOff::onTick);
    setFixedSize(kPictureSize, kPictureSize);
    setFocusPolicy(Qt::NoFocus);
}

TimerOff::~TimerOff() {
    count_ = 0;
    TMR->setEnabled(false);
}

void TimerOff::setNumeroDiPassaggi(qint16 value) {
    NumeroDiPassaggi_ = std::max<qint16>(value, 0);
    emit PropertyChanged(QStringLiteral("NumeroDiPassaggi"));
}

void TimerOff::setIntervalloInSecondi(qint16 value) {
    IntervalloInSecondi_ = std::max<qint16>(value, 0);
    emit PropertyChanged(QStringLiteral("IntervalloInSecondi"));
}

void TimerOff::StartTimer() {
    TMR->setInterval(static_cast<qint64>(IntervalloInSecondi_) * 1000);
    TMR->setEnabled(true);
}

void TimerOff::StopTimer() {
    TMR->setEnabled(false);
}

void TimerOff::onTick() {
    // The count is 16 bits wide; rather than overflow it starts again.
    count_ = count_ == std::numeric_limits<qint16>::max() ? 0 : count_ + 1;
    if (count_ == NumeroDiPassaggi()) {
        count_ = 0;
        emit TempoScaduto();
    }
    // Enabled again even when a TempoScaduto handler stopped the timer.
    TMR->setEnabled(true);
}

QString TimerOff::MyTime() const {
    return MyTimeOf(QTime::currentTime());
}

QString TimerOff::MyTimeOf(const QTime& time) {
    // The locale's long time format, without its time-zone field.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    const int hundredths = time.msec() / 10;
    return QLocale().toString(time, format.trimmed()) + QLatin1Char(',') +
           QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
}

void TimerOff::WriteProperties(QVariantMap& bag) const {
    PropertyBag::write(bag, "IntervalloInSecondi", IntervalloInSecondi_, qint16(60));
    PropertyBag::write(bag, "NumeroDiPassaggi", NumeroDiPassaggi_, qint16(5));
}

void TimerOff::ReadProperties(const QVariantMap& bag) {
    IntervalloInSecondi_ = PropertyBag::readShort(bag, "IntervalloInSecondi", 60);
    NumeroDiPassaggi_ = PropertyBag::readShort(bag, "NumeroDiPassaggi", 5);
}

void TimerOff::paintEvent(QPaintEvent*) {
    // The picture that stands for the control where it is shown: a clock.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(4, 4, 40, 40);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(face);
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(face.center(), face.center() + QPointF(0, -14));
    painter.drawLine(face.center(), face.center() + QPointF(10, 0));
}

} // namespace Gleamforms
