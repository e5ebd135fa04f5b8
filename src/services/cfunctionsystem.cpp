// cFunction: route-page key, waits, opening addresses, time texts and colour bytes.
#include "platform/web/desktoplinks.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/mousepointer.h"
#include "services/procedure.h"
#include "services/resumenext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSysInfo>
#include <QThread>

#include <cmath>
#include <limits>

QString cFunction::BuildNamePC(const QString& computerName, const QDateTime& now) {
    QString name = computerName;
    name.remove(QLatin1Char('#'));
    name = name.toLower();
    if (name.trimmed().isEmpty())
        name = QStringLiteral("PcNoName");
    const QLocale locale;
    const float secondsSinceMidnight =
        static_cast<float>(now.time().msecsSinceStartOfDay()) / 1000.0f;
    QString key = name + QLatin1Char('_') + locale.toString(now, QLocale::ShortFormat) +
                  locale.toString(secondsSinceMidnight, 'f', 2);
    for (const QChar c : QStringLiteral(" -/:.,\\()="))
        key.remove(c);
    return key;
}

QString cFunction::GetNamePC() {
    // Nothing here can fail once started: a name that cannot be read is empty
    // and the key begins with "PcNoName".
    QString computerName;
    ResumeNext skip;
    skip.step([&] { computerName = QSysInfo::machineHostName(); });
    return BuildNamePC(computerName, QDateTime::currentDateTime());
}

void cFunction::Attendi(qint16 Millisecondi, bool MouseWaitStart, bool MouseWaitFinish) {
    Procedure proc(QStringLiteral("cFunction.Attendi"));
    proc.run([&] {
        proc.at(1000);
        if (MouseWaitStart)
            MousePointer::hourglass();
        proc.at(1005);
        QElapsedTimer clock;
        clock.start();
        proc.at(1010);
        while (clock.elapsed() / 10 <= Millisecondi) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(1);
        }
        proc.at(1015);
        if (MouseWaitFinish)
            MousePointer::normal();
    });
}

bool cFunction::Navigate(QWidget* hwnd, const QString& WebPageURL) {
    Q_UNUSED(hwnd);
    bool opened = false;
    ResumeNext skip;
    skip.step([&] { opened = web::openInDefaultProgram(WebPageURL); });
    return opened;
}

QString cFunction::TrasformaInHHMMSS(double TempoInSecondi) {
    Procedure proc(QStringLiteral("cFunction.TrasformaInHHMMSS"));
    return proc.run(QString(), [&]() -> QString {
        proc.at(1000);
        if (!std::isfinite(TempoInSecondi) ||
            std::fabs(TempoInSecondi) > std::numeric_limits<qint32>::max())
            throw AppError(QStringLiteral("Overflow"));
        const QString sign = TempoInSecondi < 0 ? QStringLiteral("-") : QString();
        const double t = std::fabs(TempoInSecondi);
        auto twoDigits = [](qint64 n) {
            const QString s = QString::number(n);
            return s.size() == 1 ? QLatin1Char('0') + s : s;
        };
        proc.at(1005);
        // Hours from the value as it is, the rest from the value rounded to
        // whole seconds (halves to even), as the program always did.
        const qint64 hours = static_cast<qint64>(t / 3600.0);
        const qint64 rest = static_cast<qint64>(std::nearbyint(t)) % 3600;
        proc.at(1010);
        return sign + twoDigits(hours) + QLatin1Char(':') + twoDigits(rest / 60) +
               QLatin1Char(':') + twoDigits(rest % 60);
    });
}

void cFunction::LongToRGB(qint32 lngColor, qint16& intRed, qint16& intGreen, qint16& intBlue) {
    Procedure proc(QStringLiteral("cFunction.LongToRGB"));
    proc.run([&] {
        proc.at(1000);
        // C++ division truncates and % takes the dividend's sign, as the
        // colour arithmetic always did: negative values give bytes <= 0.
        intRed = static_cast<qint16>(lngColor % 256);
        qint32 rest = lngColor / 256;
        intGreen = static_cast<qint16>(rest % 256);
        rest /= 256;
        intBlue = static_cast<qint16>(rest % 256);
    });
}
