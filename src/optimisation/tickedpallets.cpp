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

QStringList readAgain(jet::Recordset& rstBoxes, jet::Recordset& ticked) {
    if (rstBoxes.rowsMatchTable())
        return {};
    const long shown = ticked.RecordCount();
    if (shown == 0)
        return {};
    const int codeField = ticked.fieldIndex(QStringLiteral("MG02_CODE"));
    std::vector<qint64> keys;
    keys.reserve(size_t(shown));
    QHash<qint64, QString> codes;
    for (long r = 0; r < shown; ++r) {
        const qint64 key = ticked.bookmarkAt(r).toLongLong();
        keys.push_back(key);
        codes.insert(key, ticked.valueAt(r, codeField).toString().trimmed());
    }
    rstBoxes.resyncRows(keys);
    const std::vector<qint64> gone = rstBoxes.missingKeys(keys);
    QStringList names;
    for (const qint64 key : keys)
        if (std::binary_search(gone.begin(), gone.end(), key))
            names << codes.value(key);
    return names;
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
