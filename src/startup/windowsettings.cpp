// The window settings' shared parts, and where a restored window may open.
#include "startup/windowsettings.h"

#include "platform/registry/registrystore.h"
#include "services/apperror.h"
#include "services/filesteps.h"
#include "services/offwindowthread.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "startup/csetting.h"
#include "startup/framedplacement.h"
#include "startup/startupwarning.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QWidget>

#include <cmath>
#include <memory>

namespace WindowSettings {

namespace {

// Farther than any screen reaches, near enough that sums of edges and sizes
// stay far from the limits of an int.
constexpr double kFarthest = 1 << 24;

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The screen that holds most of `outer`, or -1 when it meets none.
qsizetype screenMost(const QRect& outer, const QList<QRect>& screens) {
    qsizetype best = -1;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const qint64 area = overlap(outer, screens[i]);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// `outer` no larger than `screen`, moved by the least onto it.
QRect moveOnto(QRect outer, const QRect& screen) {
    outer.setWidth(qMin(outer.width(), screen.width()));
    outer.setHeight(qMin(outer.height(), screen.height()));
    outer.moveLeft(qBound(screen.left(), outer.left(), screen.right() + 1 - outer.width()));
    outer.moveTop(qBound(screen.top(), outer.top(), screen.bottom() + 1 - outer.height()));
    return outer;
}

} // namespace

cRegistry& registryAt(const QWidget* frm) {
    if (!bMain::oRegistry)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    cRegistry& reg = *bMain::oRegistry;
    reg.setClassKey(cRegistry::HKEY_CURRENT_USER);
    reg.setSectionKey(cSetting::SectionKey(frm));
    reg.setValueType(cRegistry::REG_SZ);
    return reg;
}

bool writeNumber(cRegistry& reg, const char* name, qint64 value) {
    reg.setValueKey(QString::fromLatin1(name));
    return reg.TrySetValue(QString::number(value));
}

int stateOf(const QWidget* frm) {
    const Qt::WindowStates s = frm->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    return (s & Qt::WindowMaximized) ? 2 : 0;
}

QRect placementOf(const QWidget* frm) {
    return frm->isWindow() ? FramedPlacement::of(frm) : frm->geometry();
}

void setPlacement(QWidget* frm, const QRect& outer) {
    const Qt::WindowStates state = frm->windowState();
    const bool hiddenAndNotNormal =
        !frm->isVisible() && (state & (Qt::WindowMaximized | Qt::WindowMinimized));
    if (hiddenAndNotNormal)
        frm->setWindowState(Qt::WindowNoState);
    FramedPlacement::place(frm, outer);
    if (hiddenAndNotNormal)
        frm->setWindowState(state);
}

QString storeProblem() {
    registry::Store& store = registry::Store::user();
    if (store.check() != registry::StoreUnreadable)
        return QString();
    using Problem = registry::Store::Problem;
    switch (store.problemKind()) {
    case Problem::NotAFile:
        return QStringLiteral("non è un file");
    case Problem::CannotOpen:
        return QStringLiteral("non si può aprire");
    case Problem::NotJson:
        return QStringLiteral("il suo contenuto non è JSON valido (errore al carattere %1)")
            .arg(store.problemOffset());
    case Problem::NotAStore:
        return QStringLiteral("non contiene impostazioni");
    case Problem::None:
        break;
    }
    return store.problem();
}

bool storeWritable(QStringList& unsaved) {
    const registry::Store& store = registry::Store::user();
    const auto item = [&](const QString& why) -> QString {
        return QStringLiteral("le impostazioni della finestra: il file \"") + store.filePath() +
               QStringLiteral("\" ") + why + QStringLiteral(" e non è stato modificato");
    };
    if (const QString problem = storeProblem(); !problem.isEmpty()) {
        if (firstTimeUnreadable(problem))
            unsaved << item(QStringLiteral("non può essere letto (") + problem + u')');
        return false;
    }
    if (!store.isReadOnly())
        return true;
    const QString readOnly = item(QStringLiteral("è in sola lettura"));
    if (firstTimeThisRun(readOnly))
        unsaved << readOnly;
    return false;
}

QString storeNotWritten() {
    return QStringLiteral("le impostazioni della finestra: il file \"") +
           registry::Store::user().filePath() + QStringLiteral("\" non può essere scritto");
}

bool firstTimeThisRun(const QString& what) {
    static std::weak_ptr<cRegistry> run;
    static QSet<QString> said;
    if (run.lock() != bMain::oRegistry) {
        run = bMain::oRegistry;
        said.clear();
    }
    if (said.contains(what))
        return false;
    said.insert(what);
    return true;
}

bool firstTimeUnreadable(const QString& problem) {
    return firstTimeThisRun(QStringLiteral("unreadable ") + registry::Store::user().filePath() +
                            u' ' + problem);
}

void writeBeside(const std::function<void()>& writes) {
    const auto step = [&writes] {
        FileSteps::checkpoint("write settings");
        writes();
    };
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        step();
        return;
    }
    // The busy pointer while the window waits for the files.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto pointerBack = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    OffWindowThread::run(step, [] {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    });
}

void sayUnsaved(const QStringList& unsaved, QWidget* owner) {
    if (!unsaved.isEmpty())
        StartupWarning::show(QStringLiteral("Impostazioni non salvate"),
                             QStringLiteral("Non è stato possibile salvare ") +
                                 unsaved.join(QStringLiteral(";\r\n")) + u'.',
                             owner);
}

QString notNumbers(const QWidget* frm, const QStringList& values) {
    const bool one = values.size() == 1;
    return QStringLiteral("Nel file delle impostazioni \"") + registry::Store::user().filePath() +
           QStringLiteral("\", sezione \"HKEY_CURRENT_USER\\") + cSetting::SectionKey(frm) +
           (one ? QStringLiteral("\", il valore ") : QStringLiteral("\", i valori ")) +
           values.join(QStringLiteral(", ")) +
           (one ? QStringLiteral(" non è un numero") : QStringLiteral(" non sono numeri"));
}

int pixelsOfTwips(double twips, int twipsPerPixel) {
    const double pixels = twips / twipsPerPixel;
    // A value that is no number at all lies as far off as any.
    if (std::isnan(pixels))
        return int(kFarthest);
    return qRound(qBound(-kFarthest, pixels, kFarthest));
}

QRect fitOnScreens(const QRect& wanted, const QList<QRect>& screens, const QRect& fallback) {
    if (screens.isEmpty())
        return wanted;
    if (!wanted.isEmpty()) {
        for (const QRect& screen : screens)
            if (screen.contains(wanted))
                return wanted;
        if (const qsizetype on = screenMost(wanted, screens); on >= 0)
            return moveOnto(wanted, screens[on]);
    }
    const qsizetype on = screenMost(fallback, screens);
    return moveOnto(fallback, screens[qMax<qsizetype>(on, 0)]);
}

QList<QRect> desktopScreens() {
    QList<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas << screen->availableGeometry();
    return areas;
}

void keepOnScreens(QWidget* frm, const QRect& fallback) {
    const QRect outer = placementOf(frm);
    const QRect fitted = fitOnScreens(outer, desktopScreens(), fallback);
    if (fitted != outer)
        setPlacement(frm, fitted);
}

} // namespace WindowSettings
