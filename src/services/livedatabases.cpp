// The program's own database files, from the paths start-up resolved.
#include "services/livedatabases.h"

#include "services/filereplace.h"
#include "startup/bmain.h"

#include <utility>

namespace LiveDatabases {

// Compares `path` with each database path start-up resolved, in turn, and returns the role of the
// first that is the same file; a database whose path is empty is passed over, so it never matches.
std::optional<QString> roleOf(const QString& path) {
    // The first of each pair refers to the bMain string itself, so every call reads the paths as
    // they stand then.
    const std::pair<const QString&, QString> databases[] = {
        {bMain::sDbLocale, QStringLiteral("il database dei dati locale")},
        {bMain::sDbDefault, QStringLiteral("il database condiviso collegato")},
        {bMain::sDbTemp, QStringLiteral("il database di lavoro")},
        {bMain::sDb3D, QStringLiteral("il database della vista 3D")},
        {bMain::sDbBoxData, QStringLiteral("il database di scambio con il motore di calcolo")},
    };
    for (const auto& [database, role] : databases)
        if (!database.isEmpty() && FileReplace::sameFile(path, database))
            return role;
    return std::nullopt;
}

} // namespace LiveDatabases
