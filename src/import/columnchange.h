// ColumnChange: how the columns of a data file differ from the columns its
// mapping was made from, in the planner's words. The import compares them
// before it writes anything: a file replaced since it was chosen (columns
// swapped, added or taken away) would otherwise be imported by the old
// columns' positions.
#pragma once

#include <QStringList>

namespace ColumnChange {

// The first column whose name changed, and the change of their number; an
// empty text when `now` holds the names of `before` in the same order.
// `xml`: the names are the tags of the first record, and since a record's
// values are taken by tag their order does not count: the first tag gone and
// the first tag come are said instead (one there before and now more times,
// as repeated), an empty text when `now` holds the tags of `before`, each as
// many times, in any order. `before` holds each tag once: a file whose first
// record repeats a tag is refused when it is chosen.
QString describe(const QStringList& before, const QStringList& now, bool xml);

} // namespace ColumnChange
