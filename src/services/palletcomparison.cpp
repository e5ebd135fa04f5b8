// Pallets compared a part at a time.
#include "services/palletcomparison.h"

#include "services/palletparts.h"

#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <vector>

namespace PalletComparison {
namespace {

// How often, in pallets, a comparison tells how far it has come.
constexpr qint64 kTellEvery = 1000;
// Two seeds of the texts' hash, for two digests that do not go together.
constexpr size_t kFirstSeed = 0x9e3779b97f4a7c15u;
constexpr size_t kSecondSeed = 0xc2b2ae3d27d4eb4fu;

// For each column of `wanted`, its place among `columns`, -1 when it has
// none.
std::vector<int> placesOf(const QStringList& wanted, const QStringList& columns) {
    std::vector<int> places;
    for (const QString& column : wanted)
        places.push_back(int(columns.indexOf(column)));
    return places;
}

} // namespace

bool sameInOrder(PalletRows& left, PalletRows& right, Side& failing, const Progress& progress) {
    QStringList leftColumns = left.columns();
    QStringList rightColumns = right.columns();
    leftColumns.sort();
    rightColumns.sort();
    const bool sameColumns = leftColumns == rightColumns;
    const std::vector<int> places = placesOf(left.columns(), right.columns());
    bool same = true;
    for (qint64 read = 0;; ++read) {
        failing = Side::Left;
        const bool onLeft = left.atPallet();
        failing = Side::Right;
        const bool onRight = right.atPallet();
        if (!onLeft && !onRight)
            break;
        if (onLeft != onRight || !sameColumns) {
            same = false;
        } else if (same) {
            const std::vector<QVariant>& leftValues = left.values();
            const std::vector<QVariant>& rightValues = right.values();
            for (size_t i = 0; i < places.size() && same; ++i)
                same = leftValues[i] == rightValues[size_t(places[i])];
        }
        if (onLeft)
            left.moveNext();
        if (onRight)
            right.moveNext();
        if (progress && read % kTellEvery == 0)
            progress((left.share() + right.share()) / 2);
    }
    return same;
}

Digest digestOf(PalletRows& rows, const QStringList& columns, const Progress& progress) {
    const std::vector<int> places = placesOf(columns, rows.columns());
    Digest digest;
    // One buffer for every pallet's text, its room kept from one to the next.
    QString text;
    while (rows.atPallet()) {
        const std::vector<QVariant>& values = rows.values();
        text.clear();
        for (size_t i = 0; i < places.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\x02');
            const QVariant& value = values[size_t(places[i])];
            if (value.isNull())
                text += QLatin1Char('\x01');
            else
                text += value.toString();
        }
        digest.first += qHash(QStringView(text), kFirstSeed);
        digest.second += qHash(QStringView(text), kSecondSeed);
        rows.moveNext();
        if (++digest.pallets % kTellEvery == 0 && progress)
            progress(rows.share());
    }
    if (progress)
        progress(rows.share());
    return digest;
}

} // namespace PalletComparison
