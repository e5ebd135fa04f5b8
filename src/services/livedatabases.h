// The database files the program itself works in. A backup or a saved result
// written over one of them would replace live data (for the attached shared
// database, the data of every workstation), so such a target is refused.
#pragma once

#include <QString>

#include <optional>

namespace LiveDatabases {

// What `path` is to the program, in the user's words ("il database dei dati
// locale", ...), or nullopt when it names none of the program's databases.
std::optional<QString> roleOf(const QString& path);

} // namespace LiveDatabases
