#include "startup/windowsettings.h"

#include "services/apperror.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "startup/csetting.h"

#include <QRect>
#include <QWidget>

namespace WindowSettings {

cRegistry& registryAt(const QWidget* frm) {
    if (!bMain::oRegistry)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    cRegistry& reg = *bMain::oRegistry;
    reg.setClassKey(cRegistry::HKEY_CURRENT_USER);
    reg.setSectionKey(cSetting::SectionKey(frm));
    reg.setValueType(cRegistry::REG_SZ);
    return reg;
}

void writeNumber(cRegistry& reg, const char* name, qint64 value) {
    reg.setValueKey(QString::fromLatin1(name));
    reg.setValue(QString::number(value));
}

int stateOf(const QWidget* frm) {
    const Qt::WindowStates s = frm->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    return (s & Qt::WindowMaximized) ? 2 : 0;
}

void setPlacement(QWidget* frm, const QRect& outer) {
    const Qt::WindowStates state = frm->windowState();
    const bool hiddenAndNotNormal =
        !frm->isVisible() && (state & (Qt::WindowMaximized | Qt::WindowMinimized));
    if (hiddenAndNotNormal)
        frm->setWindowState(Qt::WindowNoState);
    const QSize frame = frm->frameGeometry().size() - frm->geometry().size();
    frm->move(outer.topLeft());
    frm->resize(outer.size() - frame);
    if (hiddenAndNotNormal)
        frm->setWindowState(state);
}

} // namespace WindowSettings
