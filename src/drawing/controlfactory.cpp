// Control classes of the library and their factory: see controlfactory.h.
#include "drawing/controlfactory.h"

#include "drawing/foldersystem.h"
#include "drawing/progresslucid.h"
#include "drawing/rectangle.h"
#include "drawing/recttitle.h"
#include "drawing/splitter.h"
#include "drawing/timeroff.h"

namespace Gleamforms {

namespace {

constexpr quint32 kEveryClass = 0x20191;  // recompose on resize, can't link inside,
                                          // inside-out, activate when visible,
                                          // set client site first
constexpr quint32 kSimpleFrame = 0x10000; // a container of other controls
constexpr quint32 kInvisibleAtRuntime = 0x400;
constexpr quint32 kNoUiActivate = 0x4000;

QStringList mouseEvents() {
    return {QStringLiteral("Click"), QStringLiteral("DblClick"), QStringLiteral("MouseDown"),
            QStringLiteral("MouseMove"), QStringLiteral("MouseUp")};
}

} // namespace

quint32 ControlClass::MiscStatus() const {
    return kEveryClass | (Container ? kSimpleFrame : 0) |
           (InvisibleAtRuntime ? kInvisibleAtRuntime : 0) | (NeverActivated ? kNoUiActivate : 0);
}

const QList<ControlClass>& ControlFactory::Classes() {
    static const QList<ControlClass> classes = {
        {QStringLiteral("Gleamforms.ProgressLucid"), mouseEvents(), false, false, true, 30005},
        {QStringLiteral("Gleamforms.Rectangle"), mouseEvents(), true, false, true, 30004},
        {QStringLiteral("Gleamforms.FolderSystem"), {}, false, true, false, 30003},
        {QStringLiteral("Gleamforms.TimerOff"),
         {QStringLiteral("TempoScaduto")},
         false,
         true,
         true,
         30002},
        {QStringLiteral("Gleamforms.Splitter"),
         {QStringLiteral("Splitting")},
         true,
         false,
         false,
         30001},
        {QStringLiteral("Gleamforms.RectTitle"), {}, true, false, false, 30000},
    };
    return classes;
}

const ControlClass* ControlFactory::Find(const QString& className) {
    for (const ControlClass& entry : Classes())
        if (entry.ClassName == className)
            return &entry;
    return nullptr;
}

QWidget* ControlFactory::Create(const QString& className, QWidget* parent) {
    const ControlClass* entry = Find(className);
    if (!entry)
        return nullptr;
    QWidget* control = nullptr;
    const QString name = className.section(QLatin1Char('.'), 1);
    if (name == QLatin1String("ProgressLucid"))
        control = new ProgressLucid(parent);
    else if (name == QLatin1String("Rectangle"))
        control = new Rectangle(parent);
    else if (name == QLatin1String("FolderSystem"))
        control = new FolderSystem(parent);
    else if (name == QLatin1String("TimerOff"))
        control = new TimerOff(parent);
    else if (name == QLatin1String("Splitter"))
        control = new Splitter(parent);
    else
        control = new RectTitle(parent);
    // Controls never activated for input take no keyboard focus.
    if (entry->NeverActivated)
        control->setFocusPolicy(Qt::NoFocus);
    // A control invisible at run time serves only the code that holds it:
    // its picture stays off the form when the form is shown.
    if (entry->InvisibleAtRuntime)
        control->hide();
    return control;
}

} // namespace Gleamforms
