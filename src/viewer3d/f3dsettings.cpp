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

// The normal size when none is stored, in pixels.
constexpr QSize kDefaultSize(1000, 600);

using WindowSettings::pixelsOfTwips;
using WindowSettings::registryAt;
using WindowSettings::setPlacement;
using WindowSettings::stateOf;
using WindowSettings::writeNumber;

// The stored number, or `missing` when there is none; a stored text that is
// no number stops the restore, naming the value and the file.
double read(const QWidget* frm, cRegistry& reg, const char* name, double missing) {
    reg.setValueKey(QString::fromLatin1(name));
    const QVariant stored = reg.Value();
    if (!stored.isValid() || stored.isNull())
        return missing;
    bool ok = false;
    const double value = QLocale().toDouble(stored.toString().trimmed(), &ok);
    if (!ok)
        throw AppError(
            WindowSettings::notNumbers(frm, {QString::fromLatin1(name) + QStringLiteral(" = \"") +
                                             stored.toString() + u'"'}) +
            QStringLiteral(": questa impostazione della finestra e le seguenti non "
                           "sono state applicate."));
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
    for (const QRect& screen : WindowSettings::desktopScreens())
        if (screen.intersects(outer))
            return true;
    return false;
}

// Where a viewer whose stored place is on no screen (a monitor since
// removed) opens: with its own size centred on its owner, or on the primary
// screen without one.
QRect centredPlace(const QWidget* frm) {
    const QRect outer = WindowSettings::placementOf(frm);
    const QWidget* owner = frm->parentWidget() ? frm->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && meetsAScreen(owner->frameGeometry()))
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect centred(QPoint(), outer.isEmpty() ? kDefaultSize : outer.size());
    centred.moveCenter(area.center());
    return centred;
}

} // namespace

void f3D::SaveAllFormSetting(QWidget* frm) {
    // A settings file that cannot be read, or is read-only, is not written:
    // the registry class would refuse every value with a box of its own.
    if (QStringList unsaved; !WindowSettings::storeWritable(unsaved)) {
        WindowSettings::sayUnsaved(unsaved, frm);
        return;
    }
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
                const QRect outer = WindowSettings::placementOf(frm);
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
        frm->setWindowState(windowStateOf(int(read(frm, reg, "WindowState", 2))));
        // Each value is applied as it is read: a value that fails leaves the
        // ones before it applied and the later ones as they were.
        QRect outer = WindowSettings::placementOf(frm);
        proc.at(1015);
        outer.moveLeft(pixelsOfTwips(read(frm, reg, "Left", 50.0 * tx), tx));
        setPlacement(frm, outer);
        proc.at(1020);
        outer.moveTop(pixelsOfTwips(read(frm, reg, "Top", 50.0 * ty), ty));
        setPlacement(frm, outer);
        proc.at(1025);
        outer.setWidth(
            pixelsOfTwips(read(frm, reg, "Width", double(kDefaultSize.width()) * tx), tx));
        setPlacement(frm, outer);
        proc.at(1030);
        outer.setHeight(
            pixelsOfTwips(read(frm, reg, "Height", double(kDefaultSize.height()) * ty), ty));
        setPlacement(frm, outer);
        proc.at(1040);
        const double flag = read(frm, reg, "MouseVisible", 1);
        if (frm->metaObject()->indexOfProperty("MouseVisible") < 0)
            throw AppError(QStringLiteral("Method or data member not found"));
        frm->setProperty("MouseVisible", QVariant::fromValue(qint16(flag)));
    });
    // Also after a value that stopped the restore: a place off every screen
    // would open the viewer where nobody sees it.
    WindowSettings::keepOnScreens(frm, centredPlace(frm));
}
