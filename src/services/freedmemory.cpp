// FreedMemory::giveBack over glibc's malloc_trim, on a thread of the pool.
#include "services/freedmemory.h"

#include <QThreadPool>

#include <malloc.h>

namespace FreedMemory {

void giveBack() {
    // The walk over the free blocks of a million rows let go takes a few
    // hundred milliseconds: beside the window, which goes on answering. The
    // pool waits for it before the program ends.
    QThreadPool::globalInstance()->start([] {
        // No padding kept at the top of the main heap: every free page goes.
        malloc_trim(0);
    });
}

} // namespace FreedMemory
