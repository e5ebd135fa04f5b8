#include "warehouse/freecode.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <vector>

namespace FreeCode {
namespace {

constexpr int kRandomTries = 20;

QString quoted(const QString& text) {
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

bool isUsed(jet::Connection& connection, const QString& table, const QString& column,
            const QString& code) {
    const auto rs = connection.Execute(
        QLatin1String("select top 1 ") + column + QLatin1String(" from [") + table +
        QLatin1String("] where ") + column + QLatin1String(" = ") + quoted(code));
    return rs && !(rs->BOF() && rs->EOF_());
}

} // namespace

int clockDraw() {
    QRandomGenerator generator(quint32(QDateTime::currentMSecsSinceEpoch()) ^
                               QRandomGenerator::system()->generate());
    return int(generator.bounded(kCodes));
}

std::optional<QString> find(jet::Connection& connection, const QString& table,
                            const QString& column, const QString& prefix, const Draw& draw) {
    for (int i = 0; i < kRandomTries; ++i) {
        const int n = draw();
        const QString code = prefix + QString::number(n);
        if (n >= 0 && n < kCodes && !isUsed(connection, table, column, code))
            return code;
    }
    // Crowded: read the used numbers once and take the lowest free one.
    std::vector<bool> used(kCodes, false);
    QString pattern = prefix;
    pattern.replace(QLatin1Char('\''), QLatin1String("''"));
    const auto rs =
        connection.Execute(QLatin1String("select ") + column + QLatin1String(" from [") + table +
                           QLatin1String("] where ") + column + QLatin1String(" like '") + pattern +
                           QLatin1String("*'"));
    for (long i = 0; rs && i < rs->RecordCount(); ++i) {
        const QString code = rs->valueAt(i, 0).toString();
        if (code.size() <= prefix.size() || code.size() > prefix.size() + 4 ||
            !code.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const QString digits = code.mid(prefix.size());
        const int n = digits.toInt(&ok);
        // "_PALLET007" is not the code of 7: codes carry no leading zeros.
        if (ok && n >= 0 && n < kCodes && QString::number(n) == digits)
            used[size_t(n)] = true;
    }
    for (int n = 0; n < kCodes; ++n)
        if (!used[size_t(n)])
            return prefix + QString::number(n);
    return std::nullopt;
}

} // namespace FreeCode
