// The differences between a data file's columns then and now.
#include "import/columnchange.h"

#include <QHash>

namespace ColumnChange {

namespace {

// The first of `names` that `others` does not hold (each name as many times
// as it is there); empty when there is none.
QString firstMissing(const QStringList& names, const QStringList& others) {
    QHash<QString, int> left;
    for (const QString& name : others)
        ++left[name];
    for (const QString& name : names)
        if (left[name]-- == 0)
            return name;
    return {};
}

QString times(qsizetype count) {
    return count == 1 ? QStringLiteral("una volta") : QStringLiteral("%1 volte").arg(count);
}

// A tag of the first record there once before and more times now.
QString repeated(const QString& tag, qsizetype now) {
    return QStringLiteral("nel primo record il campo <%1> è ripetuto: ora c'è %2, prima %3")
        .arg(tag, times(now), times(1));
}

} // namespace

QString describe(const QStringList& before, const QStringList& now, bool xml) {
    QStringList changes;
    if (xml) {
        // A record's values are taken by tag: the tags count, not their order.
        const QString gone = firstMissing(before, now);
        if (!gone.isEmpty())
            changes.append(QStringLiteral("il primo record non ha più il campo <%1>").arg(gone));
        const QString come = firstMissing(now, before);
        if (!come.isEmpty())
            changes.append(
                before.contains(come)
                    ? repeated(come, now.count(come))
                    : QStringLiteral("il primo record ha il campo <%1>, che prima non aveva")
                          .arg(come));
    } else {
        const qsizetype shared = qMin(before.size(), now.size());
        for (qsizetype i = 0; i < shared; ++i)
            if (before[i] != now[i]) {
                changes.append(QStringLiteral("la colonna %1 era \"%2\" e ora è \"%3\"")
                                   .arg(i + 1)
                                   .arg(before[i], now[i]));
                break;
            }
    }
    if (before.size() != now.size())
        changes.append((xml ? QStringLiteral("il primo record aveva %1 campi e ora ne ha %2")
                            : QStringLiteral("il file aveva %1 colonne e ora ne ha %2"))
                           .arg(before.size())
                           .arg(now.size()));
    return changes.join(QStringLiteral("; "));
}

} // namespace ColumnChange
