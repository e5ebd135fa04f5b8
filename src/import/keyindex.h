// KeyIndex: finds the row that holds a key in the import's working copy
// without reading every row: a table from each key, compared without regard
// to case as the working copy's filter compares text, to the position of the
// first row that holds it. The working copy has neither filter nor sort, so
// a row keeps its position while rows are only added at the end. The import
// window is modal, so while it runs the shared rows change only through the
// writer; should they change elsewhere all the same (through the main
// window's recordset, or rows added or deleted through another copy), the
// table is read again, and every row found is checked against the key, so a
// row deleted or renamed elsewhere is never taken for another. The table of
// a large working copy (a re-import into a million pallets) is made on a
// thread of its own while the window's message loop turns, as it does
// between the import's rows: nothing but this table reads the rows then, and
// nothing writes them.
#pragma once

#include <QHash>
#include <QMetaObject>
#include <QString>

namespace jet {
class Recordset;
}

class KeyIndex {
public:
    // `main` is the recordset whose rows the working copy shares; `keyField`
    // the key column's position among its fields.
    KeyIndex(jet::Recordset& main, int keyField);
    ~KeyIndex();
    KeyIndex(const KeyIndex&) = delete;
    KeyIndex& operator=(const KeyIndex&) = delete;

    // Moves `rows` onto the first row whose key equals `key` without regard
    // to case; false, and `rows` where it was, when no row holds it.
    bool seek(jet::Recordset& rows, const QString& key);
    // Takes in the row `rows` stands on, just added.
    void addCurrent(jet::Recordset& rows);
    // Lets go of the table (the next seek makes it again). A large one is
    // freed beside the window, which answers meanwhile: a million keys take
    // a moment to free.
    void release();
    // Forgets the rows: the next seek reads them again.
    void clear() {
        m_built = false;
        ++m_clears;
    }

private:
    void build(jet::Recordset& rows);
    // The position of the key's row, when the row there still holds it;
    // -1 otherwise.
    long checkedPosition(jet::Recordset& rows, const QString& folded) const;

    int m_field;
    bool m_built = false;
    // Moves at every clear(): one while the table is made leaves it unmade.
    quint64 m_clears = 0;
    long m_rows = 0;                 // the rows the table knows
    QHash<QString, long> m_position; // case-folded key -> 0-based position
    QMetaObject::Connection m_rowChanged;
    QMetaObject::Connection m_rowsChanged;
};
