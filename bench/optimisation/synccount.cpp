// The two calls are taken over in the bench itself: the dynamic linker finds
// them here before the C library, for the SQLite library as for every other
// one loaded into the process, so each call is counted on its way through.
#include "synccount.h"

#include <atomic>

#include <dlfcn.h>

namespace {

std::atomic<long> g_syncs{0};

using SyncCall = int (*)(int);

int passOn(const char* name, int fd) {
    ++g_syncs;
    const auto call = reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
    return call(fd);
}

} // namespace

extern "C" int fsync(int fd) {
    return passOn("fsync", fd);
}

extern "C" int fdatasync(int fd) {
    return passOn("fdatasync", fd);
}

namespace SyncCount {

long syncs() {
    return g_syncs.load();
}

} // namespace SyncCount
