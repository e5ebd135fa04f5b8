// cFunction: filters over the pallets selected in the warehouse grid.
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "services/procedure.h"

#include <charconv>
#include <iterator>

namespace {

const KeyedDictionary& need(const KeyedDictionary* dic) {
    if (dic == nullptr)
        throw AppError(QStringLiteral("Variabile oggetto non impostata"));
    return *dic;
}

// The ids of the keys flagged true, in the dictionary's order, as one list
// "7, 9, 12"; `count` is how many. An id that is not a whole number would
// break the filter text, so it is refused.
QString selectedIds(const KeyedDictionary& dicMagId, const KeyedDictionary& dicMagSel, int& count) {
    QString ids;
    count = 0;
    for (const KeyedDictionary::Entry& entry : dicMagSel) {
        if (!entry.item().toBool())
            continue;
        bool ok = false;
        const qint64 id = dicMagId.Item(entry).toLongLong(&ok);
        if (!ok)
            throw AppError(QStringLiteral("Identificativo del pallet non valido: ") + entry.key());
        // A selection of a whole warehouse writes a million ids: each goes
        // straight into the list, with no text of its own.
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), id);
        if (count++ > 0)
            ids += QLatin1String(", ");
        ids += QLatin1String(digits, written.ptr);
    }
    return ids;
}

QString idCondition(const QString& ids, int count) {
    if (count == 1)
        return QStringLiteral("MG02_ID = ") + ids;
    return QStringLiteral("MG02_ID IN (") + ids + QLatin1Char(')');
}

const QString kNoPallet = QStringLiteral(" (MG02_ID = -1)");

// The filter of the selected pallets, with a further condition after the ids
// (empty for none); a filter that no pallet passes when none is selected.
QString selectionFilter(const QString& routine, const KeyedDictionary* dicMagId,
                        const KeyedDictionary* dicMagSel, const QString& furtherCondition) {
    Procedure proc(routine);
    return proc.run(QString(), [&]() -> QString {
        proc.at(1000);
        int count = 0;
        const QString ids = selectedIds(need(dicMagId), need(dicMagSel), count);
        proc.at(1005);
        if (count == 0)
            return kNoPallet;
        return QStringLiteral(" (") + idCondition(ids, count) + furtherCondition + QLatin1Char(')');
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
        for (const KeyedDictionary::Entry& entry : need(dicMagSel))
            if (entry.item().toBool())
                count += 1;
        return count;
    });
}
