// cFunction: the optimisation run counter in CT01_CONTATORI. Reading the
// last run number writes nothing unless the counter row is missing, so a
// file another workstation reads, or a full disk, never stands in the way of
// a read.
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/procedure.h"

namespace {

// Opens the counter row: the first row with code 1, none when missing.
void openCounter(jet::Recordset& rst, jet::Connection& xConn) {
    rst.Open(QStringLiteral(
                 "select CT01_OPTIM, CT01_CODE_AN05 from CT01_CONTATORI where CT01_CODE_AN05 = 1"),
             xConn);
}

bool missing(jet::Recordset& rst) {
    return rst.BOF() && rst.EOF_();
}

// The number the counter row holds; a row without one cannot be read.
double storedValue(jet::Recordset& rst) {
    const QVariant stored = rst.Fields(QStringLiteral("CT01_OPTIM")).Value();
    if (stored.isNull())
        throw AppError(QStringLiteral("Utilizzo non valido di Null"));
    return stored.toDouble();
}

// Adds the counter row, code 1, standing on it.
void addCounter(jet::Recordset& rst) {
    rst.AddNew();
    rst.Fields(QStringLiteral("CT01_CODE_AN05")).setValue(1);
}

} // namespace

double cFunction::GetLastContatore(jet::Connection& xConn) {
    Procedure proc(QStringLiteral("cFunction.GetLastContatore"));
    return proc.run(0.0, [&] {
        proc.at(1000);
        jet::Recordset rst;
        openCounter(rst, xConn);
        proc.at(1005);
        if (!missing(rst)) {
            proc.at(1010);
            return storedValue(rst);
        }
        proc.at(1015);
        addCounter(rst);
        rst.Fields(QStringLiteral("CT01_OPTIM")).setValue(1.0);
        proc.at(1020);
        // A missing row counts as run 1 whether stored or not, and the next
        // run stores it: a file that cannot take the write now (held by
        // another workstation, a full disk) is no failure of the read.
        DatabaseFailure::passingText(xConn.DataSource(), [&] { rst.Update(); });
        return 1.0;
    });
}

double cFunction::GetNewContatore(jet::Connection& xConn, QString* refused) {
    Procedure proc(QStringLiteral("cFunction.GetNewContatore"));
    return proc.run(0.0, [&] {
        const auto next = [&] {
            proc.at(1000);
            jet::Recordset rst;
            openCounter(rst, xConn);
            double current = 0;
            proc.at(1005);
            if (missing(rst)) {
                addCounter(rst);
            } else {
                proc.at(1010);
                current = storedValue(rst);
            }
            proc.at(1015);
            const double value = current + 1;
            rst.Fields(QStringLiteral("CT01_OPTIM")).setValue(value);
            proc.at(1020);
            rst.Update();
            return value;
        };
        if (!refused)
            return next();
        double value = 0;
        *refused = DatabaseFailure::passingText(xConn.DataSource(), [&] { value = next(); });
        return value;
    });
}
