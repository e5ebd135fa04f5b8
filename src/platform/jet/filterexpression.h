// FilterExpression: a recordset filter in ADO's grammar, parsed once and
// evaluated in memory against each row. The grammar:
//   expr   := term { OR term }
//   term   := factor { AND factor }
//   factor := NOT factor | ( expr ) | field op value | field [NOT] LIKE 'pattern'
//           | field [NOT] IN ( value, ... ) | field IS [NOT] NULL
//   op     := = <> < > <= >=        value := 'text' | number | #dd/mm/yyyy# | True | False | Null
// Field names may be written in [ ]. Text compares without case; in a LIKE
// pattern * and % stand for any run of characters and every other character
// for itself, as in ADO's filters. AND/OR chains are kept
// flat and a chain of "f = v OR f = v ..." on one field becomes a set
// lookup, so selection filters of thousands of rows neither nest deeply nor
// slow down; only parentheses nest. Internal to the database layer.
#pragma once

#include "platform/jet/rowstore.h"

#include <QSet>

#include <optional>
#include <vector>

namespace jet {

class FilterExpression {
public:
    // Parses text against the store's fields. Throws Error::InvalidArgument
    // for malformed text, an unknown field or a value that does not fit the
    // field's kind.
    static std::shared_ptr<FilterExpression> compile(const QString& text, const RowStore& store);

    bool matches(const Row& row) const { return eval(0, row); }
    // When the filter keeps exactly the rows whose `field` holds one of some
    // whole numbers ("F IN (7, 9)", "F = 7", "F = 7 OR F = 9", as the
    // selection of pallets writes it), those numbers, sorted, each once; a
    // row that holds a whole number there passes the filter when the number
    // is among them and only then. None for any other filter.
    std::optional<std::vector<qint64>> wholeNumbersOf(int field) const;

    // A literal reduced to the class a field compares in.
    struct Literal {
        bool isNull = false;
        bool numeric = false;
        double number = 0;
        QString text; // compared without case
    };
    enum class NodeType { And, Or, Not, Compare, Like, In, IsNull };
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
    struct Node {
        NodeType type = NodeType::And;
        std::vector<int> children;
        int field = -1;
        Op op = Op::Eq;
        Literal literal;
        QString pattern;
        QSet<QString> textSet;  // case-folded
        QSet<qint64> numberSet; // whole numbers, the common case of keys
        std::vector<double> otherNumbers;
        bool negate = false;
    };

private:
    bool eval(int node, const Row& row) const;
    std::vector<Node> m_nodes;
    std::vector<JetKind> m_kinds;
    friend class FilterParser;
};

} // namespace jet
