// Generated codes for new rows: a prefix followed by a whole number from 0 to
// 9999 that no row of the table uses yet ("_PALLET", "_ART", "Container n.").
// A few random draws are tried first, each checked with one statement on the
// table's connection; when they all hit used codes, the used codes are read
// once and the lowest free number is taken. So the search always ends: with a
// code, or with nothing when all 10000 are in use.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace jet {
class Connection;
}

namespace FreeCode {

inline constexpr int kCodes = 10000;

// Draws one number in [0, kCodes).
using Draw = std::function<int()>;

// The default draw: seeded from the clock at every call, as the add commands
// reseed before each draw.
int clockDraw();

// A free code of `table`.`column` on `connection`, or nullopt when every code
// is taken. Codes compare as the table compares them (letter case ignored).
// Throws jet::Error when a statement fails.
std::optional<QString> find(jet::Connection& connection, const QString& table,
                            const QString& column, const QString& prefix,
                            const Draw& draw = clockDraw);

} // namespace FreeCode
