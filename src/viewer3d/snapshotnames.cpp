#include "viewer3d/snapshotnames.h"

#include "platform/report/reportvalue.h"

QString SnapshotNames::prefix(const QVariant& contId, const QVariant& contNum,
                              const QVariant& contCount) {
    return ReportValue::plain(contId) + QLatin1Char('_') + ReportValue::plain(contNum) +
           QLatin1Char('_') + ReportValue::plain(contCount) + QLatin1Char('_');
}

QStringList SnapshotNames::viewSuffixes() {
    return {QStringLiteral("full"), QStringLiteral("fullInv"), QStringLiteral("fullSide"),
            QStringLiteral("fullFront"), QStringLiteral("fullTop")};
}

QString SnapshotNames::stepText(const QVariant& step) {
    return QString::number(step.isNull() ? 0 : step.toLongLong());
}
