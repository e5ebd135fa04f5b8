// SourceQuery: one statement of a database source, run on a thread of its
// own over a connection of its own, so that a source that answers slowly or
// never (a view without end) cannot hold the window. Its rows are handed
// over as they come, at most a few blocks ahead of the caller. The caller
// may stop it at any moment and never waits for it: a SQLite or PostgreSQL
// statement is interrupted, and the thread of a driver that cannot be
// interrupted finishes on its own and cleans up after itself.
#pragma once

#include "import/sourceconnection.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

struct SourceQueryState;

class SourceQuery : public QObject {
    Q_OBJECT

public:
    SourceQuery(const SourceConnection& settings, const QString& sql);
    // Stops the statement.
    ~SourceQuery() override;

    void start();
    void stop();

    // The statement's columns, known once its first row is (or it ended).
    QStringList columns() const;
    // Moves the rows read so far to the caller.
    std::vector<QVariantList> takeRows();
    bool hasRows() const;
    // True when the statement ended (every row read, or failed) or was stopped.
    bool hasEnded() const;
    // What ended it: None for every row read (or a stop), else the
    // connection that could not be opened or the statement that failed.
    enum class Failure { None, Connection, Statement };
    Failure failure() const;
    // Why the connection could not be opened, as SourceDatabase says it.
    QString connectionError() const;

signals:
    // Something of the above changed; sent to this object's thread.
    void changed();

private:
    std::shared_ptr<SourceQueryState> m_state;
    SourceConnection m_settings;
    QString m_sql;
};
