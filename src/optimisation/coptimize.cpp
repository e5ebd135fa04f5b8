// cOptimize: the engine call with its wait, and the route search with its
// events. The search itself lives in RouteSearch; this file turns the point
// table into numbers, raises the events and builds the result table.
#include "optimisation/coptimize.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/optimizeclock.h"
#include "optimisation/routesearch.h"
#include "platform/registry/registrystore.h"
#include "services/apperror.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

namespace {

// The texts the standard error report gives for the two ways a point table
// can be unusable.
QString outOfRange() {
    return QStringLiteral("Indice non compreso nell'intervallo");
}
QString typeMismatch() {
    return QStringLiteral("Tipo non corrispondente");
}

double coordinate(const QVariant& value) {
    bool ok = false;
    const double number = value.isNull() ? 0 : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw AppError(typeMismatch());
    return number;
}

std::vector<RouteSearch::Point> routePoints(const RouteTable& p, int stops) {
    if (stops < 0 || stops > RouteSearch::kMaxStops || p.size() < stops + 1)
        throw AppError(outOfRange());
    std::vector<RouteSearch::Point> points;
    points.reserve(stops + 1);
    for (int i = 0; i <= stops; ++i) {
        if (p[i].size() < 3)
            throw AppError(outOfRange());
        points.push_back({coordinate(p[i][0]), coordinate(p[i][1])});
    }
    return points;
}

} // namespace

QString cOptimize::builtInAccessTag() {
    return QStringLiteral("<BL7Kq2Xw9RmT>");
}

QString cOptimize::accessTagSetting() {
    // Read from the store itself: the engine call shows no message, not even
    // for a store that cannot be read.
    registry::Value stored;
    const registry::Status status = registry::Store::user().queryValue(
        registry::HKEY_CURRENT_USER,
        QStringLiteral("Software\\OrvantoWorks\\") + AppTitle::title() + QStringLiteral("\\Engine"),
        QStringLiteral("AccessTag"), &stored);
    if (status != registry::Success || stored.type != registry::REG_SZ)
        return builtInAccessTag();
    // Text values keep their closing NUL.
    const QString tag = QString::fromUtf8(stored.data.left(qMax(0, stored.data.size() - 1)));
    return tag.isEmpty() ? builtInAccessTag() : tag;
}

cOptimize::cOptimize(QObject* parent) : cOptimize(Services{}, parent) {}

cOptimize::cOptimize(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

EngineLibrary& cOptimize::engine() const {
    return m_services.engine ? *m_services.engine : EngineLibrary::program();
}

OptimizeClock& cOptimize::clock() const {
    return m_services.clock ? *m_services.clock : OptimizeClock::program();
}

std::optional<std::int16_t> cOptimize::optimizeBesideTheLoop(const QByteArray& connection) {
    // The engine may work for many seconds. It works in a thread of its own
    // while this thread keeps turning the message loop, so the window
    // repaints and shows that the run goes on; the call still returns only
    // when the engine has answered. Nothing else uses the engine or its
    // exchange database meanwhile: the caller has written and closed it.
    EngineLibrary& library = engine();
    std::optional<std::int16_t> answer;
    std::atomic<bool> answered = false;
    {
        // Joined however the wait ends: the engine works on the connection
        // text and writes the answer on this stack, and a failure in the
        // message loop must not take them away from under it.
        std::jthread worker([&] {
            // A failure to call it is no answer, as on this thread.
            try {
                answer = library.optimize(connection);
            } catch (...) {
            }
            answered = true;
        });
        while (!answered)
            clock().engineWorking();
    }
    return answer;
}

qint32 cOptimize::OttimizzaPallet() {
    // Every statement runs even when the one before failed: the caller only
    // ever sees a result code.
    ResumeNext skip;
    qint32 result = -1;
    QString database;
    skip.step([&] {
        database = m_services.exchangeDatabase ? m_services.exchangeDatabase() : bMain::sDbBoxData;
    });
    skip.step([&] { clock().yield(); });
    skip.step([&] {
        const std::int16_t mode = TipoOttimizzazione == 0 ? 0 : -1;
        if (const auto answer = engine().considerPrice(mode))
            result = *answer;
    });
    double start = 0;
    skip.step([&] { start = clock().elapsedSeconds(); });
    skip.step([&] {
        // ConsiderPrice's answer is no engine result: when Optimize cannot
        // be called the run did not happen, and the wait below must turn
        // that into -2 rather than hand back a false success.
        result = -1;
        const QString tag = m_services.accessTag ? m_services.accessTag() : accessTagSetting();
        const QByteArray connection = (QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") +
                                       QStringLiteral("Data Source=") + database + tag)
                                          .toLocal8Bit();
        if (const auto answer = optimizeBesideTheLoop(connection))
            result = *answer;
    });
    skip.step([&] { clock().yield(); });
    while (result == -1) {
        skip.step([&] {
            if (clock().elapsedSeconds() - start > 10.0)
                result = -2;
        });
        skip.step([&] { clock().idle(); });
    }
    return result;
}

RouteTable cOptimize::OptimizeRoute(const RouteTable& p, qint16 TotPoints) {
    Procedure proc(QStringLiteral("cOptimize.OptimizeRoute"));
    return proc.run(RouteTable(), [&] {
        proc.at(1000);
        const qint64 started = clock().wallSeconds();
        proc.at(1005);
        const int n = TotPoints;
        const RouteSearch::Distances legs(routePoints(p, n));

        proc.at(1010);
        RouteSearch::Hooks hooks;
        hooks.levelTwoHandled = [&](int a1, int a2) {
            // (100 - n) / n * a1 + a2 rounded down, in whole numbers so that
            // the last value is exactly 100 for every n.
            emit RouteProgress(double((100 - n) * a1 / n + a2));
            clock().yield();
        };
        hooks.levelSixHandled = [&] {
            clock().yield();
        };
        const RouteSearch::Route best = RouteSearch::shortest(legs, hooks);

        proc.at(1015);
        RouteTable route;
        route.reserve(n + 1);
        for (int point : best.order)
            route.append(QVariantList{p[point][0], p[point][1], p[point][2]});

        proc.at(1020);
        const qint64 seconds = clock().wallSeconds() - started;
        emit RouteFinish(best.total, double(seconds), TotPoints);
        return route;
    });
}
