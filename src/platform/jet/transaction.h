// jet::InTransaction: writes that belong together, stored whole or not at
// all, whatever fails: the work itself, or the commit that a file another
// workstation reads or a full disk refuses.
#pragma once

#include "platform/jet/connection.h"
#include "platform/jet/error.h"

namespace jet {

// Runs `work` in a transaction of `connection` and commits it. When the work
// or the commit fails, the transaction is rolled back (a refused commit has
// stored nothing either) and the failure is passed on: no transaction is left
// open on the connection.
template <class Work> void InTransaction(Connection& connection, Work&& work) {
    connection.BeginTrans();
    try {
        work();
        connection.CommitTrans();
    } catch (...) {
        try {
            connection.RollbackTrans();
        } catch (const Error&) {
            // The connection is closed: the transaction went with it, and
            // the failure that brought us here is the one to report.
        }
        throw;
    }
}

} // namespace jet
