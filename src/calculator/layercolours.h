// The default colours of the calculator's pieces. Every placed piece takes
// the next colour of the main window's cycle, as a new pallet does; a load of
// thousands of pieces takes them in one go instead of one query each.
#pragma once

#include <QList>
#include <QtGlobal>

namespace PieceColours {

// Hands out `count` colours of the default-colour cycle, in order, and leaves
// the main window's cursor where `count` calls of cFunction::GetNextColor
// would leave it, with the same colours. The first step is such a call (it
// seeds an empty cycle and reports its own failures); the cycle is then read
// once and walked in memory. A cycle that cannot be walked that way (a
// position or colour out of range) takes one call per colour.
QList<qint32> handOut(int count);

} // namespace PieceColours
