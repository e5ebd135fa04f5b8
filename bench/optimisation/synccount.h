// How many times this process has asked the kernel to put a file's data on
// the disk (fsync and fdatasync), the calls SQLite makes at every commit,
// whichever connection or library (the program's or the engine's) commits.
#pragma once

namespace SyncCount {

long syncs();

} // namespace SyncCount
