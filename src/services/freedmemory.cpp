// FreedMemory::giveBack over glibc's malloc_trim, on the thread that frees
// what the program let go.
#include "services/freedmemory.h"

#include "platform/jet/freedbeside.h"

#include <malloc.h>

namespace FreedMemory {

void giveBack() {
    // The walk over the free blocks of a million rows let go takes a few
    // hundred milliseconds: beside the window, which goes on answering,
    // once the rows let go before it have been freed there.
    jet::freeBeside([] {
        // No padding kept at the top of the main heap: every free page goes.
        malloc_trim(0);
    });
}

} // namespace FreedMemory
