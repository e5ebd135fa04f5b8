// The differences between a data file's columns then and now.
#include "import/columnchange.h"

namespace ColumnChange {

QString describe(const QStringList& before, const QStringList& now, bool xml) {
    QStringList changes;
    const qsizetype shared = qMin(before.size(), now.size());
    for (qsizetype i = 0; i < shared; ++i)
        if (before[i] != now[i]) {
            changes.append(
                (xml ? QStringLiteral("il campo %1 del primo record era <%2> e ora è <%3>")
                     : QStringLiteral("la colonna %1 era \"%2\" e ora è \"%3\""))
                    .arg(i + 1)
                    .arg(before[i], now[i]));
            break;
        }
    if (before.size() != now.size())
        changes.append((xml ? QStringLiteral("il primo record aveva %1 campi e ora ne ha %2")
                            : QStringLiteral("il file aveva %1 colonne e ora ne ha %2"))
                           .arg(before.size())
                           .arg(now.size()));
    return changes.join(QStringLiteral("; "));
}

} // namespace ColumnChange
