// Where the program ran one of its file steps (FileSteps' probe): on the
// window's thread, or beside it with the window answering a call posted to
// it meanwhile. For tests that a step is done off the window's thread while
// the window stays alive.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class StepsNoted {
public:
    // Notes each run of the step named `step` while it lives.
    explicit StepsNoted(const QString& step) : StepsNoted(QStringList{step}) {}
    // Notes each run of the steps named in `steps`; while one of them runs
    // beside the window, `meanwhile` (when given) is called with its name on
    // the window's thread, as the window answers: a look at the window, or
    // a click, while the step works.
    explicit StepsNoted(const QStringList& steps,
                        std::function<void(const QString& step)> meanwhile = {});
    ~StepsNoted();
    StepsNoted(const StepsNoted&) = delete;
    StepsNoted& operator=(const StepsNoted&) = delete;

    // One line a run, in order: the step's name, then " on the window's
    // thread", or ", the window answering" when it ran beside the window
    // and the window answered meanwhile.
    QStringList runs() const;

private:
    mutable std::mutex m_noting;
    QStringList m_runs;
};
