// MissingColumn: the column and its table from SQLite's message and the
// statement's text.
#include "platform/jet/missingcolumn.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace jet {

namespace {

// A table the statement reads or writes, and the name it goes by there.
struct TableNamed {
    // The table's name with its quotes taken off.
    QString table;
    // Empty when the name is followed by no word, or only by a keyword.
    QString alias;
};

// Strips one matching pair of brackets, double quotes or backticks ("[MG02_BOXES]" gives
// "MG02_BOXES"); a name shorter than two characters, or with unmatched ends, comes back unchanged.
QString unquoted(const QString& name) {
    if (name.size() >= 2 && ((name.front() == u'[' && name.back() == u']') ||
                             (name.front() == u'"' && name.back() == u'"') ||
                             (name.front() == u'`' && name.back() == u'`')))
        return name.mid(1, name.size() - 2);
    return name;
}

// The words that may follow a table's name without being its alias.
bool isKeyword(const QString& word) {
    static const QStringList keywords = {
        QStringLiteral("WHERE"),     QStringLiteral("SET"),       QStringLiteral("ON"),
        QStringLiteral("INNER"),     QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),      QStringLiteral("CROSS"),     QStringLiteral("NATURAL"),
        QStringLiteral("OUTER"),     QStringLiteral("JOIN"),      QStringLiteral("USING"),
        QStringLiteral("ORDER"),     QStringLiteral("GROUP"),     QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"),     QStringLiteral("UNION"),     QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("VALUES"),    QStringLiteral("SELECT"),
        QStringLiteral("DEFAULT"),   QStringLiteral("RETURNING"), QStringLiteral("WINDOW"),
        QStringLiteral("INDEXED"),   QStringLiteral("NOT"),       QStringLiteral("AS"),
    };
    return keywords.contains(word, Qt::CaseInsensitive);
}

// Every table after FROM, JOIN, INTO or UPDATE (also "UPDATE OR REPLACE"), in the statement's
// order, with a "main." or "temp." prefix skipped; duplicates stay, as a self-join names its table
// twice.
std::vector<TableNamed> tablesOf(const QString& sql) {
    static const QRegularExpression reference(
        QStringLiteral(R"(\b(?:FROM|JOIN|INTO|UPDATE(?:\s+OR\s+\w+)?)\s+(?:(?:main|temp)\.)?)"
                       R"((\[[^\]]+\]|"[^"]+"|`[^`]+`|[A-Za-z_][\w$]*))"
                       R"((?:\s+(?:AS\s+)?([A-Za-z_][\w$]*))?)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<TableNamed> tables;
    for (auto it = reference.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        TableNamed named;
        named.table = unquoted(m.captured(1));
        // In "FROM T WHERE ..." the word after the name is a keyword, not an alias, so T gets
        // none; "FROM MG02_BOXES AS b" gives alias "b".
        if (!m.captured(2).isEmpty() && !isKeyword(m.captured(2)))
            named.alias = m.captured(2);
        tables.push_back(named);
    }
    return tables;
}

// The part of a column's name up to its first "_", which the program's
// tables begin with ("MG02_").
QString codeOf(const QString& name) {
    const qsizetype underscore = name.indexOf(u'_');
    // A name with no underscore, or one that starts with it, has no code: "MG02_QTA" gives
    // "MG02_", "_X" gives "".
    return underscore > 0 ? name.left(underscore + 1) : QString();
}

} // namespace

std::optional<MissingColumn> MissingColumn::of(const QString& message, const QString& sql) {
    static const QRegularExpression noSuchColumn(QStringLiteral(R"(^no such column: (.+)$)"));
    static const QRegularExpression noColumnNamed(
        QStringLiteral(R"(^table (\S+) has no column named (.+)$)"));
    // This message names the table itself, so the statement's text is not read: "table main.T has
    // no column named C" gives T and C.
    if (const QRegularExpressionMatch m = noColumnNamed.match(message); m.hasMatch()) {
        QString table = m.captured(1);
        if (const qsizetype dot = table.lastIndexOf(u'.'); dot >= 0)
            table = table.mid(dot + 1);
        return MissingColumn{table, m.captured(2)};
    }
    const QRegularExpressionMatch m = noSuchColumn.match(message);
    if (!m.hasMatch())
        return std::nullopt;
    QString column = m.captured(1);
    QString qualifier;
    // "no such column: main.b.QTA" keeps "b" as qualifier and "QTA" as column; a bare "QTA" leaves
    // the qualifier empty.
    if (const qsizetype dot = column.lastIndexOf(u'.'); dot >= 0) {
        qualifier = column.left(dot);
        if (const qsizetype schema = qualifier.lastIndexOf(u'.'); schema >= 0)
            qualifier = qualifier.mid(schema + 1);
        column = column.mid(dot + 1);
    }
    const std::vector<TableNamed> tables = tablesOf(sql);
    // The message matched, yet with no table to put the column in there is nothing to report.
    if (tables.empty())
        return std::nullopt;
    // A table's own name counts as qualifier only when it has no alias; a qualifier that matches
    // nothing falls through to the rules below.
    if (!qualifier.isEmpty())
        for (const TableNamed& t : tables)
            if (t.alias.compare(qualifier, Qt::CaseInsensitive) == 0 ||
                (t.alias.isEmpty() && t.table.compare(qualifier, Qt::CaseInsensitive) == 0))
                return MissingColumn{t.table, column};
    // True when every reference names the same table, case ignored, so a self-join counts as one
    // table.
    bool one = true;
    for (const TableNamed& t : tables)
        one = one && t.table.compare(tables.front().table, Qt::CaseInsensitive) == 0;
    if (!one) {
        // With several tables, "MG02_QTA" goes to the first whose name starts "MG02_"; an empty
        // code matches none.
        const QString code = codeOf(column);
        for (const TableNamed& t : tables)
            if (!code.isEmpty() && t.table.startsWith(code, Qt::CaseInsensitive))
                return MissingColumn{t.table, column};
    }
    return MissingColumn{tables.front().table, column};
}

} // namespace jet
