// Texts as the whole layer measures and orders them: a text's
// length is counted alike by a recordset and by a statement run as SQL, and
// a recordset's sort and filter order texts as the file's text collation.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/fieldinfo.h"
#include "platform/jet/recordset.h"
#include "platform/jet/valueconvert.h"
#include "testdatabase.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// A character beyond the first 65,536: two UTF-16 units, one character.
const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");

// Makes an SQL text literal by doubling each single quote, e.g. O'K becomes 'O''K'.
QString sqlText(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Collects the first field of every row from the first one onward, leaving the cursor at EOF. When
// BOF and EOF both hold, there are no rows and MoveFirst is not called.
QList<int> ids(jet::Recordset& rs) {
    QList<int> list;
    if (rs.BOF() && rs.EOF_())
        return list;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        list << rs.Fields(0).Value().toInt();
    return list;
}

// Ids from a statement's result, in the order the statement gives them.
QList<int> ids(jet::Connection& cn, const QString& sql) {
    return ids(*cn.Execute(sql));
}

// One text, written to a column of ten characters by a recordset, by an
// INSERT and by an UPDATE run as SQL: all three take it or all refuse it.
TEST(JetTexts, EveryWriteCountsATextsLengthInCharacters) {
    // Ten characters is the limit every case is measured against. Row 1, inserted next, is the row
    // each case's UPDATE targets.
    TestDatabase db({QStringLiteral(
        "CREATE TABLE T (T_ID INTEGER PRIMARY KEY AUTOINCREMENT, T_TEXT TEXT(10))")});
    jet::Connection cn(db.connectionString());
    cn.Execute(QStringLiteral("INSERT INTO T (T_TEXT) VALUES ('first')"));
    const QString acute = QStringLiteral("e\u0301"); // two characters: e and its accent
    // Length is counted in characters, not UTF-16 units. Ten faces take twenty units and still
    // fit. A separate accent counts as a character of its own, so five e-plus-accent pairs make
    // ten, and one more letter makes eleven. A lone half of a pair also counts as one.
    const struct {
        const char* name;
        QString text;
        bool fits;
    } cases[] = {
        {"ten letters", QStringLiteral("abcdefghij"), true},
        {"eleven letters", QStringLiteral("abcdefghijk"), false},
        {"six characters beyond the first 65,536", face.repeated(6), true},
        {"ten such characters in twenty units", face.repeated(10), true},
        {"eleven such characters", face.repeated(11), false},
        {"nine letters and one such character", QStringLiteral("abcdefghi") + face, true},
        {"ten letters and one such character", QStringLiteral("abcdefghij") + face, false},
        {"five letters with their accents apart", acute.repeated(5), true},
        {"and one letter more", acute.repeated(5) + u'x', false},
        {"nine letters and half of a pair", QStringLiteral("abcdefghi") + face.left(1), true},
        {"ten letters and half of a pair", QStringLiteral("abcdefghij") + face.right(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns true only for a jet::Error, and checks that its number is InvalidValue. Any
        // other exception passes through and fails the test.
        const auto refused = [&](const std::function<void()>& write) {
            try {
                write();
                return false;
            } catch (const jet::Error& e) {
                EXPECT_EQ(e.number(), jet::Error::InvalidValue) << e.description().toStdString();
                return true;
            }
        };
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from T"), cn);
        EXPECT_EQ(refused([&] {
                      rs.AddNew();
                      rs.Fields(QStringLiteral("T_TEXT")).setValue(c.text);
                      rs.Update();
                  }),
                  !c.fits)
            << "recordset";
        // A refused Update can leave the added row being edited; CancelUpdate drops it before the
        // SQL writes are tried.
        if (rs.editMode() != jet::adEditNone)
            rs.CancelUpdate();
        EXPECT_EQ(refused([&] {
                      cn.Execute(QStringLiteral("INSERT INTO T (T_TEXT) VALUES (") +
                                 sqlText(c.text) + u')');
                  }),
                  !c.fits)
            << "INSERT";
        // Counts the rows the UPDATE changed: 1 when the text fits, and 0 when it is refused, so a
        // refused UPDATE has written nothing.
        long changed = 0;
        EXPECT_EQ(refused([&] {
                      cn.Execute(QStringLiteral("UPDATE T SET T_TEXT = ") + sqlText(c.text) +
                                     QStringLiteral(" WHERE T_ID = 1"),
                                 &changed);
                  }),
                  !c.fits)
            << "UPDATE";
        EXPECT_EQ(changed, c.fits ? 1 : 0);
    }
}

// The file's check of a statement's text (the collation BRIMLO_LENGTH) and
// a recordset's check of a value count every text alike, whatever it holds:
// pairs of UTF-16 units, halves of pairs, NULs, byte order marks, accents.
TEST(JetTexts, TheFilesLengthCheckCountsAsTheRecordsetsCheck) {
    // One row, so count(*) below is 1 when the condition holds and 0 when it does not.
    TestDatabase db({QStringLiteral("CREATE TABLE T (T_ID INTEGER PRIMARY KEY)"),
                     QStringLiteral("INSERT INTO T VALUES (1)")});
    jet::Connection cn(db.connectionString());
    // Pieces that random texts are built from, each counted differently by a naive count of units
    // or bytes.
    const QString fragments[] = {
        QStringLiteral("a"),
        face,
        face.left(1),
        face.right(1),
        QString(1, QChar(0)),
        QStringLiteral("\uFEFF"),
        QStringLiteral("\u00E0"),
        QStringLiteral("e\u0301"),
        QStringLiteral("\uFFFD"),
        QStringLiteral("\u4E2D"),
    };
    // A fixed seed gives the same 400 texts on each run, so a failure repeats. Each text has 0 to
    // 8 fragments, so the empty text is included.
    std::mt19937 random(69);
    std::uniform_int_distribution<int> fragment(0, int(std::size(fragments)) - 1);
    std::uniform_int_distribution<int> length(0, 8);
    for (int round = 0; round < 400; ++round) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += fragments[fragment(random)];
        // Two limits give each text a check near both small sizes.
        for (const long size : {2L, 5L}) {
            // A field made by hand, with no table behind it, so only coerce's own length check
            // decides.
            jet::FieldInfo field;
            field.name = QStringLiteral("T_TEXT");
            field.kind = jet::JetKind::Text;
            field.definedSize = size;
            bool recordsetRefuses = false;
            try {
                jet::ValueConvert::coerce(text, field);
            } catch (const jet::Error&) {
                recordsetRefuses = true;
            }
            // The bound text is compared under BRIMLO_LENGTH with `size` x's, e.g. 'xx' for size
            // 2. The row counts when the text ranks greater, and the test needs that to happen
            // exactly when coerce refuses the text.
            const bool fileRefuses =
                cn.Execute(QStringLiteral("SELECT count(*) FROM T WHERE ? COLLATE BRIMLO_LENGTH > "
                                          "'%1'")
                               .arg(QString(size, u'x')),
                           QVariantList{text})
                    ->Fields(0)
                    .Value()
                    .toInt() == 1;
            // The text is printed as UTF-8 hex so that halves of pairs, NULs and marks show up in
            // the failure message.
            ASSERT_EQ(fileRefuses, recordsetRefuses)
                << qPrintable(text.toUtf8().toHex()) << " in " << size << " characters";
        }
    }
}

// Texts that letters and signs between them put in different places by one
// comparison and another: a recordset's sort and filter order them as an
// ORDER BY and a WHERE of the file do on a column of the text collation.
TEST(JetTexts, SortAndFilterOrderTextsAsTheFileDoes) {
    // Letters in both cases, signs whose code values sit around the letters, accented and other
    // letters, full-width forms, pairs of units, and a null beside an empty text. These are where
    // a plain code-order comparison and the collation can disagree.
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("_"),
        QStringLiteral("["),
        QStringLiteral("\\"),
        QStringLiteral("]"),
        QStringLiteral("^"),
        QStringLiteral("`"),
        QStringLiteral("@"),
        QStringLiteral("{"),
        QStringLiteral("~"),
        QStringLiteral(" "),
        QStringLiteral("0"),
        QStringLiteral("A"),
        QStringLiteral("a"),
        QStringLiteral("Z"),
        QStringLiteral("z"),
        QStringLiteral("Z_"),
        QStringLiteral("z["),
        QStringLiteral("_a"),
        QStringLiteral("A_B"),
        QStringLiteral("a^b"),
        QStringLiteral("AB"),
        QStringLiteral("CODE_0001"),
        QStringLiteral("code-0001"),
        QStringLiteral("CODE00001"),
        QStringLiteral("CODEABCD_1"),
        QStringLiteral("codeabcdZ1"),
        QStringLiteral("codeabcd`1"),
        QStringLiteral("\u00C9tape"),
        QStringLiteral("\u00E9tape"),
        QStringLiteral("Etape"),
        QStringLiteral("CANT\u00D9"),
        QStringLiteral("cant\u00F9"),
        QStringLiteral("Cantu"),
        QStringLiteral("stra\u00DFe"),
        QStringLiteral("STRASSE"),
        QStringLiteral("\u1E9E"),
        QStringLiteral("\u01C4"),
        QStringLiteral("\u01C5"),
        QStringLiteral("\u01C6"),
        QStringLiteral("\u03A3"),
        QStringLiteral("\u03C3"),
        QStringLiteral("\u03C2"),
        QStringLiteral("\u00B5"),
        QStringLiteral("\u03BC"),
        QStringLiteral("\u212A"),
        QStringLiteral("k"),
        QStringLiteral("\u0130"),
        QStringLiteral("\u0131"),
        QStringLiteral("i"),
        QStringLiteral("\u00FF"),
        QStringLiteral("\u0178"),
        QStringLiteral("\uFF21"),
        QStringLiteral("\uFF41"),
        QString::fromUtf8("\xF0\x90\x90\x80"),
        QString::fromUtf8("\xF0\x90\x90\xA8"),
        face,
        face + u'a',
        u'a' + face,
        QStringLiteral("\uE000"),
    };
    // The collation is declared on the column, so the plain WHERE below uses it without naming it.
    TestDatabase db({QStringLiteral("CREATE TABLE S (S_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "S_TEXT TEXT(20) COLLATE BRIMLO_NOCASE)")});
    jet::Connection cn(db.connectionString());
    for (const QString& text : texts)
        cn.Execute(QStringLiteral("INSERT INTO S (S_TEXT) VALUES (") +
                   (text.isNull() ? QStringLiteral("NULL") : sqlText(text)) + u')');
    jet::Recordset rs;
    rs.Open(QStringLiteral("select S_ID, S_TEXT from S"), cn);
    // Every text is in the table, including the null, which is inserted as NULL.
    ASSERT_EQ(rs.RecordCount(), long(std::size(texts)));

    for (const char* direction : {"asc", "desc"}) {
        SCOPED_TRACE(direction);
        // S_ID breaks ties, so texts the collation ranks equal come in id order on both sides and
        // the lists can be compared whole.
        rs.setSort(QStringLiteral("S_TEXT %1, S_ID asc").arg(QLatin1String(direction)));
        EXPECT_EQ(ids(rs), ids(cn, QStringLiteral("SELECT S_ID FROM S ORDER BY S_TEXT COLLATE "
                                                  "BRIMLO_NOCASE %1, S_ID")
                                       .arg(QLatin1String(direction))));
    }
    // The sort is cleared for the filter checks. The ids kept are sorted by number, since only
    // which rows pass matters.
    rs.setSort(QString());
    for (const QString& text : texts) {
        // The null has no literal to compare with, but its row stays in the table, and each filter
        // must leave it out as the WHERE does.
        if (text.isNull())
            continue;
        for (const char* op : {"<", "=", ">"}) {
            SCOPED_TRACE(qPrintable(text + u' ' + QLatin1String(op)));
            const QString condition =
                QStringLiteral("S_TEXT %1 ").arg(QLatin1String(op)) + sqlText(text);
            // The filter gets the same condition text the WHERE gets.
            rs.setFilter(condition);
            QList<int> kept = ids(rs);
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, ids(cn, QStringLiteral("SELECT S_ID FROM S WHERE ") + condition +
                                        QStringLiteral(" ORDER BY S_ID")));
        }
    }
}

} // namespace
