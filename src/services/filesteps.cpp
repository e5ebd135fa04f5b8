// Checkpoint probe of the file operations.
#include "services/filesteps.h"

namespace FileSteps {
namespace {
Probe& probe() {
    static Probe p;
    return p;
}
} // namespace

void checkpoint(const char* step) {
    if (probe())
        probe()(QString::fromLatin1(step));
}

void setProbe(Probe p) {
    probe() = std::move(p);
}

} // namespace FileSteps
