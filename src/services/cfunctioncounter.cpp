// cFunction: the optimisation run counter in CT01_CONTATORI.
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/procedure.h"

namespace {

// Reads the counter row (adding it when missing), stores `advance(current)`
// and returns it. `startValue` is the current value of a new row.
template <class Advance>
double runCounter(Procedure& proc, jet::Connection& xConn, double startValue, Advance advance) {
    proc.at(1000);
    jet::Recordset rst;
    rst.Open(QStringLiteral(
                 "select CT01_OPTIM, CT01_CODE_AN05 from CT01_CONTATORI where CT01_CODE_AN05 = 1"),
             xConn);
    double current = 0;
    proc.at(1005);
    if (rst.BOF() && rst.EOF_()) {
        rst.AddNew();
        rst.Fields(QStringLiteral("CT01_CODE_AN05")).setValue(1);
        current = startValue;
    } else {
        proc.at(1010);
        const QVariant stored = rst.Fields(QStringLiteral("CT01_OPTIM")).Value();
        if (stored.isNull())
            throw AppError(QStringLiteral("Utilizzo non valido di Null"));
        current = stored.toDouble();
    }
    proc.at(1015);
    const double value = advance(current);
    rst.Fields(QStringLiteral("CT01_OPTIM")).setValue(value);
    proc.at(1020);
    rst.Update();
    rst.Close();
    return value;
}

} // namespace

double cFunction::GetLastContatore(jet::Connection& xConn) {
    Procedure proc(QStringLiteral("cFunction.GetLastContatore"));
    return proc.run(0.0, [&] { return runCounter(proc, xConn, 1.0, [](double v) { return v; }); });
}

double cFunction::GetNewContatore(jet::Connection& xConn) {
    Procedure proc(QStringLiteral("cFunction.GetNewContatore"));
    return proc.run(0.0,
                    [&] { return runCounter(proc, xConn, 0.0, [](double v) { return v + 1; }); });
}
