#include "optimisation/tickedpallets.h"

#include "platform/jet/recordset.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

// The codes named one by one; beyond them the text gives the count and the
// first ones.
constexpr qsizetype kNamed = 10;

// What tells the planner one pallet from another.
const QString kCode = QStringLiteral("MG02_CODE");

QString codeAt(const jet::Recordset& rs, long row, int field) {
    return rs.valueAt(row, field).toString().trimmed();
}

QString quoted(const QStringList& codes) {
    QStringList parts;
    for (const QString& code : codes)
        parts << u'"' + code + u'"';
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

} // namespace

namespace TickedPallets {

Reread readAgain(jet::Recordset& rstBoxes, std::shared_ptr<jet::Recordset>& ticked) {
    if (rstBoxes.rowsMatchTable())
        return {};
    const long shown = ticked->RecordCount();
    if (shown == 0)
        return {};
    std::vector<qint64> keys;
    keys.reserve(size_t(shown));
    QHash<qint64, QString> codes;
    const int codeField = ticked->fieldIndex(kCode);
    for (long r = 0; r < shown; ++r) {
        const qint64 key = ticked->bookmarkAt(r).toLongLong();
        keys.push_back(key);
        codes.insert(key, codeField < 0 ? QString() : codeAt(*ticked, r, codeField));
    }
    rstBoxes.resyncRows(keys);
    // A read of a table whose columns changed gives the window's recordset
    // rows of its own, which an earlier clone does not share.
    const QString filter = ticked->Filter();
    ticked = rstBoxes.Clone();
    ticked->setFilter(filter);
    std::vector<qint64> gone = rstBoxes.missingKeys(keys);
    Reread found;
    // A row under a ticked id that has another code, or that the ticked
    // rows did not show, is no pallet the planner ticked. Without the code,
    // nothing tells one pallet from another: the caller stops the run for
    // the column gone.
    if (const int nowCode = ticked->fieldIndex(kCode); nowCode >= 0 && codeField >= 0)
        for (long r = 0, rows = ticked->RecordCount(); r < rows; ++r) {
            const qint64 key = ticked->bookmarkAt(r).toLongLong();
            const auto was = codes.constFind(key);
            if (was == codes.constEnd() || codeAt(*ticked, r, nowCode) != *was)
                found.taken.push_back(key);
        }
    std::sort(found.taken.begin(), found.taken.end());
    gone.insert(gone.end(), found.taken.begin(), found.taken.end());
    std::sort(gone.begin(), gone.end());
    for (const qint64 key : keys)
        if (std::binary_search(gone.begin(), gone.end(), key))
            found.gone << codes.value(key);
    return found;
}

QString goneText(const QStringList& codes) {
    if (codes.size() == 1)
        return QStringLiteral("Il pallet ") + quoted(codes) +
               QStringLiteral(", selezionato per l'ottimizzazione, è stato eliminato dal "
                              "magazzino dopo la selezione e non viene ottimizzato.");
    if (codes.size() <= kNamed)
        return QStringLiteral("I pallet ") + quoted(codes) +
               QStringLiteral(", selezionati per l'ottimizzazione, sono stati eliminati dal "
                              "magazzino dopo la selezione e non vengono ottimizzati.");
    return QLocale().toString(codes.size()) +
           QStringLiteral(" pallet selezionati per l'ottimizzazione sono stati eliminati dal "
                          "magazzino dopo la selezione e non vengono ottimizzati; i primi sono ") +
           quoted(codes.mid(0, kNamed)) + u'.';
}

} // namespace TickedPallets
