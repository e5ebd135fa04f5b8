// FreedMemory::giveBack over glibc's malloc_trim.
#include "services/freedmemory.h"

#include <malloc.h>

namespace FreedMemory {

void giveBack() {
    // No padding kept at the top of the main heap: every free page goes.
    malloc_trim(0);
}

} // namespace FreedMemory
