// Two sets of pallets compared a part at a time, however many they hold:
// the start that settles an open the program did not end asks whether the
// pallets in stock are those of the work database's result, and whether the
// work database holds the result of the chosen file, and holds no more than
// a part of either in memory meanwhile.
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <functional>

class PalletRows;

namespace PalletComparison {

// How far a comparison has come, from 0 to 1, told on its thread.
using Progress = std::function<void(double share)>;

// Which of two readings of pallets a failure came from.
enum class Side { Left, Right };

// Whether `left` and `right` hold the same pallets in the same order, each
// with the same columns and values, their keys aside: the pallets of two
// results that are alike. Both are read to their ends even once they
// differ, so that a read that fails is never passed over; when one throws,
// `failing` says whose and the failure goes on.
bool sameInOrder(PalletRows& left, PalletRows& right, Side& failing, const Progress& progress = {});

// The pallets of a reading, in any order and whatever their keys, each as
// the text of its values in some columns: two sets of pallets have the same
// digest when they hold the same texts, as many times each, and otherwise
// differ in it but for a chance of about one in 2^128.
struct Digest {
    qint64 pallets = 0;
    quint64 first = 0;
    quint64 second = 0;

    bool operator==(const Digest&) const = default;
};

// The digest of the pallets of `rows` on `columns`, which it must have: each
// pallet as its values in those columns, a null one told apart from every
// text. Throws as the reading does.
Digest digestOf(PalletRows& rows, const QStringList& columns, const Progress& progress = {});

} // namespace PalletComparison
