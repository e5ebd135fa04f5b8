#include "warehouse/palletselection.h"

#include "platform/jet/recordset.h"
#include "services/keyeddictionary.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace PalletSelection {

namespace {

// The numbered key of a row whose bookmark is a whole number, which is the
// key "K" + bookmark without the text; none for any other bookmark.
std::optional<KeyedDictionary::Numbered> numberedKeyOf(const QVariant& bookmark) {
    if (bookmark.typeId() == QMetaType::Int)
        return KeyedDictionary::Numbered{bookmark.value<int>()};
    if (bookmark.typeId() == QMetaType::LongLong)
        return KeyedDictionary::Numbered{bookmark.value<qlonglong>()};
    return std::nullopt;
}

void add(KeyedDictionary& dictionary, const QVariant& bookmark, const QVariant& item) {
    if (const std::optional<KeyedDictionary::Numbered> key = numberedKeyOf(bookmark))
        dictionary.Add(*key, item);
    else
        dictionary.Add(keyOf(bookmark), item);
}

// The bookmark an entry's key names, when it names one that is a whole
// number ("K" followed by the number as QString::number writes it).
std::optional<qint64> bookmarkOf(const KeyedDictionary::Entry& entry) {
    if (const std::optional<qint32> number = entry.number())
        return *number;
    const QString key = entry.key();
    bool whole = false;
    const qint64 bookmark = key.mid(1).toLongLong(&whole);
    if (!whole || !key.startsWith(QLatin1Char('K')) || keyOf(bookmark) != key)
        return std::nullopt;
    return bookmark;
}

// An entry's key as the dictionaries take it: its number, else its text.
struct EntryKey {
    std::optional<qint32> number;
    QString text;
};

bool remove(KeyedDictionary& dictionary, const EntryKey& key) {
    return key.number ? dictionary.Remove(KeyedDictionary::Numbered{*key.number})
                      : dictionary.Remove(key.text);
}

// The keys of the entries of `dictionary` that name no row: no whole-number
// bookmark, or one among `missing` (sorted).
std::vector<EntryKey> goneKeys(const KeyedDictionary& dictionary,
                               const std::vector<qint64>& missing) {
    std::vector<EntryKey> gone;
    for (const KeyedDictionary::Entry& entry : dictionary) {
        const std::optional<qint64> bookmark = bookmarkOf(entry);
        if (!bookmark || std::binary_search(missing.begin(), missing.end(), *bookmark)) {
            const std::optional<qint32> number = entry.number();
            gone.push_back({number, number ? QString() : entry.key()});
        }
    }
    return gone;
}

// Whether both hold the same keys in the same order.
bool sameKeys(const KeyedDictionary& a, const KeyedDictionary& b) {
    if (a.Count() != b.Count())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        const std::optional<qint32> number = i.number();
        if (number != j.number() || (!number && i.key() != j.key()))
            return false;
    }
    return true;
}

// Keys asked of the recordset at a time: 64 KB, which the heap hands out
// again and again, never fresh pages.
constexpr size_t kSlice = 8192;

} // namespace

QString keyOf(const QVariant& bookmark) {
    return QLatin1Char('K') + bookmark.toString();
}

bool isSelected(const KeyedDictionary* dicMagSel, const QString& key) {
    return dicMagSel && dicMagSel->Item(key).toBool();
}

bool isRowSelected(const KeyedDictionary* dicMagSel, const QVariant& bookmark) {
    if (!dicMagSel)
        return false;
    if (const std::optional<KeyedDictionary::Numbered> key = numberedKeyOf(bookmark))
        return dicMagSel->Item(*key).toBool();
    return isSelected(dicMagSel, keyOf(bookmark));
}

void toggle(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel, const QString& key,
            qint64 mg02Id) {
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
    // Stored pallets have their id as their bookmark: their keys go into
    // both dictionaries together, not one entry at a time.
    std::vector<qint64> ids;
    ids.reserve(size_t(rows));
    long i = 0;
    for (; i < rows; ++i) {
        const std::optional<KeyedDictionary::Numbered> key = numberedKeyOf(rstBoxes.bookmarkAt(i));
        QVariant id;
        rstBoxes.valuesAt(i, std::span(&idField, 1), &id);
        if (!key || id.toLongLong() != key->number)
            break;
        ids.push_back(key->number);
    }
    dicMagId.reserve(int(rows));
    dicMagSel.reserve(int(rows));
    dicMagId.addEachWithOwnNumber(ids);
    dicMagSel.addEach(ids, true);
    for (; i < rows; ++i) {
        const QVariant bookmark = rstBoxes.bookmarkAt(i);
        add(dicMagId, bookmark, rstBoxes.valueAt(i, idField).toLongLong());
        add(dicMagSel, bookmark, true);
    }
}

int dropGone(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel,
             const jet::Recordset& rstBoxes) {
    if (dicMagId.Count() == 0 && dicMagSel.Count() == 0)
        return 0;
    // The bookmarks the entries name are asked of the recordset a slice at
    // a time, so a selection of a whole warehouse is asked about without a
    // copy of all its keys. The flags hold the keys of the ids, in their
    // order, unless a caller wrote them apart: only then are they asked too.
    std::vector<qint64> missing;
    std::vector<qint64> slice;
    slice.reserve(kSlice);
    const auto ask = [&] {
        const std::vector<qint64> gone = rstBoxes.missingKeys(slice);
        missing.insert(missing.end(), gone.begin(), gone.end());
        slice.clear();
    };
    const auto name = [&](const KeyedDictionary& dictionary) {
        for (const KeyedDictionary::Entry& entry : dictionary) {
            if (const std::optional<qint64> bookmark = bookmarkOf(entry))
                slice.push_back(*bookmark);
            if (slice.size() == kSlice)
                ask();
        }
    };
    name(dicMagId);
    if (!sameKeys(dicMagId, dicMagSel))
        name(dicMagSel);
    ask();
    std::sort(missing.begin(), missing.end());
    int dropped = 0;
    for (const EntryKey& key : goneKeys(dicMagId, missing)) {
        remove(dicMagId, key);
        remove(dicMagSel, key);
        ++dropped;
    }
    // Keys only the flag dictionary holds cannot be selected rows either.
    for (const EntryKey& key : goneKeys(dicMagSel, missing))
        if (remove(dicMagSel, key))
            ++dropped;
    return dropped;
}

} // namespace PalletSelection
