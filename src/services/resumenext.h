// For procedures that must go on regardless (settings, data-file operations,
// the engine call, recordset events): each statement runs through step(), a
// failure is swallowed and the next statement runs. The first failure is
// kept, so an outcome message can still tell what really happened.
//
//     ResumeNext skip;
//     skip.step([&] { cnTemp.Close(); });
//     skip.step([&] { QFile::remove(backup); });
//     if (skip.failed()) ...
#pragma once

#include <QString>

#include <utility>

class ResumeNext {
public:
    // Runs one statement; returns false when it threw.
    template <class Statement> bool step(Statement&& statement) noexcept {
        try {
            std::forward<Statement>(statement)();
            return true;
        } catch (...) {
            noteCurrentException();
        }
        return false;
    }

    // A failure that is not an exception (a call that returned false).
    void fail(const QString& description);

    // Whether any step failed since construction or the last clear().
    bool failed() const { return m_failures > 0; }
    int failures() const { return m_failures; }
    // Text of the first failure, empty when none.
    const QString& firstError() const { return m_firstError; }
    // Forgets the failures seen so far ("clear the error state").
    void clear();

private:
    void noteCurrentException() noexcept;

    int m_failures = 0;
    QString m_firstError;
};
