// SourceFailure: why a database source could not be opened, in the planner's
// words: which source, and what stands in the way. The drivers' own texts are
// English or in the machine's language and name the cause in their terms (a
// SQLite file that another program is writing fails as a file that is no
// database at all would), so the cause is found out here instead.
#pragma once

#include <QtGlobal>

class QSqlError;
class QString;
struct SourceConnection;

namespace SourceFailure {

// A SQLite file whose first statement failed with `error`.
QString unreadableFile(const SourceConnection& settings, const QSqlError& error);
// A PostgreSQL server the driver could not connect to, after trying for
// `triedMs` of the `waitSeconds` it waits for an answer. A driver that
// waited all that time got none; otherwise whether the server answers at
// all is asked again over a bare network connection, as long, which tells a
// server that is down from one that refused the database or the user.
QString refusedConnection(const SourceConnection& settings, qint64 triedMs, int waitSeconds);

} // namespace SourceFailure
