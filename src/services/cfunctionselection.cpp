// cFunction: filters over the pallets selected in the warehouse grid.
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "services/procedure.h"

#include <QStringList>

namespace {

const KeyedDictionary& need(const KeyedDictionary* dic) {
    if (dic == nullptr)
        throw AppError(QStringLiteral("Variabile oggetto non impostata"));
    return *dic;
}

// The ids of the keys flagged true, in the dictionary's order. An id that is
// not a whole number would break the filter text, so it is refused.
QStringList selectedIds(const KeyedDictionary& dicMagId, const KeyedDictionary& dicMagSel) {
    QStringList ids;
    ids.reserve(dicMagSel.Count());
    for (const auto& [key, flag] : dicMagSel) {
        if (!flag.toBool())
            continue;
        bool ok = false;
        const qint64 id = dicMagId.Item(key).toLongLong(&ok);
        if (!ok)
            throw AppError(QStringLiteral("Identificativo del pallet non valido: ") + key);
        ids.append(QString::number(id));
    }
    return ids;
}

QString idCondition(const QStringList& ids) {
    if (ids.size() == 1)
        return QStringLiteral("MG02_ID = ") + ids.first();
    return QStringLiteral("MG02_ID IN (") + ids.join(QStringLiteral(", ")) + QLatin1Char(')');
}

const QString kNoPallet = QStringLiteral(" (MG02_ID = -1)");

// The filter of the selected pallets, with a further condition after the ids
// (empty for none); a filter that no pallet passes when none is selected.
QString selectionFilter(const QString& routine, const KeyedDictionary* dicMagId,
                        const KeyedDictionary* dicMagSel, const QString& furtherCondition) {
    Procedure proc(routine);
    return proc.run(QString(), [&]() -> QString {
        proc.at(1000);
        const QStringList ids = selectedIds(need(dicMagId), need(dicMagSel));
        proc.at(1005);
        if (ids.isEmpty())
            return kNoPallet;
        return QStringLiteral(" (") + idCondition(ids) + furtherCondition + QLatin1Char(')');
    });
}

} // namespace

QString cFunction::GetFiltroBoxesSel(const KeyedDictionary* dicMagId,
                                     const KeyedDictionary* dicMagSel) {
    return selectionFilter(QStringLiteral("cFunction.GetFiltroBoxesSel"), dicMagId, dicMagSel,
                           QString());
}

QString cFunction::GetFiltroBoxesSelOrder(const KeyedDictionary* dicMagId,
                                          const KeyedDictionary* dicMagSel) {
    return selectionFilter(QStringLiteral("cFunction.GetFiltroBoxesSelOrder"), dicMagId, dicMagSel,
                           QStringLiteral(" and MG02_ORDER > 0"));
}

double cFunction::GetTotPalletSelezionati(const KeyedDictionary* dicMagSel) {
    Procedure proc(QStringLiteral("cFunction.GetTotPalletSelezionati"));
    return proc.run(0.0, [&] {
        proc.at(1000);
        double count = 0;
        for (const auto& entry : need(dicMagSel))
            if (entry.second.toBool())
                count += 1;
        return count;
    });
}
