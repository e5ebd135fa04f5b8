// The installed main-window host of the shared services.
#include "services/servicehost.h"

#include "services/apperror.h"
#include "services/freedmemory.h"
#include "services/mousepointer.h"
#include "services/resumenext.h"
#include "services/windowfilewait.h"

namespace {
ServiceHost* g_host = nullptr;
}

ServiceHost* ServiceHost::instance() {
    return g_host;
}

ServiceHost& ServiceHost::require() {
    if (g_host == nullptr)
        throw AppError(QStringLiteral("La finestra principale non è disponibile"));
    return *g_host;
}

void ServiceHost::install(ServiceHost* host) {
    g_host = host;
    // A window to keep answering: the database layer waits for held files
    // beside it from now on.
    if (host != nullptr)
        WindowFileWait::install();
}

void ServiceHost::showDataAgain() {
    ResumeNext skip;
    skip.step([&] { InizialieRecordset(); });
    skip.step([&] { showContainersPanel(); });
    MousePointer::normal();
    // The rows the window held before are gone, those read anew in place.
    FreedMemory::giveBack();
}
