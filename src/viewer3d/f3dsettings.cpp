// f3D: the window settings kept per user in the registry section
// "Software\OrvantoWorks\<title>\Setting_<form name>" — window state, normal
// placement in twips and the mouse-help panel flag, all as text values.
#include "viewer3d/f3d.h"

#include "services/apperror.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "startup/csetting.h"
#include "startup/windowsettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

namespace {

using WindowSettings::registryAt;
using WindowSettings::setPlacement;
using WindowSettings::stateOf;
using WindowSettings::writeNumber;

// The stored number, or `missing` when there is none; a stored text that is
// no number is a type mismatch.
double read(cRegistry& reg, const char* name, double missing) {
    reg.setValueKey(QString::fromLatin1(name));
    const QVariant stored = reg.Value();
    if (!stored.isValid() || stored.isNull())
        return missing;
    bool ok = false;
    const double value = QLocale().toDouble(stored.toString().trimmed(), &ok);
    if (!ok)
        throw AppError(QStringLiteral("Type mismatch"));
    return value;
}

Qt::WindowStates windowStateOf(int state) {
    switch (state) {
    case 1:
        return Qt::WindowMinimized;
    case 2:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

bool meetsAScreen(const QRect& outer) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(outer))
            return true;
    return false;
}

// A window whose stored placement is on no screen (a monitor since removed)
// opens centred on its owner, or on the primary screen without one.
void centreWhenOffScreen(QWidget* frm) {
    const QRect outer = frm->frameGeometry();
    if (meetsAScreen(outer))
        return;
    const QWidget* owner = frm->parentWidget() ? frm->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && meetsAScreen(owner->frameGeometry()))
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect centred(QPoint(), outer.size());
    centred.moveCenter(area.center());
    setPlacement(frm, centred);
}

} // namespace

void f3D::SaveAllFormSetting(QWidget* frm) {
    Procedure proc(QStringLiteral("f3D.SaveAllFormSetting"));
    proc.run([&] {
        proc.at(1000);
        cRegistry& reg = registryAt(frm);
        const int tx = cSetting::TwipsPerPixelX();
        const int ty = cSetting::TwipsPerPixelY();
        proc.at(1005);
        const int state = stateOf(frm);
        if (state == 1) {
            writeNumber(reg, "WindowState", 0);
        } else {
            writeNumber(reg, "WindowState", state);
            if (state == 0) {
                const QRect outer = frm->frameGeometry();
                proc.at(1010);
                writeNumber(reg, "Left", qint64(outer.x()) * tx);
                writeNumber(reg, "Top", qint64(outer.y()) * ty);
                writeNumber(reg, "Width", qint64(outer.width()) * tx);
                writeNumber(reg, "Height", qint64(outer.height()) * ty);
            }
        }
        proc.at(1015);
        const QVariant flag = frm->property("MouseVisible");
        if (!flag.isValid())
            throw AppError(QStringLiteral("Method or data member not found"));
        writeNumber(reg, "MouseVisible", flag.toLongLong());
    });
}

void f3D::LoadAllFormSetting(QWidget* frm) {
    Procedure proc(QStringLiteral("f3D.LoadAllFormSetting"));
    proc.run([&] {
        proc.at(1000);
        QCoreApplication::processEvents();
        proc.at(1005);
        cRegistry& reg = registryAt(frm);
        const int tx = cSetting::TwipsPerPixelX();
        const int ty = cSetting::TwipsPerPixelY();
        proc.at(1010);
        frm->setWindowState(windowStateOf(int(read(reg, "WindowState", 2))));
        // Each value is applied as it is read: a value that fails leaves the
        // ones before it applied and the later ones as they were.
        QRect outer = frm->frameGeometry();
        proc.at(1015);
        outer.moveLeft(qRound(read(reg, "Left", 50.0 * tx) / tx));
        setPlacement(frm, outer);
        proc.at(1020);
        outer.moveTop(qRound(read(reg, "Top", 50.0 * ty) / ty));
        setPlacement(frm, outer);
        proc.at(1025);
        outer.setWidth(qRound(read(reg, "Width", 1000.0 * tx) / tx));
        setPlacement(frm, outer);
        proc.at(1030);
        outer.setHeight(qRound(read(reg, "Height", 600.0 * ty) / ty));
        setPlacement(frm, outer);
        proc.at(1035);
        centreWhenOffScreen(frm);
        proc.at(1040);
        const double flag = read(reg, "MouseVisible", 1);
        if (frm->metaObject()->indexOfProperty("MouseVisible") < 0)
            throw AppError(QStringLiteral("Method or data member not found"));
        frm->setProperty("MouseVisible", QVariant::fromValue(qint16(flag)));
    });
}
