// What the library offers a host that places its controls: each control
// class by its class name ("Gleamforms.Rectangle" …), the flags it would
// register (container, invisible at run time, never activated for input,
// toolbox picture, the OLE miscellaneous status they add up to) and its
// events, and a factory that creates a control by class name. It stands in
// for the self-registration and class objects of a Windows control library.
#pragma once

#include "drawing/gleamformsexport.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace Gleamforms {

struct GLEAMFORMS_EXPORT ControlClass {
    QString ClassName;
    QStringList Events;
    bool Container = false;
    bool InvisibleAtRuntime = false;
    bool NeverActivated = false;
    int ToolboxPicture = 0;

    // The OLE miscellaneous status the flags make: every class registers
    // 0x20191; a container adds 0x10000, an invisible one 0x400, one never
    // activated for input 0x4000.
    quint32 MiscStatus() const;
};

class GLEAMFORMS_EXPORT ControlFactory {
public:
    // The six control classes in the order of the library's type library.
    static const QList<ControlClass>& Classes();

    // The class named `className`, or nullptr for a name the library does
    // not hold.
    static const ControlClass* Find(const QString& className);

    // A new control of class `className` with its defaults, owned by
    // `parent`; nullptr for an unknown class name. A control invisible at
    // run time is hidden, so showing `parent` does not show it.
    static QWidget* Create(const QString& className, QWidget* parent = nullptr);
};

} // namespace Gleamforms
