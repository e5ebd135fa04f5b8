// The pallets panel of the real main window over a large warehouse: the
// selection's commands, the first filter key and the delete of one pallet,
// each as the longest time the window stood still (see the .cpp).
#pragma once

// Installs a data folder with `pallets` pallets, starts the program on it,
// works the pallets panel and prints one line per measure. Returns the
// process's exit code: 0, or 1 when the start failed or a command did not
// do what it should.
int warehouseWindowLines(int pallets);
