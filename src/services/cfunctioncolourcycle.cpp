// cFunction: the default colour cycle over AN03_COLORDEFAULT.
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/procedure.h"
#include "services/servicehost.h"
#include "startup/bmain.h"

#include <exception>
#include <limits>

namespace {
// The colour handed out when the table is empty, and written into it.
constexpr qint16 kSeedPos = 10;
constexpr qint32 kSeedColour = 10526975; // 0xA0A0FF

// The cycle's next colour into the main window's cursor, each statement
// marked on `proc`; throws what fails.
void advanceColourCycle(Procedure& proc, qint16 ColorCurrPos) {
    // The missing connection is checked before any query, so nothing runs against a null pointer.
    proc.at(1000);
    if (!bMain::cnLocale)
        throw AppError(QStringLiteral("Connessione al database locale mancante"));
    jet::Connection& cn = *bMain::cnLocale;
    ServiceHost& host = ServiceHost::require();
    const QString crlf = QStringLiteral("\r\n");
    // The shared head starts both queries, with CRLF between the clauses.
    const QString head = QStringLiteral("SELECT top 1 AN03_POS, AN03_COLOR") + crlf +
                         QStringLiteral("FROM AN03_COLORDEFAULT") + crlf;
    // The cycle goes by AN03_POS, so both queries name that order.
    const QString order = QStringLiteral("ORDER BY AN03_POS");
    proc.at(1005);
    // Picks the lowest AN03_POS strictly above the current one: with positions 3, 10 and 20,
    // current 10 gives 20, and current 20 gives no row.
    std::shared_ptr<jet::Recordset> rst = cn.Execute(head + QStringLiteral("WHERE AN03_POS > ") +
                                                     QString::number(ColorCurrPos) + crlf + order);
    proc.at(1010);
    // A null recordset or no row means the cursor was at or past the last position, so the cycle
    // wraps to the lowest one.
    if (!rst || rst->EOF_()) {
        proc.at(1015);
        rst = cn.Execute(head + order);
    }
    proc.at(1020);
    // Still no row after the wrap means the table is empty.
    if (rst && !rst->EOF_()) {
        const QVariant pos = rst->Fields(QStringLiteral("AN03_POS")).Value();
        bool ok = false;
        const qlonglong p = pos.toLongLong(&ok);
        // A null, non-numeric or out-of-range position throws before the cursor moves.
        if (pos.isNull() || !ok || p < std::numeric_limits<qint16>::min() ||
            p > std::numeric_limits<qint16>::max())
            throw AppError(QStringLiteral("Overflow"));
        // The position is stored before the colour is checked, so a bad AN03_COLOR leaves the new
        // position beside the old colour.
        host.setColorCurrPos(static_cast<qint16>(p));
        proc.at(1025);
        const QVariant colour = rst->Fields(QStringLiteral("AN03_COLOR")).Value();
        const qlonglong c = colour.toLongLong(&ok);
        if (colour.isNull() || !ok || c < std::numeric_limits<qint32>::min() ||
            c > std::numeric_limits<qint32>::max())
            throw AppError(QStringLiteral("Overflow"));
        host.setColorCurrVal(static_cast<qint32>(c));
        return;
    }
    proc.at(1030);
    // The cursor takes the seed before the insert, so a failing insert still leaves the window on
    // the seed.
    host.setColorCurrPos(kSeedPos);
    host.setColorCurrVal(kSeedColour);
    proc.at(1035);
    cn.Execute(QStringLiteral("INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES (") +
               QString::number(kSeedPos) + QStringLiteral(", ") + QString::number(kSeedColour) +
               QLatin1Char(')'));
}

} // namespace

void cFunction::GetNextColor(qint16 ColorCurrPos, qint32 ColorCurrVal) {
    Q_UNUSED(ColorCurrVal);
    Procedure proc(QStringLiteral("cFunction.GetNextColor"));
    proc.run([&] { advanceColourCycle(proc, ColorCurrPos); });
}

void cFunction::NextColorOrFileFailure(qint16 ColorCurrPos) {
    // The same procedure name as GetNextColor makes the reports of both members read alike.
    Procedure proc(QStringLiteral("cFunction.GetNextColor"));
    // The exception is held outside proc.run, which reports what escapes it, and rethrown after
    // proc.run returns, so the caller gets it unreported.
    std::exception_ptr passing;
    proc.run([&] {
        try {
            advanceColourCycle(proc, ColorCurrPos);
        } catch (...) {
            // Any other failure escapes into proc.run and is reported there.
            if (!DatabaseFailure::currentIsPassing() && !DatabaseFailure::currentIsColumnGone())
                throw;
            passing = std::current_exception();
        }
    });
    if (passing)
        std::rethrow_exception(passing);
}
