// SqlTranslator: tokenizer plus a fixed list of rewrites on the token list.
#include "platform/jet/sqltranslator.h"

#include "platform/jet/error.h"
#include "platform/jet/sqlfunctions.h"

#include <QRegularExpression>

#include <vector>

namespace jet {

namespace {

// A run of white space of any length becomes one Space token whose text is a single blank, so the
// output never keeps the input's spacing.
enum class Tok { Space, Word, Ident, String, Number, Date, Op };

// render writes String and Ident tokens back with their delimiters and every other kind exactly as
// its text.
struct Token {
    Tok kind;
    QString text; // Word/Op/Number: as written; Ident: inside [ ]; String: value
};

// The CommandError's message is the given text followed by the whole statement as the caller wrote
// it.
[[noreturn]] void fail(const QString& what, const QString& sql) {
    throw Error(Error::CommandError, what + QStringLiteral(" nell'istruzione: ") + sql);
}

// Splits Jet SQL into tokens in one left-to-right pass, where the first character picks the kind
// and each branch advances i by at least one. A quoted text, a bracketed name or a #date# that is
// never closed throws instead of being read to the end.
std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            out.push_back({Tok::Space, QStringLiteral(" ")});
        } else if (c == u'\'' || c == u'"') {
            // Either quote opens a text, and the same quote doubled stands for one: 'it''s' gives
            // the value it's. render writes both kinds back single-quoted, so SQLite never reads a
            // Jet text in double quotes as a name.
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += sql[i++];
            }
            if (!closed)
                fail(QStringLiteral("Virgolette non chiuse"), sql);
            out.push_back({Tok::String, value});
        } else if (c == u'[') {
            // A bracketed name ends at the first ']', with no way to write a bracket inside it.
            const int end = int(sql.indexOf(u']', i));
            if (end < 0)
                fail(QStringLiteral("Parentesi quadra non chiusa"), sql);
            out.push_back({Tok::Ident, sql.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == u'#') {
            // The text between the two '#' is kept raw; rewriteConstants parses it.
            const int end = int(sql.indexOf(u'#', i + 1));
            if (end < 0)
                fail(QStringLiteral("Data non chiusa"), sql);
            out.push_back({Tok::Date, sql.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            const int start = i;
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            // An exponent is taken only when a digit follows e, E, e+ or e-: 1e-3 is one token,
            // while in 2e the e is left to start a Word.
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                int j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            out.push_back({Tok::Number, sql.mid(start, i - start)});
        } else if (c.isLetter() || c == u'_') {
            const int start = i;
            // After its first letter or underscore a name may hold digits, underscores and '$', as
            // in Left$.
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$'))
                ++i;
            out.push_back({Tok::Word, sql.mid(start, i - start)});
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // Jet has no comments; SQLite would skip the rest of the text.
            fail(QStringLiteral("Commento non consentito"), sql);
        } else {
            // Any other character is a one-character operator unless it and the next form one of
            // these pairs, so <> and != stay whole and reach isComparison as one token.
            static const char* const twoChar[] = {"<=", ">=", "<>", "!=", "||", "=="};
            QString op(c);
            if (i + 1 < n) {
                const QString pair = sql.mid(i, 2);
                for (const char* t : twoChar)
                    if (pair == QLatin1String(t))
                        op = pair;
            }
            // Skips the one or two characters the operator took.
            i += int(op.size());
            out.push_back({Tok::Op, op});
        }
    }
    return out;
}

// Keywords match in any case, but Ident tokens never match, so a column written [Top] is not the
// keyword.
bool isWord(const Token& t, const char* word) {
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isOp(const Token& t, const char* op) {
    return t.kind == Tok::Op && t.text == QLatin1String(op);
}

// Index of the next / previous token that is not a space, or -1.
int nextSolid(const std::vector<Token>& t, int i) {
    // Starting at i + 1 lets nextSolid(t, -1) find the first solid token of the statement.
    for (int j = i + 1; j < int(t.size()); ++j)
        if (t[j].kind != Tok::Space)
            return j;
    return -1;
}
int prevSolid(const std::vector<Token>& t, int i) {
    for (int j = i - 1; j >= 0; --j)
        if (t[j].kind != Tok::Space)
            return j;
    return -1;
}

// The index of the parenthesis matching the one at i (either direction).
int matchParen(const std::vector<Token>& t, int i) {
    // The token at i sets the direction, "(" forward and anything else backward. depth counts
    // parentheses entered and the index where it returns to zero is the match: over ( a ( b ) )
    // from index 0 it runs 1, 1, 2, 2, 1, 0, giving 5, or -1 if the list ends first.
    const bool forward = isOp(t[i], "(");
    int depth = 0;
    for (int j = i; j >= 0 && j < int(t.size()); j += forward ? 1 : -1) {
        if (isOp(t[j], "("))
            depth += forward ? 1 : -1;
        else if (isOp(t[j], ")"))
            depth += forward ? -1 : 1;
        if (depth == 0)
            return j;
    }
    return -1;
}

// Both spellings of equality and of inequality count, since the tokenizer keeps == and != whole.
bool isComparison(const Token& t) {
    return t.kind == Tok::Op &&
           (t.text == u"=" || t.text == u"<>" || t.text == u"!=" || t.text == u"<" ||
            t.text == u">" || t.text == u"<=" || t.text == u">=" || t.text == u"==");
}

// Doubles each single quote in the value, undoing what tokenize did, so a value holding a quote
// survives the round trip.
QString quoteString(const QString& value) {
    QString s = value;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// Joins tokens back into SQLite text. Only the Space tokens keep words apart, so every rewrite
// that inserts words inserts blanks beside them.
QString render(const std::vector<Token>& tokens) {
    QString out;
    for (const Token& t : tokens) {
        // Jet reads "--" as two minus signs and "/*" as a division and a
        // product; SQLite reads both as the start of a comment.
        if ((t.text.startsWith(u'-') && out.endsWith(u'-')) ||
            (t.text.startsWith(u'*') && out.endsWith(u'/')))
            out += u' ';
        switch (t.kind) {
        case Tok::String:
            out += quoteString(t.text);
            break;
        case Tok::Ident:
            out += u'[' + t.text + u']';
            break;
        default:
            out += t.text;
        }
    }
    // Trimming drops the blank of a leading or trailing Space token.
    return out.trimmed();
}

// Builders for the tokens the rewrites insert.
Token word(const QString& text) {
    return {Tok::Word, text};
}
Token op(const QString& text) {
    return {Tok::Op, text};
}
Token space() {
    return {Tok::Space, QStringLiteral(" ")};
}

// Start of the operand that ends at index end (a name, a literal, a
// parenthesised group with its function name, a dotted name).
int operandStart(const std::vector<Token>& t, int end) {
    // A closing parenthesis takes its whole group, and a non-keyword name before it makes a call,
    // so Sqr(x)^2 takes Sqr(x). Any other token is extended left over "qualifier." pairs. A sign
    // before the operand is not taken, so -2^2 becomes -power(2,2).
    int start = end;
    if (isOp(t[end], ")")) {
        start = matchParen(t, end);
        if (start < 0)
            return -1;
        // A name before the group makes it a function call, unless the
        // name is a keyword ("WHERE (a)^2").
        static const char* const keywords[] = {
            "SELECT", "WHERE",  "AND",  "OR",      "NOT",    "ON",    "IN",   "FROM",
            "BY",     "HAVING", "WHEN", "THEN",    "ELSE",   "CASE",  "SET",  "VALUES",
            "AS",     "IS",     "LIKE", "BETWEEN", "EXISTS", "UNION", "JOIN", "DISTINCT"};
        const int before = prevSolid(t, start);
        if (before >= 0 && t[before].kind == Tok::Word) {
            bool keyword = false;
            for (const char* k : keywords)
                keyword = keyword || isWord(t[before], k);
            if (!keyword)
                start = before;
        }
        return start;
    }
    // Each round steps over one "." and the Word or Ident before it, so for t.[x], ending at [x],
    // the start moves to t. A dot with no name before it ends the walk.
    while (true) {
        const int dot = prevSolid(t, start);
        if (dot >= 0 && isOp(t[dot], ".")) {
            const int qualifier = prevSolid(t, dot);
            if (qualifier >= 0 &&
                (t[qualifier].kind == Tok::Word || t[qualifier].kind == Tok::Ident)) {
                start = qualifier;
                continue;
            }
        }
        return start;
    }
}

// End of the operand that begins at index start (with a leading sign).
int operandEnd(const std::vector<Token>& t, int start) {
    // Takes one leading + or -, so 2^-3 becomes power(2,-3). Returns -1 when the sign is the last
    // token or a parenthesis never closes.
    int i = start;
    if (isOp(t[i], "-") || isOp(t[i], "+")) {
        i = nextSolid(t, i);
        if (i < 0)
            return -1;
    }
    if (isOp(t[i], "("))
        return matchParen(t, i);
    const int after = nextSolid(t, i);
    // A Word directly followed by "(" is a call and ends at its closing parenthesis.
    if (t[i].kind == Tok::Word && after >= 0 && isOp(t[after], "("))
        return matchParen(t, after);
    while (true) {
        const int dot = nextSolid(t, i);
        if (dot >= 0 && isOp(t[dot], ".")) {
            const int name = nextSolid(t, dot);
            if (name >= 0 && (t[name].kind == Tok::Word || t[name].kind == Tok::Ident)) {
                i = name;
                continue;
            }
        }
        return i;
    }
}

// Replaces each a ^ b with power(a,b), copying both operand spans as they are, blanks included.
// The scan resumes just after the new "power", so the next ^ sees the call as its left operand:
// 2^3^2 becomes power(power(2,3),2). 2^3*4 gives power(2,3)*4, since an operand is a single term.
void rewritePower(std::vector<Token>& t, const QString& sql) {
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isOp(t[i], "^"))
            continue;
        const int lhsEnd = prevSolid(t, i);
        const int rhsStart = nextSolid(t, i);
        if (lhsEnd < 0 || rhsStart < 0)
            fail(QStringLiteral("Manca un operando di ^"), sql);
        const int lhsStart = operandStart(t, lhsEnd);
        const int rhsEnd = operandEnd(t, rhsStart);
        if (lhsStart < 0 || rhsEnd < 0)
            fail(QStringLiteral("Manca un operando di ^"), sql);
        std::vector<Token> repl{word(QStringLiteral("power")), op(QStringLiteral("("))};
        repl.insert(repl.end(), t.begin() + lhsStart, t.begin() + lhsEnd + 1);
        repl.push_back(op(QStringLiteral(",")));
        repl.insert(repl.end(), t.begin() + rhsStart, t.begin() + rhsEnd + 1);
        repl.push_back(op(QStringLiteral(")")));
        t.erase(t.begin() + lhsStart, t.begin() + rhsEnd + 1);
        t.insert(t.begin() + lhsStart, repl.begin(), repl.end());
        i = lhsStart;
    }
}

// Removes the column list of "DELETE *" and "DELETE t.*". For * the blanks around the star stay,
// while for t.* every token from t to the star goes. A DELETE that is the last solid token ends
// the whole scan.
void rewriteDeleteStar(std::vector<Token>& t) {
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isWord(t[i], "DELETE"))
            continue;
        const int a = nextSolid(t, i);
        if (a < 0)
            return;
        if (isOp(t[a], "*")) {
            t.erase(t.begin() + a);
        } else if (t[a].kind == Tok::Word || t[a].kind == Tok::Ident) {
            const int dot = nextSolid(t, a);
            const int star = dot < 0 ? -1 : nextSolid(t, dot);
            if (dot >= 0 && star >= 0 && isOp(t[dot], ".") && isOp(t[star], "*"))
                t.erase(t.begin() + a, t.begin() + star + 1);
        }
    }
}

// SELECT TOP n ... -> SELECT ... LIMIT n, at the end of the same SELECT.
void rewriteTop(std::vector<Token>& t) {
    // A TOP is moved only when it comes right after SELECT, SELECT DISTINCT or SELECT DISTINCTROW
    // and is followed by a Number token. Any other TOP is left as written.
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isWord(t[i], "TOP"))
            continue;
        int before = prevSolid(t, i);
        if (before >= 0 && (isWord(t[before], "DISTINCT") || isWord(t[before], "DISTINCTROW")))
            before = prevSolid(t, before);
        const int number = nextSolid(t, i);
        if (before < 0 || !isWord(t[before], "SELECT") || number < 0 ||
            t[number].kind != Tok::Number)
            continue;
        const QString count = t[number].text;
        // Erases TOP, the count and the blank between them, keeping the blanks around them.
        t.erase(t.begin() + i, t.begin() + number + 1);
        // The SELECT ends at the first ")" closing a parenthesis opened before TOP, at a UNION
        // outside parentheses, or at the end: (SELECT TOP 1 x FROM t) becomes (SELECT  x FROM t
        // LIMIT 1 ).
        int depth = 0;
        int end = int(t.size());
        for (int j = i; j < int(t.size()); ++j) {
            if (isOp(t[j], "("))
                ++depth;
            else if (isOp(t[j], ")")) {
                if (depth == 0) {
                    end = j;
                    break;
                }
                --depth;
            } else if (depth == 0 && isWord(t[j], "UNION")) {
                end = j;
                break;
            }
        }
        // Blanks on both sides keep LIMIT apart from what precedes it and from a following UNION
        // or ")".
        const std::vector<Token> limit{
            space(), word(QStringLiteral("LIMIT")), space(), {Tok::Number, count}, space()};
        t.insert(t.begin() + end, limit.begin(), limit.end());
    }
}

// One pass of token-level rewrites. A rewrite that inserts tokens moves i past them so they are
// not rewritten again.
void rewriteConstants(std::vector<Token>& t, bool dml, const QString& sql) {
    for (int i = 0; i < int(t.size()); ++i) {
        Token& k = t[i];
        // True and False become -1 and 0 unless they are a qualified name (after ".") or a
        // function name (before "(").
        if (k.kind == Tok::Word && (isWord(k, "TRUE") || isWord(k, "FALSE"))) {
            const int before = prevSolid(t, i);
            const int after = nextSolid(t, i);
            if ((before < 0 || !isOp(t[before], ".")) && (after < 0 || !isOp(t[after], "(")))
                k = {Tok::Number, isWord(k, "TRUE") ? QStringLiteral("-1") : QStringLiteral("0")};
        } else if (k.kind == Tok::Date) {
            // With month first, fields 3, 4 and 05 give month 3, day 4 of year 2005. The value
            // becomes a String token, so render quotes it.
            const QDateTime dt = SqlTranslator::parseDateLiteral(k.text, true);
            if (!dt.isValid())
                fail(QStringLiteral("Data #") + k.text + QStringLiteral("# non valida"), sql);
            k = {Tok::String, dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        } else if (isWord(k, "ISNULL")) {
            // ISNULL is an SQLite keyword; Jet's IsNull(x) is a function.
            const int after = nextSolid(t, i);
            // Only ISNULL followed by "(" is renamed, so a postfix x ISNULL keeps SQLite's
            // meaning.
            if (after >= 0 && isOp(t[after], "("))
                k.text = QStringLiteral("jet_isnull");
        } else if (isOp(k, "&")) {
            // Jet's & concatenation becomes SQLite's ||.
            k.text = QStringLiteral("||");
        } else if (isOp(k, "/")) {
            // Multiplying the left side by 1.0 first keeps SQLite from dividing integers: 7/2
            // becomes 7*1.0/2, which is 3.5 and not 3. Adding two leaves i on the new "/", and the
            // loop's ++i moves past it.
            const std::vector<Token> scale{op(QStringLiteral("*")),
                                           {Tok::Number, QStringLiteral("1.0")},
                                           op(QStringLiteral("/"))};
            t.erase(t.begin() + i);
            t.insert(t.begin() + i, scale.begin(), scale.end());
            i += 2;
        } else if (isWord(k, "WITH")) {
            const int next = nextSolid(t, i);
            // Drops WITH COMPRESSION. Stepping i back makes the loop look at the token now sitting
            // where WITH was.
            if (next >= 0 && isWord(t[next], "COMPRESSION")) {
                t.erase(t.begin() + i, t.begin() + next + 1);
                --i;
            }
        } else if (dml && (k.kind == Tok::String || isOp(k, "?"))) {
            // A value bound to a marker compares as the literal it stands for.
            const int before = prevSolid(t, i);
            const int after = nextSolid(t, i);
            // Only a text or ? right beside a comparison gets the collation: Name = 'abc' becomes
            // Name = 'abc' COLLATE BRIMLO_NOCASE. In SQLite an explicit COLLATE on either operand
            // decides the comparison (the left one if both have one), so the column's own
            // collation no longer applies.
            if ((before >= 0 && isComparison(t[before])) ||
                (after >= 0 && isComparison(t[after]))) {
                const std::vector<Token> collate{space(), word(QStringLiteral("COLLATE")), space(),
                                                 word(QLatin1String(SqlFunctions::kTextCollation))};
                t.insert(t.begin() + i + 1, collate.begin(), collate.end());
                i += int(collate.size());
            }
        }
    }
}

// GROUP BY and ORDER BY terms compare text without case, as Jet does.
void rewriteGrouping(std::vector<Token>& t) {
    // Words and ";" that end a GROUP BY or ORDER BY list; a ")" at depth zero, the end of a
    // subquery, ends it too.
    static const char* const clauseEnds[] = {"HAVING", "ORDER", "UNION", "LIMIT", "GROUP", "WHERE"};
    // Each term, split at commas outside parentheses, gets COLLATE after its last solid token, or
    // before ASC or DESC in ORDER BY. ORDER BY a DESC, b becomes ORDER BY a COLLATE BRIMLO_NOCASE
    // DESC, b COLLATE BRIMLO_NOCASE.
    for (int i = 0; i < int(t.size()); ++i) {
        if (!(isWord(t[i], "GROUP") || isWord(t[i], "ORDER")))
            continue;
        const int by = nextSolid(t, i);
        if (by < 0 || !isWord(t[by], "BY"))
            continue;
        const bool order = isWord(t[i], "ORDER");
        int depth = 0;
        int termEnd = -1; // last solid token of the current term
        // Inserts at termEnd + 1, which lies before the current index, and returns the count
        // inserted so the caller can move past it. An empty term, such as two commas in a row,
        // gets nothing.
        auto closeTerm = [&](int at) {
            if (termEnd < 0)
                return 0;
            int insertAt = termEnd + 1;
            if (order && (isWord(t[termEnd], "ASC") || isWord(t[termEnd], "DESC")))
                insertAt = prevSolid(t, termEnd) + 1;
            const std::vector<Token> collate{space(), word(QStringLiteral("COLLATE")), space(),
                                             word(QLatin1String(SqlFunctions::kTextCollation))};
            t.insert(t.begin() + insertAt, collate.begin(), collate.end());
            termEnd = -1;
            (void)at;
            return int(collate.size());
        };
        int j = by + 1;
        for (; j < int(t.size()); ++j) {
            const Token& k = t[j];
            if (isOp(k, "("))
                ++depth;
            else if (isOp(k, ")")) {
                if (depth == 0)
                    break;
                --depth;
            }
            if (depth == 0) {
                bool ends = isOp(k, ";");
                for (const char* w : clauseEnds)
                    ends = ends || isWord(k, w);
                if (ends)
                    break;
                if (isOp(k, ",")) {
                    // Adding the count puts j back on the comma, which has shifted right by four.
                    j += closeTerm(j);
                    continue;
                }
            }
            if (k.kind != Tok::Space)
                termEnd = j;
        }
        closeTerm(j);
        // The scan resumes after BY, so a later GROUP BY or ORDER BY in a subquery is found too;
        // the inserted tokens contain neither word.
        i = by;
    }
}

// INSERT INTO t (...) IN 'file' / FROM t IN 'file': qualify t, keep the path.
QString rewriteInFile(std::vector<Token>& t) {
    // Removes IN 'file' after a table name, or after the parenthesised column list of INSERT INTO
    // t (...), and prefixes that name with the attached schema and a dot. Only the last such path
    // is returned; empty means none.
    QString path;
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isWord(t[i], "IN"))
            continue;
        const int file = nextSolid(t, i);
        // IN followed by anything but a text, as in x IN (1, 2), is left alone.
        if (file < 0 || t[file].kind != Tok::String)
            continue;
        int table = prevSolid(t, i);
        if (table >= 0 && isOp(t[table], ")")) {
            const int open = matchParen(t, table);
            table = open < 0 ? -1 : prevSolid(t, open);
        }
        if (table < 0 || (t[table].kind != Tok::Word && t[table].kind != Tok::Ident))
            continue;
        path = t[file].text;
        t.erase(t.begin() + i, t.begin() + file + 1);
        const std::vector<Token> schema{word(QLatin1String(SqlTranslator::attachedSchema)),
                                        op(QStringLiteral("."))};
        t.insert(t.begin() + table, schema.begin(), schema.end());
        // After the two inserted tokens the name sits at table + 2, and the scan goes on past it.
        i = table + 2;
    }
    return path;
}

// UPDATE a [alias] INNER JOIN b [alias] ON c ... SET x = y [WHERE w]
//   -> UPDATE a [AS alias] SET x = y FROM b [alias], ... WHERE (c) AND ... AND (w)
void rewriteUpdateJoin(std::vector<Token>& t, const QString& sql) {
    // Only an UPDATE naming a JOIN before its SET is rebuilt; any other statement is left
    // untouched.
    const int first = nextSolid(t, -1);
    if (first < 0 || !isWord(t[first], "UPDATE"))
        return;
    int set = -1;
    int depth = 0;
    bool hasJoin = false;
    // SET must be outside parentheses, while JOIN counts at any depth.
    for (int j = first + 1; j < int(t.size()); ++j) {
        if (isOp(t[j], "("))
            ++depth;
        else if (isOp(t[j], ")"))
            --depth;
        else if (isWord(t[j], "JOIN"))
            hasJoin = true;
        else if (depth == 0 && isWord(t[j], "SET")) {
            set = j;
            break;
        }
    }
    if (!hasJoin)
        return;
    if (set < 0)
        fail(QStringLiteral("UPDATE without SET"), sql);

    // The table tableTokens without parentheses around joins.
    std::vector<Token> tableTokens;
    // From here the tokens carry no blanks; append adds one after each token when the statement is
    // rebuilt.
    for (int j = first + 1; j < set; ++j)
        if (t[j].kind != Tok::Space)
            tableTokens.push_back(t[j]);
    // Split: target, then (table, condition) pairs.
    std::vector<Token> target;
    std::vector<std::vector<Token>> tables;
    std::vector<std::vector<Token>> conditions;
    int stage = 0; // 0 target, 1 joined table, 2 condition
    // The target is everything before the first JOIN. Each JOIN opens a table and the ON after it
    // opens that table's condition. INNER, LEFT, RIGHT and OUTER are dropped, so every joined
    // table goes into FROM with its condition in WHERE.
    for (size_t j = 0; j < tableTokens.size(); ++j) {
        const Token& k = tableTokens[j];
        if (isWord(k, "INNER") || isWord(k, "LEFT") || isWord(k, "RIGHT") || isWord(k, "OUTER"))
            continue;
        if (isWord(k, "JOIN")) {
            tables.emplace_back();
            stage = 1;
            continue;
        }
        if (stage == 1 && isWord(k, "ON")) {
            conditions.emplace_back();
            stage = 2;
            continue;
        }
        std::vector<Token>& into = stage == 0   ? target
                                   : stage == 1 ? tables.back()
                                                : conditions.back();
        into.push_back(k);
    }
    // Parentheses that only grouped the joins are dropped: a table tableTokens that
    // opened before the target or a condition that closes more than it opens.
    auto balance = [](std::vector<Token>& v, bool leading) {
        int open = 0;
        for (const Token& k : v)
            open += isOp(k, "(") ? 1 : isOp(k, ")") ? -1 : 0;
        while (open > 0 && leading && !v.empty() && isOp(v.front(), "(")) {
            v.erase(v.begin());
            --open;
        }
        while (open < 0 && !v.empty() && isOp(v.back(), ")")) {
            v.pop_back();
            ++open;
        }
        return open == 0;
    };
    // Each JOIN needs its own ON, so the counts of tables and conditions must match.
    if (!balance(target, true) || conditions.size() != tables.size())
        fail(QStringLiteral("Join non supportato in UPDATE"), sql);
    for (auto& c : conditions)
        if (!balance(c, false))
            fail(QStringLiteral("Join non supportato in UPDATE"), sql);

    // Target alias: "a b" or "a AS b"; SET names lose that qualifier.
    QStringList qualifiers{target.front().text};
    // A target "a b" becomes "a AS b". With three tokens, the alias is also a qualifier to strip.
    if (target.size() == 2)
        target.insert(target.begin() + 1, word(QStringLiteral("AS")));
    if (target.size() == 3)
        qualifiers << target[2].text;

    // Assignments up to WHERE at depth 0.
    std::vector<Token> assignments;
    std::vector<Token> where;
    depth = 0;
    bool inWhere = false;
    // The SET list runs to the first WHERE outside parentheses, and everything after it is the
    // original condition.
    for (int j = set + 1; j < int(t.size()); ++j) {
        const Token& k = t[j];
        if (isOp(k, "("))
            ++depth;
        else if (isOp(k, ")"))
            --depth;
        if (!inWhere && depth == 0 && isWord(k, "WHERE")) {
            inWhere = true;
            continue;
        }
        (inWhere ? where : assignments).push_back(k);
    }
    // Strip "qualifier." before each assigned column.
    bool lhs = true;
    depth = 0;
    // Strips "q." only left of each "=", where q is the target's name or alias, matched without
    // case, and the "." follows directly: SET a.x = b.y becomes SET x = b.y. Stepping j back,
    // wrapping at zero and undone by the increment, rechecks the name now at j.
    for (size_t j = 0; j < assignments.size(); ++j) {
        const Token& k = assignments[j];
        if (isOp(k, "("))
            ++depth;
        else if (isOp(k, ")"))
            --depth;
        else if (depth == 0 && isOp(k, ","))
            lhs = true;
        else if (depth == 0 && isOp(k, "="))
            lhs = false;
        else if (lhs && (k.kind == Tok::Word || k.kind == Tok::Ident) &&
                 j + 1 < assignments.size() && isOp(assignments[j + 1], ".")) {
            for (const QString& q : qualifiers)
                if (k.text.compare(q, Qt::CaseInsensitive) == 0) {
                    assignments.erase(assignments.begin() + j, assignments.begin() + j + 2);
                    --j;
                    break;
                }
        }
    }

    // Rebuilds UPDATE target SET assignments FROM b, c WHERE (cond1) AND (cond2) AND (where),
    // without repeating the target in FROM.
    std::vector<Token> out{word(QStringLiteral("UPDATE")), space()};
    auto append = [&out](const std::vector<Token>& v) {
        for (const Token& k : v) {
            out.push_back(k);
            out.push_back(space());
        }
    };
    append(target);
    out.push_back(word(QStringLiteral("SET")));
    out.insert(out.end(), assignments.begin(), assignments.end());
    out.push_back(space());
    out.push_back(word(QStringLiteral("FROM")));
    out.push_back(space());
    for (size_t j = 0; j < tables.size(); ++j) {
        if (j > 0)
            out.push_back(op(QStringLiteral(",")));
        append(tables[j]);
    }
    out.push_back(word(QStringLiteral("WHERE")));
    for (size_t j = 0; j < conditions.size(); ++j) {
        // " AND " and " AND (" are single tokens with their own blanks, which render writes as
        // they are.
        if (j > 0)
            out.push_back(word(QStringLiteral(" AND ")));
        out.push_back(op(QStringLiteral("(")));
        append(conditions[j]);
        out.push_back(op(QStringLiteral(")")));
    }
    if (!where.empty()) {
        out.push_back(word(QStringLiteral(" AND (")));
        out.insert(out.end(), where.begin(), where.end());
        out.push_back(op(QStringLiteral(")")));
    }
    t = std::move(out);
}

} // namespace

// A blank text, or any field out of range, yields an invalid QDateTime. Either part may be absent:
// a date of three numeric fields split by /, - or ., then a time h:mm[:ss] with an optional AM or
// PM.
QDateTime SqlTranslator::parseDateLiteral(const QString& text, bool monthFirst) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,4})[/\-.](\d{1,2})[/\-.](\d{1,4}))?\s*(?:(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch() || text.trimmed().isEmpty())
        return {};
    QDate date(1899, 12, 30); // Jet's day zero, for a time without a date
    if (!m.captured(1).isEmpty()) {
        int a = m.captured(1).toInt();
        int b = m.captured(2).toInt();
        int c = m.captured(3).toInt();
        int year, month, day;
        // A four-digit first field means year, month, day in that order.
        if (m.captured(1).size() == 4) {
            year = a, month = b, day = c;
        } else {
            // With monthFirst the month comes first unless the first field exceeds 12, so fields
            // 13 and 5 give day 13 and month 5. Without it the day comes first unless the second
            // field exceeds 12. Two-digit years pivot: 29 gives 2029 and 30 gives 1930, while 005
            // stays year 5.
            const bool mFirst = monthFirst ? a <= 12 : b > 12;
            month = mFirst ? a : b;
            day = mFirst ? b : a;
            year = c < 100 && m.captured(3).size() <= 2 ? (c < 30 ? 2000 + c : 1900 + c) : c;
        }
        date = QDate(year, month, day);
        if (!date.isValid())
            return {};
    }
    QTime time(0, 0, 0);
    if (!m.captured(4).isEmpty()) {
        int hour = m.captured(4).toInt();
        // 1 PM becomes 13 and 12 AM becomes 0; an hour above 12 keeps its value. Missing seconds
        // read as 0.
        const QString ampm = m.captured(7).toUpper();
        if (ampm == u"PM" && hour < 12)
            hour += 12;
        else if (ampm == u"AM" && hour == 12)
            hour = 0;
        time = QTime(hour, m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

// The rewrites run in a fixed order on one token list. TOP runs before grouping, whose lists stop
// at the LIMIT it appends. The UPDATE join rewrite runs last, on tokens the others have already
// changed.
TranslatedSql SqlTranslator::translate(const QString& jetSql) {
    std::vector<Token> t = tokenize(jetSql);
    // Only semicolons at the end are dropped; one inside quotes is part of a String token and
    // never counts.
    while (!t.empty() && (t.back().kind == Tok::Space || isOp(t.back(), ";")))
        t.pop_back();
    // One statement at a time: SQLite would run the first and drop the rest.
    for (const Token& k : t)
        if (isOp(k, ";"))
            fail(QStringLiteral("Caratteri trovati dopo la fine dell'istruzione SQL"), jetSql);
    TranslatedSql result;
    const int first = nextSolid(t, -1);
    // Only SELECT, INSERT, UPDATE and DELETE get collations on their literals and their GROUP BY
    // and ORDER BY terms.
    const bool dml = first >= 0 && (isWord(t[first], "SELECT") || isWord(t[first], "INSERT") ||
                                    isWord(t[first], "UPDATE") || isWord(t[first], "DELETE"));
    result.changesSchema = first >= 0 && (isWord(t[first], "CREATE") || isWord(t[first], "ALTER") ||
                                          isWord(t[first], "DROP"));
    rewriteDeleteStar(t);
    rewriteTop(t);
    rewritePower(t, jetSql);
    rewriteConstants(t, dml, jetSql);
    if (dml)
        rewriteGrouping(t);
    // Empty unless an IN 'file' clause was found.
    result.attachPath = rewriteInFile(t);
    rewriteUpdateJoin(t, jetSql);
    result.sql = render(t);
    return result;
}

} // namespace jet
