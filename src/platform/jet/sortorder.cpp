// SortOrder: parsing of sort texts and ordering of rows by precomputed keys.
#include "platform/jet/sortorder.h"

#include "platform/jet/error.h"
#include "platform/jet/sqlfunctions.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace jet {

namespace {

// One sort key of one row, computed once per sort: numbers (yes/no as -1/0,
// dates as milliseconds) or text, compared as the file's text collation
// compares it; nulls sort first.
struct SortKey {
    enum Class { Null, Number, Text } cls = Null;
    double number = 0;
    QStringView text; // the row's own units
    // The first eight units folded and packed into one number when each
    // folds below 256 (nearly all texts): most comparisons end there without
    // reading the text, which lies far away in memory.
    quint64 prefix = 0;
    bool packed = false;
};

void pack(SortKey& k) {
    const qsizetype n = std::min<qsizetype>(k.text.size(), 8);
    quint64 p = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        // A unit below 256 is no half of a pair: it folds on its own.
        const char16_t unit = i < n ? k.text[i].unicode() : 0;
        const char32_t folded = unit < 256 ? SqlFunctions::foldedUnit(unit) : 256;
        if (folded >= 256)
            return;
        p = (p << 8) | folded;
    }
    k.prefix = p;
    k.packed = true;
}

// The key of a value; a text's points into the value, which the row keeps.
SortKey sortKey(const QVariant& v) {
    SortKey k;
    if (!v.isValid()) // stored NULLs are invalid variants (cheaper to test than isNull)
        return k;
    switch (v.typeId()) {
    case QMetaType::QString:
        k.cls = SortKey::Text;
        k.text = *static_cast<const QString*>(v.constData());
        pack(k);
        break;
    case QMetaType::Bool:
        k.cls = SortKey::Number;
        k.number = v.toBool() ? -1 : 0;
        break;
    case QMetaType::QDateTime:
        k.cls = SortKey::Number;
        k.number = double(v.toDateTime().toMSecsSinceEpoch());
        break;
    default:
        k.cls = SortKey::Number;
        k.number = v.toDouble();
    }
    return k;
}

int compareKeys(const SortKey& a, const SortKey& b) {
    if (a.cls != b.cls)
        return a.cls < b.cls ? -1 : 1;
    if (a.cls == SortKey::Number)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    // Sorting makes some 300,000 comparisons for 20,000 rows, and equal
    // texts often share one buffer.
    if (a.text.data() == b.text.data() && a.text.size() == b.text.size())
        return 0;
    if (a.packed && b.packed) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        // Equal prefixes: the shorter text comes first.
        if (a.text.size() <= 8 || b.text.size() <= 8)
            return a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
    }
    return SqlFunctions::compareWithoutCase(a.text, b.text);
}

} // namespace

void SortOrder::apply(std::vector<Row*>& view, const Keys& sortKeys) {
    const size_t keyCount = sortKeys.size();
    std::vector<SortKey> keys(view.size() * keyCount);
    std::vector<size_t> order(view.size());
    // The values of 20,000 rows lie far apart in memory: fetching those of
    // rows a little ahead keeps the loop from waiting on each one.
    constexpr size_t ahead = 16;
    for (size_t r = 0; r < view.size(); ++r) {
        if (r + ahead < view.size())
            view[r + ahead]->values.prefetch();
        order[r] = r;
        for (size_t k = 0; k < keyCount; ++k)
            keys[r * keyCount + k] = sortKey(view[r]->values.peek(sortKeys[k].first));
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < keyCount; ++k) {
            const int c = compareKeys(keys[a * keyCount + k], keys[b * keyCount + k]);
            if (c != 0)
                return sortKeys[k].second ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<Row*> sorted(view.size());
    for (size_t r = 0; r < order.size(); ++r)
        sorted[r] = view[order[r]];
    view = std::move(sorted);
}

SortOrder::Keys SortOrder::parse(const QString& sort, const RowStore& store) {
    Keys keys;
    const QStringList terms = sort.split(u',');
    static const QRegularExpression term(
        QStringLiteral(R"(^\s*(\[[^\]]+\]|[^\s\[\]]+)\s*(ASC|DESC)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& t : terms) {
        if (t.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = term.match(t);
        if (!m.hasMatch())
            throw Error(Error::InvalidArgument,
                        QStringLiteral("L'ordinamento non è valido: ") + sort);
        QString name = m.captured(1);
        if (name.startsWith(u'['))
            name = name.mid(1, name.size() - 2);
        const int index = store.indexOf(name);
        if (index < 0)
            throw Error(Error::InvalidArgument,
                        QStringLiteral("L'ordinamento indica un campo che non esiste: \"") + name +
                            u'"');
        keys.emplace_back(index, m.captured(2).compare(u"DESC", Qt::CaseInsensitive) == 0);
    }
    return keys;
}

} // namespace jet
