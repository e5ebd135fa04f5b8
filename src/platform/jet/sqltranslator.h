// SqlTranslator: turns one statement of the Jet SQL dialect into SQLite
// text. It works on tokens, so text inside quotes is never rewritten:
//   DELETE * FROM t / DELETE t.* FROM t      -> DELETE FROM t
//   SELECT TOP n ...                         -> SELECT ... LIMIT n
//   True / False                             -> -1 / 0
//   #a/b/yyyy [time]#                        -> 'yyyy-MM-dd HH:mm:ss' (month
//                                               first unless a > 12)
//   "text"                                   -> 'text' (Jet's string quotes)
//   a & b                                    -> a || b
//   a / b                                    -> a * 1.0 / b (never integer division)
//   a ^ b                                    -> power(a, b)
//   UPDATE a INNER JOIN b ON c SET x = y W   -> UPDATE a SET x = y FROM b WHERE c AND W
//   INSERT INTO t (...) IN "file" SELECT ... -> INSERT INTO jet_in.t (...) SELECT ...
//                                               with the path handed back for ATTACH
//   text literals and ? markers compared with = <> < > and GROUP BY / ORDER BY terms get
//   the text collation (SqlFunctions), because Jet compares, groups and
//   sorts text without case
//   TEXT(n) WITH COMPRESSION                 -> TEXT(n)
//   IsNull(x)                                -> jet_isnull(x) (ISNULL is an SQLite keyword)
//   CR LF inside and a trailing ";" are accepted; text after a ";" and
//   comments ("/*") are refused, since Jet runs one statement and has none.
// IIf, IsNull, Nz, Year, Month, Day, SQR, Round and LIKE's * and ? are
// functions registered on the connection (SqlFunctions).
#pragma once

#include <QDateTime>
#include <QString>

namespace jet {

struct TranslatedSql {
    QString sql;
    QString attachPath; // the file named by an IN clause, empty when none
    bool changesSchema = false;
};

class SqlTranslator {
public:
    // The schema name under which the file of an IN clause is attached.
    static constexpr const char* attachedSchema = "jet_in";

    // Translates one statement. Throws jet::Error (CommandError) for text it
    // cannot read: an unclosed quote, bracket or date literal, an invalid date.
    static TranslatedSql translate(const QString& jetSql);

    // Reads the inside of a Jet #date# literal. monthFirst: SQL text (month
    // first unless the first number is above 12); otherwise day first, as
    // recordset filters write dates. Returns an invalid QDateTime when the
    // text is not a date.
    static QDateTime parseDateLiteral(const QString& text, bool monthFirst);
};

} // namespace jet
