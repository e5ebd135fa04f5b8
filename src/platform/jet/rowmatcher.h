// RowMatcher: finds the rows of a store again among the rows its source gives
// when it runs again (Resync), by their key, and takes in their values.
//
// The source gives a store's rows back in the order it held them, rows added
// since at the end: each row is first compared with the store's next row,
// byte for byte, so a table that has not changed is matched without a key
// being read and without a second index of the rows. A row out of step is
// matched by its key: when the keys are numbers and rise on both sides (a
// table read in its rowid order), the merge of the two orders tells which
// rows are gone and which are new; otherwise the rows left are found through
// a table of their keys. Internal to the database layer.
#pragma once

#include "platform/jet/rowvalues.h"

#include <QMultiHash>
#include <QString>

#include <optional>
#include <vector>

namespace jet {

struct Row;
struct RowStore;

// Keys compare as the database compares them: a code rewritten in other
// letters is the same row.
QString keyText(const QVariant& key);

class RowMatcher {
public:
    // The rows of `store` to be found again: every row not deleted, or
    // `only` alone. The source's rows the store holds no row for go to
    // `notHeld` when given (out of any room they lay in), else nowhere.
    RowMatcher(RowStore& store, Row* only, std::vector<RowValues>* notHeld = nullptr);

    // The source's next row, packed in `built` (which is left empty): finds
    // the store's rows with its key and gives them its values. False when
    // the store holds no row with its key.
    bool match(RowValues::Builder& built);
    // The same for a row the source gave into a store of its own (a read
    // apart from the recordset's thread).
    bool match(RowValues values);
    // Marks deleted the rows that no row of the source was found for; true
    // when there were any.
    bool dropUnseen();

private:
    // The store's next row not deleted, from m_next on; null past the last.
    Row* nextRow();
    // Whether the store's next row is the source's row, whose values
    // `same` compares with a row's, byte for byte; it is then passed.
    template <class Same> bool nextInStep(const Same& same);
    bool matchInOrder(RowValues values);
    bool matchByKey(RowValues values);
    // A row of the source the store holds no row for: false.
    bool notHeld(RowValues values);
    // Whether the keys of the store's rows are numbers that rise; the
    // source's last key is then that of the rows matched so far.
    bool storeRises();
    // Leaves the order for the table of keys of the rows not found yet.
    void switchToKeys();

    RowStore& m_store;
    std::vector<RowValues>* m_notHeld;
    int m_key;
    size_t m_next = 0; // the store's next row, in the order of the store
    bool m_inOrder = true;
    // Once a row was out of step: whether the store's keys rise, the
    // source's last key, and the rows the source has passed without giving
    // (gone, as long as its keys keep rising).
    std::optional<bool> m_rising;
    long double m_lastSourceKey = 0;
    std::vector<Row*> m_passed;
    // Out of order: the rows not found yet by key, those found among them.
    QMultiHash<QString, Row*> m_byKey;
    std::vector<Row*> m_seen;
};

} // namespace jet
