// The held file waited for beside the window, and the step tried again.
#include "services/heldfileretry.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "services/databasefailure.h"
#include "services/filework.h"
#include "services/mousepointer.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace HeldFileRetry {
namespace {

// The connections' statements refused at once while it lives; a connection
// named twice is let wait again as it was before the first.
class NoneWaits {
public:
    explicit NoneWaits(std::initializer_list<const jet::Connection*> connections) {
        for (const jet::Connection* connection : connections)
            m_notHere.push_back(std::make_unique<jet::Connection::WithoutWaiting>(*connection));
    }
    ~NoneWaits() {
        // Guards are dropped newest first, since a vector's own destruction order is not promised;
        // for a connection named twice the first guard ends last and puts back the state from
        // before both.
        while (!m_notHere.empty())
            m_notHere.pop_back();
    }
    NoneWaits(const NoneWaits&) = delete;
    NoneWaits& operator=(const NoneWaits&) = delete;

private:
    std::vector<std::unique_ptr<jet::Connection::WithoutWaiting>> m_notHere;
};

void tryHere(std::initializer_list<const jet::Connection*> connections,
             const std::function<void()>& step) {
    // The guard ends with this call, even when step throws, so statements of these connections
    // wait normally again afterwards.
    const NoneWaits notHere(connections);
    step();
}

} // namespace

void run(ServiceHost& host, std::initializer_list<const jet::Connection*> connections,
         const std::function<void()>& step) {
    try {
        tryHere(connections, step);
        return;
    } catch (const jet::Error& e) {
        // Only a held file leads to waiting; any other failure leaves here unchanged.
        if (e.number() != jet::Error::FileInUse)
            throw;
    }
    QStringList files;
    // Connections on one file are waited for once.
    for (const jet::Connection* connection : connections)
        if (!files.contains(connection->ConnectionString()))
            files << connection->ConnectionString();
    {
        // The hold and the hourglass end at the block's close, before the second try, which runs
        // on this thread again.
        FileWork work(host);
        const MousePointer::HourglassWhile busy;
        work.run([&files] {
            for (const QString& file : files) {
                try {
                    jet::Connection::WaitForTheFile(file);
                } catch (const jet::Error& e) {
                    // Still held: the step's own refusal says so.
                    if (e.number() != jet::Error::FileInUse)
                        throw;
                    // One file still held ends the wait for the rest: the second try would be
                    // refused anyway.
                    return;
                }
            }
        });
    }
    // What this try throws reaches the caller.
    tryHere(connections, step);
}

void run(ServiceHost& host, const jet::Connection& connection, const std::function<void()>& step) {
    run(host, {&connection}, step);
}

QString refusal(ServiceHost& host, const jet::Connection& connection,
                const std::function<void()>& step) {
    return DatabaseFailure::passingText(connection.DataSource(),
                                        [&] { run(host, connection, step); });
}

} // namespace HeldFileRetry
