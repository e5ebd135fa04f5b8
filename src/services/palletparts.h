// The pallets of a table taken a part at a time, in the order of their key:
// a saved result may hold a million pallets, which an open copies and the
// start that settles an open the program did not end compares, a part of a
// few thousand at a time, never holding more than one part's rows.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

// The parts of the pallets of one table: each holds the pallets after the
// end of the one before up to the key of its last, a few thousand of them;
// the last part has no end.
class PalletParts {
public:
    // The parts of `table` (MG02_BOXES, named with the schema of an attached
    // file when it is one) on `cn`, its pallets counted; throws as the
    // database layer does.
    PalletParts(jet::Connection& cn, const QString& table);

    // Whether pallets are left beyond the parts given and passed.
    bool left() const;
    // The next part, as a condition on MG02_ID; throws as the database layer
    // does. Only while pallets are left.
    QString next();
    // Tells how many pallets the part just given held. A part is never empty
    // while pallets are left: an empty one (a count gone wrong) ends the
    // parts rather than going round for ever.
    void passed(qint64 pallets);
    // The share of the pallets counted that the parts passed hold, 0 to 1.
    double share() const;

private:
    jet::Connection& m_cn;
    QString m_table;
    qint64 m_total = 0;
    qint64 m_passed = 0;
    qint64 m_after = 0; // the key the next part begins after
    qint64 m_last = 0;  // the key the part given ends on
    bool m_ended = false;
};

// The pallets of the table MG02_BOXES of the database a connection has open,
// read in order of their key one part at a time through a recordset of the
// part's rows, each with the values a recordset of the whole table gives.
class PalletRows {
public:
    // On `cn`, which outlives the rows; throws as the database layer does.
    explicit PalletRows(jet::Connection& cn);
    ~PalletRows();
    PalletRows(const PalletRows&) = delete;
    PalletRows& operator=(const PalletRows&) = delete;

    // The table's columns in capitals, its key MG02_ID aside, in the order
    // of the values.
    const QStringList& columns() const { return m_columns; }
    // Whether a pallet is at hand; reads the next part when the one at hand
    // is through. Throws as the database layer does.
    bool atPallet();
    // The values of the pallet at hand, in the order of columns(); texts are
    // valid until the next move. Only while a pallet is at hand.
    const std::vector<QVariant>& values();
    void moveNext() { ++m_position; }
    // The share of the pallets read so far, 0 to 1.
    double share() const { return m_parts.share(); }

private:
    jet::Connection& m_cn;
    PalletParts m_parts;
    QStringList m_columns;
    std::vector<int> m_fields; // of the part's recordset, for each column
    std::unique_ptr<jet::Recordset> m_part;
    long m_position = 0;
    long m_count = 0;
    std::vector<QVariant> m_values;
};
