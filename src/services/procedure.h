// The frame of a procedure that follows the program's error convention: it
// numbers its statements (from 1000 upward, in steps of 5 as a rule) with
// at(), runs its body through run(), and any failure inside is caught at this
// edge, shown in the standard error report with the routine's name and the
// number of the statement that failed, and turned into a normal return. A
// failure that passes (a held file, a full disk: DatabaseFailure) or a
// column another workstation dropped is shown in the planner's words
// instead (ErrorReport::showRefusal).
//
//     double cFunction::GetNewContatore(jet::Connection& xConn) {
//         Procedure proc("cFunction.GetNewContatore");
//         return proc.run(0.0, [&] {
//             proc.at(1000);
//             ...
//             return value;
//         });
//     }
#pragma once

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

class Procedure {
public:
    // `routine` names the object and the procedure, "cFunction.ShowMessage".
    explicit Procedure(QString routine) : m_routine(std::move(routine)) {}

    // Marks the statement about to run.
    void at(int line) { m_line = line; }
    int line() const { return m_line; }
    const QString& routine() const { return m_routine; }

    // Shows the standard error report for the current statement.
    void report(const QString& description) const;

    // Runs `body`; when it throws, reports the failure and returns
    // `onFailure`. The body's result converts to the type of `onFailure`.
    template <class R, class Body> R run(R onFailure, Body&& body) {
        try {
            return std::forward<Body>(body)();
        } catch (...) {
            reportCurrentException();
        }
        return onFailure;
    }

    // The same for a body without a result. Returns false after a failure.
    template <class Body> bool run(Body&& body) {
        try {
            std::forward<Body>(body)();
            return true;
        } catch (...) {
            reportCurrentException();
        }
        return false;
    }

    // The description of the exception being handled (what() of a
    // std::exception); only valid inside a catch block.
    static QString currentExceptionText();
    // Shows the exception being handled as a procedure's edge shows it, for
    // the statement `line` of `routine`: in the standard error report, or
    // in the planner's words when it passes. Only inside a catch block.
    static void reportCurrent(const QString& routine, int line);

private:
    void reportCurrentException() const;

    QString m_routine;
    int m_line = 0;
};
