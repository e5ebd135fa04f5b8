// FilterExpression: tokenizer, iterative parser and evaluator of filters.
#include "platform/jet/filterexpression.h"

#include "platform/jet/error.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/sqltranslator.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace jet {

namespace {

// Compiles a filter string into a flat vector of nodes and tests rows against it. lex turns the
// text into tokens, and FilterParser reads them by precedence (OR, then AND, then NOT and
// parentheses, then one field comparison). Each node is appended to the expression's m_nodes and
// refers to its children by index, with the finished root copied into slot 0. Literals are typed
// by the compared field's JetKind while parsing, and eval converts each row value with the same
// kind before comparing, so both sides agree on whether they are numbers or text. Chains of "F = x
// OR F = y" are folded into hashed set lookups, and wholeNumbersOf exposes a filter that is only
// whole numbers on one field.
enum class T { Ident, String, Number, Date, Word, Op, End };

struct Tok {
    T kind;
    QString text;
};

// Throws Error::InvalidArgument with the reason and the whole filter text, and never returns, so
// parser paths that end in it need no return value.
[[noreturn]] void bad(const QString& filter, const QString& why) {
    throw Error(Error::InvalidArgument,
                QStringLiteral("Il filtro non è valido (") + why + QStringLiteral("): ") + filter);
}

// A filter's LIKE pattern in the form the SQL matcher reads: "*" and "%"
// stand for any run of characters, and every other character for itself, so
// the matcher's own one-character wildcards ("?", "#" and sets in "[ ]")
// are each put in a set of their own.
QString likePattern(const QString& filterPattern) {
    QString pattern;
    pattern.reserve(filterPattern.size());
    for (const QChar c : filterPattern) {
        // For example "10%_#" becomes "10*_[#]": the percent turns into the matcher's run
        // wildcard, and "#" stands for itself inside its own set.
        if (c == u'*' || c == u'%')
            pattern += u'*';
        else if (c == u'?' || c == u'#' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    return pattern;
}

// Scans the text once, and every branch moves i forward. The list always ends with an End token,
// so the parser can peek without bounds checks.
std::vector<Tok> lex(const QString& s) {
    std::vector<Tok> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            QString v;
            bool closed = false;
            for (++i; i < n; ++i) {
                if (s[i] == c) {
                    // A doubled quote of the same kind is one literal quote, so 'it''s' gives
                    // it's. The other quote character passes through as text.
                    if (i + 1 < n && s[i + 1] == c) {
                        v += c;
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                v += s[i];
            }
            if (!closed)
                bad(s, QStringLiteral("virgolette non chiuse"));
            out.push_back({T::String, v});
        } else if (c == u'#') {
            // The text between the hashes is kept raw and parsed as a date only in literal().
            // There is no escape, so the first "#" after the opening one closes it.
            const int end = int(s.indexOf(u'#', i + 1));
            if (end < 0)
                bad(s, QStringLiteral("data non chiusa"));
            out.push_back({T::Date, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == u'[') {
            // A bracketed name is taken verbatim up to the first "]", so it can hold spaces, but
            // it cannot hold "]" itself.
            const int end = int(s.indexOf(u']', i + 1));
            if (end < 0)
                bad(s, QStringLiteral("parentesi quadra non chiusa"));
            out.push_back({T::Ident, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && i + 1 < n &&
                                   (s[i + 1].isDigit() || s[i + 1] == u'.'))) {
            const int start = i++;
            while (i < n && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            // An exponent is read only when "e" is followed by a digit or a sign: "2e5" stays one
            // token, while in "2e" the "e" is left to become an identifier.
            if (i < n && (s[i] == u'e' || s[i] == u'E') && i + 1 < n &&
                (s[i + 1].isDigit() || s[i + 1] == u'-' || s[i + 1] == u'+')) {
                i += 2;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            out.push_back({T::Number, s.mid(start, i - start)});
        } else if (c.isLetter() || c == u'_') {
            const int start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_'))
                ++i;
            const QString w = s.mid(start, i - start);
            static const char* const words[] = {"AND", "OR",   "NOT",  "LIKE", "IN",
                                                "IS",  "NULL", "TRUE", "FALSE"};
            bool keyword = false;
            for (const char* k : words)
                keyword = keyword || w.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
            // Keywords match in any case and are stored upper-cased, so the parser compares only
            // upper case. Other words stay identifiers exactly as written, which makes unbracketed
            // field names possible.
            out.push_back({keyword ? T::Word : T::Ident, keyword ? w.toUpper() : w});
        } else {
            QString op(c);
            // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
            // Any other single character outside "=<>()," such as "!" is refused.
            if (i + 1 < n && (s.mid(i, 2) == u"<=" || s.mid(i, 2) == u">=" || s.mid(i, 2) == u"<>"))
                op = s.mid(i, 2);
            i += int(op.size());
            static const QString ops = QStringLiteral("=<>(),");
            if (op.size() == 1 && !ops.contains(op))
                bad(s, u'"' + op + QStringLiteral("\" inatteso"));
            out.push_back({T::Op, op});
        }
    }
    out.push_back({T::End, {}});
    return out;
}

// The kinds whose values are read as numbers when they arrive as strings, yes/no included.
bool isNumericKind(JetKind k) {
    switch (k) {
    case JetKind::Byte:
    case JetKind::Short:
    case JetKind::Long:
    case JetKind::Counter:
    case JetKind::Single:
    case JetKind::Double:
    case JetKind::Currency:
    case JetKind::YesNo:
        return true;
    default:
        return false;
    }
}

// The comparable form of a row value for a field kind.
FilterExpression::Literal fromValue(const QVariant& v, JetKind kind) {
    FilterExpression::Literal l;
    // Bool maps to -1 or 0, so a yes/no value compares with the TRUE and FALSE literals. QDateTime
    // maps to milliseconds since the epoch, the same scale literal() gives date constants.
    if (!v.isValid()) { // stored NULLs are invalid variants
        l.isNull = true;
        return l;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        l.numeric = true, l.number = v.toBool() ? -1 : 0;
        return l;
    case QMetaType::QDateTime:
        l.numeric = true, l.number = double(v.toDateTime().toMSecsSinceEpoch());
        return l;
    case QMetaType::QString:
        // A string under a numeric kind becomes a number when it parses, so "12.5" becomes 12.5. A
        // string that does not parse stays text.
        if (isNumericKind(kind)) {
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            if (ok) {
                l.numeric = true, l.number = d;
                return l;
            }
        }
        l.text = v.toString();
        return l;
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Other numeric values in Text or Memo fields stay text, so a number stored in a text
        // column compares as text against a text literal.
        if (ok && kind != JetKind::Text && kind != JetKind::Memo) {
            l.numeric = true, l.number = d;
            return l;
        }
        l.text = v.toString();
        return l;
    }
    }
}

int compareLiterals(const FilterExpression::Literal& a, const FilterExpression::Literal& b) {
    // Only when both sides are numbers is the order numeric. Otherwise a number is rendered in the
    // C locale with 15 significant digits (0.1 becomes "0.1") and compared as text without case.
    if (a.numeric && b.numeric)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    const QString at = a.numeric ? QLocale::c().toString(a.number, 'g', 15) : a.text;
    const QString bt = b.numeric ? QLocale::c().toString(b.number, 'g', 15) : b.text;
    // Texts compare as the file's text collation compares them.
    return SqlFunctions::compareWithoutCase(at, bt);
}

} // namespace

// Holds references to the filter text, the row store and the output expression, so it must not
// outlive them. The text is lexed in the constructor, which means lexing errors throw before
// run().
class FilterParser {
public:
    FilterParser(const QString& text, const RowStore& store, FilterExpression& out)
        : m_text(text), m_store(store), m_out(out), m_tokens(lex(text)) {}

    void run() {
        // Children are added before their parents, so the root's index is known only at the end.
        // Slot 0 is reserved now and the root is copied into it, and eval and wholeNumbersOf start
        // from the front.
        m_out.m_nodes.emplace_back(); // root placeholder at index 0
        const int root = parseOr();
        // Leftover tokens are refused, so for example "A = 1 B" fails at "B".
        if (peek().kind != T::End)
            bad(m_text, u'"' + peek().text + QStringLiteral("\" inatteso"));
        m_out.m_nodes[0] = m_out.m_nodes[root];
    }

private:
    const Tok& peek() const { return m_tokens[m_pos]; }
    // Each caller that takes the End token throws at once, so m_pos never moves past the sentinel
    // and gets read.
    Tok take() { return m_tokens[m_pos++]; }
    bool takeWord(const char* w) {
        if (peek().kind == T::Word && peek().text == QLatin1String(w)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool takeOp(const char* o) {
        if (peek().kind == T::Op && peek().text == QLatin1String(o)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Returns the new node's index. Nodes refer to each other by index because the vector can
    // reallocate as it grows.
    int add(FilterExpression::Node node) {
        m_out.m_nodes.push_back(std::move(node));
        return int(m_out.m_nodes.size()) - 1;
    }

    // OR binds loosest. Two or more alternatives go through foldEqualities, which also builds the
    // Or node.
    int parseOr() {
        std::vector<int> items{parseAnd()};
        while (takeWord("OR"))
            items.push_back(parseAnd());
        if (items.size() == 1)
            return items.front();
        return foldEqualities(items);
    }
    // AND binds tighter than OR, and a chain of them becomes one And node with all its operands as
    // children.
    int parseAnd() {
        std::vector<int> items{parseFactor()};
        while (takeWord("AND"))
            items.push_back(parseFactor());
        if (items.size() == 1)
            return items.front();
        FilterExpression::Node n;
        n.type = FilterExpression::NodeType::And;
        n.children = std::move(items);
        return add(std::move(n));
    }
    int parseFactor() {
        int nots = 0;
        // Only the parity of repeated NOTs matters, so "NOT NOT A = 1" adds no Not node.
        while (takeWord("NOT"))
            ++nots;
        int node;
        if (takeOp("(")) {
            node = parseOr();
            if (!takeOp(")"))
                bad(m_text, QStringLiteral("manca \")\""));
        } else {
            node = parseComparison();
        }
        if (nots % 2) {
            FilterExpression::Node n;
            n.type = FilterExpression::NodeType::Not;
            n.children = {node};
            node = add(std::move(n));
        }
        return node;
    }

    int field() {
        const Tok t = take();
        if (t.kind != T::Ident)
            bad(m_text, QStringLiteral("manca il nome di un campo"));
        // The field name is resolved against the store while compiling, so an unknown field fails
        // at once rather than on each row.
        const int index = m_store.indexOf(t.text);
        if (index < 0)
            bad(m_text, QStringLiteral("il campo \"") + t.text + QStringLiteral("\" non esiste"));
        return index;
    }

    // Types the constant by the field's kind. A number under Text or Memo keeps its written form
    // ("007" stays "007"). Dates, and strings under DateTime, become milliseconds since the epoch.
    // Strings under numeric kinds must parse as numbers. TRUE is -1 and FALSE is 0.
    FilterExpression::Literal literal(int fieldIndex) {
        const JetKind kind = m_store.fields[fieldIndex].kind;
        const Tok t = take();
        FilterExpression::Literal l;
        switch (t.kind) {
        case T::Word:
            if (t.text == u"NULL") {
                l.isNull = true;
                return l;
            }
            if (t.text == u"TRUE" || t.text == u"FALSE") {
                l.numeric = true, l.number = t.text == u"TRUE" ? -1 : 0;
                return l;
            }
            break;
        case T::Number: {
            bool ok = false;
            const double d = QLocale::c().toDouble(t.text, &ok);
            // A number that the C locale cannot read, such as "1.2.3", falls through to the "manca
            // un valore" error.
            if (!ok)
                break;
            if (kind == JetKind::Text || kind == JetKind::Memo) {
                l.text = t.text;
            } else {
                l.numeric = true, l.number = d;
            }
            return l;
        }
        case T::Date: {
            const QDateTime dt = SqlTranslator::parseDateLiteral(t.text, false);
            if (!dt.isValid())
                bad(m_text, QStringLiteral("data #") + t.text + QStringLiteral("# non valida"));
            l.numeric = true, l.number = double(dt.toMSecsSinceEpoch());
            return l;
        }
        case T::String:
            if (kind == JetKind::DateTime) {
                const QDateTime dt = SqlTranslator::parseDateLiteral(t.text, false);
                if (!dt.isValid())
                    bad(m_text, u'"' + t.text + QStringLiteral("\" non è una data"));
                l.numeric = true, l.number = double(dt.toMSecsSinceEpoch());
                return l;
            }
            if (isNumericKind(kind)) {
                l = fromValue(t.text, kind);
                if (!l.numeric)
                    bad(m_text, u'"' + t.text + QStringLiteral("\" non è un numero"));
                return l;
            }
            l.text = t.text;
            return l;
        default:
            break;
        }
        bad(m_text, QStringLiteral("manca un valore"));
    }

    // Accepts field IS [NOT] NULL, field [NOT] LIKE 'pattern', field [NOT] IN (list), or field
    // followed by a comparison operator and a constant. NOT is allowed here only before LIKE or
    // IN.
    int parseComparison() {
        const int f = field();
        FilterExpression::Node n;
        n.field = f;
        if (takeWord("IS")) {
            n.type = FilterExpression::NodeType::IsNull;
            n.negate = takeWord("NOT");
            if (!takeWord("NULL"))
                bad(m_text, QStringLiteral("dopo IS è atteso NULL"));
            return add(std::move(n));
        }
        const bool negate = takeWord("NOT");
        if (takeWord("LIKE")) {
            const Tok p = take();
            if (p.kind != T::String)
                bad(m_text, QStringLiteral("LIKE richiede un modello tra virgolette"));
            n.type = FilterExpression::NodeType::Like;
            n.negate = negate;
            n.pattern = likePattern(p.text);
            return add(std::move(n));
        }
        if (takeWord("IN")) {
            if (!takeOp("("))
                bad(m_text, QStringLiteral("dopo IN è attesa \"(\""));
            n.type = FilterExpression::NodeType::In;
            n.negate = negate;
            // Each list entry is typed by the field's kind and added to the node's sets. NULL
            // entries are dropped.
            do {
                addToSet(n, literal(f));
            } while (takeOp(","));
            if (!takeOp(")"))
                bad(m_text, QStringLiteral("manca \")\" dopo l'elenco di IN"));
            return add(std::move(n));
        }
        if (negate)
            bad(m_text, QStringLiteral("dopo NOT è atteso LIKE o IN"));
        const Tok o = take();
        if (o.kind != T::Op)
            bad(m_text, QStringLiteral("manca un operatore di confronto"));
        using Op = FilterExpression::Op;
        if (o.text == u"=")
            n.op = Op::Eq;
        else if (o.text == u"<>")
            n.op = Op::Ne;
        else if (o.text == u"<")
            n.op = Op::Lt;
        else if (o.text == u">")
            n.op = Op::Gt;
        else if (o.text == u"<=")
            n.op = Op::Le;
        else if (o.text == u">=")
            n.op = Op::Ge;
        else
            bad(m_text, QStringLiteral("manca un operatore di confronto"));
        n.type = FilterExpression::NodeType::Compare;
        n.literal = literal(f);
        // "= NULL" and "<> NULL" become null tests, so "F <> NULL" keeps the rows whose F has a
        // value.
        if (n.literal.isNull && (n.op == Op::Eq || n.op == Op::Ne)) {
            n.type = FilterExpression::NodeType::IsNull;
            n.negate = n.op == Op::Ne;
        }
        return add(std::move(n));
    }

    static void addToSet(FilterExpression::Node& n, const FilterExpression::Literal& l) {
        if (l.isNull)
            return;
        if (l.numeric) {
            // Whole numbers below 9e15 in magnitude are exact in a double and go to the integer
            // set (42.0 becomes 42); others such as 2.5 go to the plain list. Text is case-folded
            // so that lookups ignore case.
            if (l.number == std::floor(l.number) && std::fabs(l.number) < 9e15)
                n.numberSet.insert(qint64(l.number));
            else
                n.otherNumbers.push_back(l.number);
        } else {
            n.textSet.insert(l.text.toCaseFolded());
        }
    }

    // "f = a OR f = b OR ..." on one field becomes one set lookup.
    int foldEqualities(std::vector<int>& items) {
        // For example "A = 1 OR B = 2 OR A = 3 OR C > 0" becomes Or(In A {1, 3}, In B {2}, C > 0),
        // with each In node in the place of its field's first equality. When only one item
        // remains, such as "A = 1 OR A = 2", that item is returned without an Or node.
        FilterExpression::Node or_;
        or_.type = FilterExpression::NodeType::Or;
        std::vector<int> rest;
        QHash<int, int> sets; // field -> In node
        for (int item : items) {
            const FilterExpression::Node& c = m_out.m_nodes[item];
            if (c.type == FilterExpression::NodeType::Compare && c.op == FilterExpression::Op::Eq &&
                !c.literal.isNull) {
                auto found = sets.find(c.field);
                if (found == sets.end()) {
                    FilterExpression::Node in;
                    in.type = FilterExpression::NodeType::In;
                    in.field = c.field;
                    const FilterExpression::Literal l = c.literal;
                    addToSet(in, l);
                    const int id = add(std::move(in));
                    // The node is indexed again instead of using c, because add() may have
                    // reallocated the vector and left c dangling; this is also why the literal was
                    // copied before add().
                    sets.insert(m_out.m_nodes[item].field, id);
                    rest.push_back(id);
                } else {
                    const FilterExpression::Literal l = c.literal;
                    addToSet(m_out.m_nodes[found.value()], l);
                }
            } else {
                rest.push_back(item);
            }
        }
        if (rest.size() == 1)
            return rest.front();
        or_.children = std::move(rest);
        return add(std::move(or_));
    }

    const QString& m_text;
    const RowStore& m_store;
    FilterExpression& m_out;
    std::vector<Tok> m_tokens;
    size_t m_pos = 0;
};

// The field kinds are copied into the expression so eval can convert row values without the store.
// Any parse error throws Error::InvalidArgument from here.
std::shared_ptr<FilterExpression> FilterExpression::compile(const QString& text,
                                                            const RowStore& store) {
    auto expression = std::make_shared<FilterExpression>();
    for (const FieldInfo& f : store.fields)
        expression->m_kinds.push_back(f.kind);
    FilterParser(text, store, *expression).run();
    return expression;
}

// Returns a sorted list only when the whole filter is "F = n" or a plain "F IN (...)" holding only
// whole numbers, so "ID IN (5, 2)" gives {2, 5}. NOT IN, text entries, fractions and any compound
// filter give nullopt.
std::optional<std::vector<qint64>> FilterExpression::wholeNumbersOf(int field) const {
    const Node& root = m_nodes.front();
    if (root.field != field || field < 0 || root.negate)
        return std::nullopt;
    if (root.type == NodeType::In && root.textSet.isEmpty() && root.otherNumbers.empty()) {
        std::vector<qint64> numbers(root.numberSet.cbegin(), root.numberSet.cend());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // A number as the set of "F IN (...)" takes it.
    const Literal& l = root.literal;
    if (root.type == NodeType::Compare && root.op == Op::Eq && l.numeric && !l.isNull &&
        l.number == std::floor(l.number) && std::fabs(l.number) < 9e15)
        return std::vector<qint64>{qint64(l.number)};
    return std::nullopt;
}

// Walks the nodes recursively from the given index. A NULL value makes Like, In and Compare false
// even when they are negated, so "F NOT LIKE 'x*'" skips NULL rows; an explicit Not node does flip
// that false to true.
bool FilterExpression::eval(int index, const Row& row) const {
    const Node& n = m_nodes[index];
    switch (n.type) {
    case NodeType::And:
        for (int c : n.children)
            if (!eval(c, row))
                return false;
        return true;
    case NodeType::Or:
        for (int c : n.children)
            if (eval(c, row))
                return true;
        return false;
    case NodeType::Not:
        return !eval(n.children.front(), row);
    case NodeType::IsNull: {
        const QVariant v = row.values.peek(n.field);
        // Stored NULLs are invalid variants; negate turns the test into IS NOT NULL.
        return !v.isValid() != n.negate;
    }
    case NodeType::Like: {
        const QVariant v = row.values.peek(n.field);
        if (!v.isValid())
            return false;
        return SqlFunctions::likeMatch(n.pattern, v.toString()) != n.negate;
    }
    case NodeType::In: {
        const Literal l = fromValue(row.values.peek(n.field), m_kinds[n.field]);
        if (l.isNull)
            return false;
        bool hit;
        if (l.numeric) {
            // A numeric value is looked up in the integer set, then compared exactly with the
            // plain list, then, when the list also held strings, looked up as its 15-digit text.
            hit = (l.number == std::floor(l.number) && n.numberSet.contains(qint64(l.number))) ||
                  std::find(n.otherNumbers.begin(), n.otherNumbers.end(), l.number) !=
                      n.otherNumbers.end();
            if (!hit && !n.textSet.isEmpty())
                hit = n.textSet.contains(QLocale::c().toString(l.number, 'g', 15));
        } else {
            hit = n.textSet.contains(l.text.toCaseFolded());
            // A text value is looked up case-folded. When the list held numbers and the text reads
            // as a whole number, it is looked up in the integer set too, so "12" matches IN (12).
            if (!hit && (!n.numberSet.isEmpty() || !n.otherNumbers.empty())) {
                bool ok = false;
                const double d = l.text.toDouble(&ok);
                hit = ok && d == std::floor(d) && n.numberSet.contains(qint64(d));
            }
        }
        return hit != n.negate;
    }
    case NodeType::Compare: {
        const Literal l = fromValue(row.values.peek(n.field), m_kinds[n.field]);
        if (l.isNull)
            return false;
        // The row value is the left side, so "<" holds when the row's value sorts before the
        // constant.
        const int c = compareLiterals(l, n.literal);
        switch (n.op) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Lt:
            return c < 0;
        case Op::Gt:
            return c > 0;
        case Op::Le:
            return c <= 0;
        case Op::Ge:
            return c >= 0;
        }
    }
    }
    return false;
}

} // namespace jet
