// The window's side of every wait for a database file that another program
// holds: the database layer never sleeps on the window's thread, but hands
// each pause of its busy wait here. A thread of its own sleeps through the
// pause while the message loop turns, so the window paints and answers; the
// window is held meanwhile (FileWork's hold of the main window, when there
// is one, with its progress moving, and the busy pointer), and no click or
// key reaches any window, a dialog's included, so nothing can start on the
// connection whose statement waits. Once the layer's busy time-out is spent
// the statement fails with jet::Error::FileInUse, for the command to say so.
#pragma once

namespace WindowFileWait {

// Makes the program's waiter the database layer's: from then on a statement
// on the window's thread that finds its file held waits beside the window.
// Called once the application exists; calling it again changes nothing.
void install();

} // namespace WindowFileWait
