// The import window's pictures: files of the "Icons" folder or drawn badges.
#include "import/importpictures.h"

#include "startup/bmain.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon badge(const QColor& colour, const QString& text) {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(text.size() > 2 ? 15 : 24);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

QIcon fromFolder(const QString& name, const QColor& colour, const QString& text) {
    const QString path = bMain::sPathApp + QStringLiteral("Icons/") + name;
    if (!bMain::sPathApp.isEmpty() && QFileInfo(path).isFile()) {
        const QIcon icon(path);
        if (!icon.isNull())
            return icon;
    }
    return badge(colour, text);
}

} // namespace

namespace ImportPictures {

QIcon byNumber(int number) {
    switch (number) {
    case 1:
        return fromFolder(QStringLiteral("containers.gif"), QColor(46, 110, 180),
                          QStringLiteral("C"));
    case 2:
        return fromFolder(QStringLiteral("magazzino.gif"), QColor(196, 120, 34),
                          QStringLiteral("M"));
    case 3:
        return fromFolder(QStringLiteral("clienti.gif"), QColor(60, 140, 70), QStringLiteral("Cl"));
    case 4:
        return fromFolder(QStringLiteral("destinazioni.gif"), QColor(170, 50, 50),
                          QStringLiteral("D"));
    case 5:
        return fromFolder(QStringLiteral("articoli.gif"), QColor(120, 80, 160),
                          QStringLiteral("A"));
    case 97:
        return fromFolder(QStringLiteral("csv.gif"), QColor(40, 130, 90), QStringLiteral("CSV"));
    case 98:
        return fromFolder(QStringLiteral("xml.gif"), QColor(200, 110, 30), QStringLiteral("XML"));
    case 99:
        return fromFolder(QStringLiteral("table.gif"), QColor(70, 100, 150), QStringLiteral("T"));
    default:
        return {};
    }
}

QIcon windowIcon() {
    return badge(QColor(46, 110, 180), QStringLiteral("I"));
}

QIcon title() {
    return badge(QColor(46, 110, 180), QStringLiteral("\u2193"));
}

QIcon help() {
    return badge(QColor(30, 120, 200), QStringLiteral("?"));
}

QIcon column() {
    return badge(QColor(150, 0, 0), QStringLiteral("\u2192"));
}

QIcon database() {
    return badge(QColor(70, 100, 150), QStringLiteral("DB"));
}

QIcon dataFile() {
    return badge(QColor(40, 130, 90), QStringLiteral("F"));
}

QIcon openSettings() {
    return badge(QColor(110, 110, 110), QStringLiteral("\u25B2"));
}

QIcon saveSettings() {
    return badge(QColor(110, 110, 110), QStringLiteral("\u25BC"));
}

QIcon import() {
    return badge(QColor(196, 120, 34), QStringLiteral("\u21E9"));
}

} // namespace ImportPictures
