// cOptimize: the one place where the program runs the packing engine and the
// shortest-route search over delivery stops. Every caller creates a fresh
// instance for one run, sets its mode fields, calls, and releases it; the
// route search's events arrive synchronously inside the call.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <optional>

class EngineLibrary;
class OptimizeClock;

// A point table: one row per point (0 = the start), three columns: longitude
// and latitude in decimal degrees, then the point's code of any kind.
using RouteTable = QList<QVariantList>;

class cOptimize : public QObject {
    Q_OBJECT

public:
    // What the class takes from outside itself. Tests stand in their own;
    // the program uses the defaults.
    struct Services {
        EngineLibrary* engine = nullptr; // nullptr: BrimloLoad beside the program
        OptimizeClock* clock = nullptr;  // nullptr: the real time and event loop
        // The full path of the engine exchange database; empty: sDbBoxData.
        std::function<QString()> exchangeDatabase;
        // The access tag sent to the engine; empty: the setting.
        std::function<QString()> accessTag;
    };

    // The built-in access tag, the setting's default: 14 characters, "<",
    // twelve letters and digits, ">". The engine knows the same value.
    static QString builtInAccessTag();
    // The access tag setting: HKEY_CURRENT_USER "Software\OrvantoWorks\" +
    // application title + "\Engine", text value "AccessTag"; the built-in
    // tag when it is missing or empty.
    static QString accessTagSetting();

    explicit cOptimize(QObject* parent = nullptr);
    explicit cOptimize(Services services, QObject* parent = nullptr);

    // Price mode of the next engine run: 0 = the engine ignores container
    // prices, any other value = it takes them into account.
    qint16 TipoOttimizzazione = 0;
    // Route mode of the caller: stored for it, never read here.
    qint16 TipoRoute = 0;

    // Runs the engine once on the exchange database (which the caller has
    // written and closed) and returns when the engine is done. Returns the
    // engine's result code widened to 32 bits, or -2 when no usable answer
    // came: the library or an entry point is missing, or the engine answered
    // -1; that answer comes only after a wait of more than 10 seconds, during
    // which the message loop runs. Never returns -1, never shows a message,
    // never throws.
    qint32 OttimizzaPallet();

    // The shortest open route that starts at point 0 of `p` and visits points
    // 1..TotPoints once each; among equal totals the first order in
    // lexicographic order of the point numbers (the last one when every total
    // is 0). Returns rows 0..TotPoints of `p` in route order, copied
    // unchanged. Raises RouteProgress TotPoints² times (letting the message
    // loop run after each) and RouteFinish once just before returning.
    // A TotPoints outside 0..14, a table with fewer than TotPoints + 1 rows of
    // three columns, or a coordinate that is not a finite number shows the
    // standard error report and returns an empty table without RouteFinish.
    RouteTable OptimizeRoute(const RouteTable& p, qint16 TotPoints);

signals:
    // Progress of the route search, a whole number of at most 100.
    void RouteProgress(double xProg);
    // The route search is done: its total in degrees, its duration in whole
    // seconds and the number of stops.
    void RouteFinish(double DistanzaTotale, double SecondiElaborazione, qint16 TotPoints);

private:
    EngineLibrary& engine() const;
    OptimizeClock& clock() const;
    // The engine's Optimize call, made in a thread of its own while the
    // clock turns the message loop.
    std::optional<std::int16_t> optimizeBesideTheLoop(const QByteArray& connection);

    Services m_services;
};
