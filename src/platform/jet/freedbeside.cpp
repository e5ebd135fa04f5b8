// jet::freeBeside over a pool of one thread, which keeps the tasks' order.
#include "platform/jet/freedbeside.h"

#include <QThreadPool>

namespace jet {

void freeBeside(std::function<void()> task) {
    // Waited for when the program ends, as the global pool is.
    static QThreadPool pool;
    static const bool oneThread = (pool.setMaxThreadCount(1), true);
    Q_UNUSED(oneThread);
    pool.start(std::move(task));
}

} // namespace jet
