// The application-wide mouse pointer: the hourglass while the user waits, and
// back to the default (every hourglass set so far removed).
#pragma once

namespace MousePointer {

void hourglass();
void normal();

} // namespace MousePointer
