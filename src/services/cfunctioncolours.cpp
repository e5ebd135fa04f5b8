// cFunction: colour values as web colour texts.
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/systemcolours.h"

namespace {

// Each component is padded to two hex digits and the result is upper-cased: (255, 160, 0) gives
// "#FFA000".
QString hexText(int red, int green, int blue) {
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

// Red is the low byte, green the next and blue the third; the top byte is dropped. For example,
// 0x00A0B0C0 gives red C0, green B0 and blue A0.
quint8 cFunction::getRed(qint32 colour) {
    return static_cast<quint8>(colour & 0xFF);
}

quint8 cFunction::getGreen(qint32 colour) {
    return static_cast<quint8>((colour >> 8) & 0xFF);
}

quint8 cFunction::getBlue(qint32 colour) {
    return static_cast<quint8>((colour >> 16) & 0xFF);
}

QString cFunction::ColourToHTML(qint32 clr) {
    Procedure proc(QStringLiteral("cFunction.ColourToHTML"));
    return proc.run(QString(), [&]() -> QString {
        proc.at(1000);
        // A negative value has its highest bit set; its low 24 bits go to SystemColours to be
        // resolved.
        if (clr < 0) {
            const QColor c = SystemColours::colour(clr & 0xFFFFFF);
            return hexText(c.red(), c.green(), c.blue());
        }
        proc.at(1005);
        return hexText(clr & 0xFF, (clr >> 8) & 0xFF, (clr >> 16) & 0xFF);
    });
}

QString cFunction::GetHexColors(qint32 SelectedColor) {
    Procedure proc(QStringLiteral("cFunction.GetHexColors"));
    return proc.run(QString(), [&]() -> QString {
        proc.at(1000);
        // There is no sign check here, so a system-colour value is split as raw bytes.
        return hexText(getRed(SelectedColor), getGreen(SelectedColor), getBlue(SelectedColor));
    });
}
