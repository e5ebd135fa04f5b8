// The memory a command freed, given back to the system. glibc's allocator
// keeps what a program frees for its next requests: after a command that
// read and let go of hundreds of thousands of rows (a database switch, a
// search, a print, a preview) the process would stay as large as at the
// command's peak, though it keeps none of those rows.
#pragma once

namespace FreedMemory {

// Returns the free pages of every allocator arena (the window's thread's and
// those of the threads that read beside it) to the system, from a thread of
// its own: the call returns at once, the pages go within a moment. Changes
// no memory in use. Called at the end of such a command, once its rows are
// let go.
void giveBack();

} // namespace FreedMemory
