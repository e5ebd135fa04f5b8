// Taking stored CREATE statements apart into comparable clauses.
#include "services/tabledefinition.h"

#include <QList>

namespace TableDefinition {
namespace {

// A quoted name keeps its own kind but carries only its bare, capitalised text, so a column
// written a, "a" or [a] keys the same entry.
struct Token {
    enum Kind { Word, QuotedName, Literal, Symbol };
    Kind kind;
    // Words and names in capitals (SQLite reads them without case), a
    // literal as written, a symbol as itself.
    QString text;
};

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

// Reads a quoted stretch that starts at `i` and ends with `close`, a doubled
// `close` standing for itself; `i` ends past the closing character.
QString quotedPiece(const QString& sql, qsizetype& i, QChar close) {
    QString inside;
    ++i;
    while (i < sql.size()) {
        if (sql[i] == close) {
            // A doubled closing character stands for one, but a bracketed name ends at its first
            // ]; a stretch never closed runs to the end of sql.
            if (close != u']' && i + 1 < sql.size() && sql[i + 1] == close) {
                inside += close;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        inside += sql[i++];
    }
    return inside;
}

QList<Token> tokens(const QString& sql) {
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The newline itself is left for the next pass, which drops it as space.
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment never closed takes the rest of the statement.
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            const qsizetype start = i;
            quotedPiece(sql, i, u'\'');
            // The literal is cut from sql with its quotes and keeps its letter case, so the
            // defaults 'a' and 'A' stay different.
            out.append({Token::Literal, sql.mid(start, i - start)});
        } else if (c == u'"' || c == u'`' || c == u'[') {
            out.append(
                {Token::QuotedName, quotedPiece(sql, i, c == u'[' ? QChar(u']') : c).toUpper()});
        } else if (isWordCharacter(c)) {
            const qsizetype start = i;
            while (i < n && isWordCharacter(sql[i]))
                ++i;
            out.append({Token::Word, sql.mid(start, i - start).toUpper()});
        } else {
            // Any other character is a symbol of its own, so ">=" gives two tokens.
            out.append({Token::Symbol, QString(c)});
            ++i;
        }
    }
    return out;
}

QString joined(const QList<Token>& list, qsizetype from, qsizetype to) {
    QStringList texts;
    for (qsizetype i = from; i < to; ++i)
        texts.append(list[i].text);
    // Single spaces between tokens make "integer   not null" and "INTEGER NOT NULL" read alike.
    return texts.join(QLatin1Char(' '));
}

bool isWord(const Token& token, const char* word) {
    return token.kind == Token::Word && token.text == QLatin1String(word);
}

bool isSymbol(const Token& token, char symbol) {
    return token.kind == Token::Symbol && token.text == QLatin1Char(symbol);
}

bool startsConstraint(const Token& token) {
    for (const char* word : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        if (isWord(token, word))
            return true;
    return false;
}

// One item of the column list: a column or a table constraint.
void addItem(Table& table, const QList<Token>& list, qsizetype from, qsizetype to) {
    if (from >= to)
        return;
    // QMap::insert replaces, so a column name given twice keeps its last definition.
    if (startsConstraint(list[from]))
        table.constraints.append(joined(list, from, to));
    else
        table.columns.insert(list[from].text, joined(list, from + 1, to));
}

} // namespace

Table ofTable(const QString& createStatement) {
    Table table;
    const QList<Token> list = tokens(createStatement);
    // "CREATE TEMP TABLE" fails here as well (list[1] is TEMP), and gives a Table that is not
    // plain.
    if (list.size() < 4 || !isWord(list[0], "CREATE") || !isWord(list[1], "TABLE"))
        return table;
    qsizetype open = 2;
    // With no "(" at all, open reaches list.size(), the loop below does not run, and an empty
    // Table comes back.
    while (open < list.size() && !isSymbol(list[open], '('))
        ++open;
    int depth = 0;
    qsizetype itemStart = open + 1;
    // The depth keeps commas inside parentheses from splitting items. For example, "CREATE TABLE t
    // (a INT, b DECIMAL(10,2))" gives A → "INT" and B → "DECIMAL ( 10 , 2 )".
    for (qsizetype i = open; i < list.size(); ++i) {
        if (isSymbol(list[i], '(')) {
            ++depth;
        } else if (isSymbol(list[i], ')') && --depth == 0) {
            addItem(table, list, itemStart, i);
            table.options = joined(list, i + 1, list.size());
            // Sorting makes the order of table constraints count no more than the map lets column
            // order count.
            table.constraints.sort();
            table.plain = true;
            return table;
        } else if (depth == 1 && isSymbol(list[i], ',')) {
            addItem(table, list, itemStart, i);
            itemStart = i + 1;
        }
    }
    // A column list whose parentheses never close gives a Table that is not plain.
    return Table();
}

QString spelling(const QString& statement) {
    const QList<Token> list = tokens(statement);
    return joined(list, 0, list.size());
}

} // namespace TableDefinition
