// Closes the long-lived connections that hold a database file while the file
// is replaced, and reopens the same connections afterwards in the same order
// with the connection strings they have then.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace jet {
class Connection;
}

class ConnectionPause {
public:
    // Closes `cn` when it is open (a null or closed one is skipped) and
    // remembers it for reopen(). Throws when closing fails.
    void close(const std::shared_ptr<jet::Connection>& cn);
    // Reopens every connection closed here, in closing order, going on past
    // failures. Returns false when any stayed closed.
    bool reopen();
    // After a reopen() that returned false: why the first connection that
    // stayed closed could not be opened, in the user's words, naming its file.
    const QString& failure() const { return m_failure; }

private:
    std::vector<std::shared_ptr<jet::Connection>> m_closed;
    QString m_failure;
};
