// Files that are no plain file, as a planner may find one where a database
// or a lock file should be: a socket a program listening on it left behind.
#pragma once

#include <QString>

// Binds a Unix socket at `path` (short enough for a socket's address) and
// closes it, leaving the socket file there; false when it could not.
bool makeSocket(const QString& path);
