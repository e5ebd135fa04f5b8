#include "warehouse/palletselection.h"

#include "platform/jet/recordset.h"
#include "services/keyeddictionary.h"

namespace PalletSelection {

QString keyOf(const QVariant& bookmark) {
    return QLatin1Char('K') + bookmark.toString();
}

bool isSelected(const KeyedDictionary* dicMagSel, const QString& key) {
    return dicMagSel && dicMagSel->Exists(key) && dicMagSel->Item(key).toBool();
}

void toggle(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel, const QString& key,
            qint32 mg02Id) {
    if (dicMagId.Exists(key)) {
        const bool flag = !dicMagSel.Item(key).toBool();
        dicMagId.Remove(key);
        dicMagId.Add(key, mg02Id);
        dicMagSel.Remove(key);
        dicMagSel.Add(key, flag);
    } else {
        dicMagId.Add(key, mg02Id);
        dicMagSel.Remove(key);
        dicMagSel.Add(key, true);
    }
}

void selectShown(jet::Recordset& rstBoxes, KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel) {
    dicMagId.RemoveAll();
    dicMagSel.RemoveAll();
    const int idField = rstBoxes.fieldIndex(QStringLiteral("MG02_ID"));
    const long rows = rstBoxes.RecordCount();
    for (long i = 0; i < rows; ++i) {
        const QString key = keyOf(rstBoxes.bookmarkAt(i));
        dicMagId.Add(key, rstBoxes.valueAt(i, idField).toInt());
        dicMagSel.Add(key, true);
    }
}

QSet<QString> keysOfAllRows(jet::Recordset& rstBoxes) {
    const std::shared_ptr<jet::Recordset> all = rstBoxes.Clone();
    all->setFilter(QString());
    QSet<QString> keys;
    const long rows = all->RecordCount();
    keys.reserve(rows);
    for (long i = 0; i < rows; ++i)
        keys.insert(keyOf(all->bookmarkAt(i)));
    return keys;
}

int dropGone(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel, const QSet<QString>& live) {
    int dropped = 0;
    for (const QString& key : dicMagId.Keys()) {
        if (!live.contains(key)) {
            dicMagId.Remove(key);
            dicMagSel.Remove(key);
            ++dropped;
        }
    }
    // Keys only the flag dictionary holds cannot be selected rows either.
    for (const QString& key : dicMagSel.Keys()) {
        if (!live.contains(key) && dicMagSel.Remove(key))
            ++dropped;
    }
    return dropped;
}

} // namespace PalletSelection
