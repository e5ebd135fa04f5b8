/*
 * Installs a probe on FileSteps that notes each run of a chosen step for as long as this object
 * lives. A run on the window's thread is noted as such. A run on another thread posts `meanwhile`
 * to the window's thread and blocks until it has run or the patience is spent. Notes go into one
 * list under a mutex, because steps may report from several threads at once.
 */
#include "support/stepsnoted.h"

#include "services/filesteps.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

StepsNoted::StepsNoted(const QStringList& steps,
                       std::function<void(const QString& step)> meanwhile) {
    FileSteps::setProbe([this, steps, meanwhile](const QString& ran) {
        if (!steps.contains(ran))
            return;
        const bool windowsThread =
            QThread::currentThread() == QCoreApplication::instance()->thread();
        // Asked of the window's thread, which answers only if it turns its
        // message loop while the step runs.
        bool answered = false;
        // On the window's thread, a posted call could not run until the step returned, so waiting
        // for it would only spend the whole patience.
        if (!windowsThread) {
            // The promise is shared with the posted lambda. That lambda may still run after a
            // timed-out wait has left this scope.
            auto answer = std::make_shared<std::promise<void>>();
            std::future<void> answering = answer->get_future();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [answer, meanwhile, ran] {
                    if (meanwhile)
                        meanwhile(ran);
                    answer->set_value();
                },
                Qt::QueuedConnection);
            answered = answering.wait_for(std::chrono::milliseconds(kPatienceMs)) ==
                       std::future_status::ready;
        }
        const std::lock_guard hold(m_noting);
        m_runs << ran + (windowsThread ? QStringLiteral(" on the window's thread") : QString()) +
                      (answered ? QStringLiteral(", the window answering") : QString());
    });
}

StepsNoted::~StepsNoted() {
    // The probe captured `this`, so it is cleared before the object goes.
    FileSteps::setProbe({});
}

QStringList StepsNoted::runs() const {
    const std::lock_guard hold(m_noting);
    return m_runs;
}
